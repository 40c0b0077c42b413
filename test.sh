#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs the whole test suite (GUI tests offscreen).
source "$(dirname "$0")/scripts/setup.sh"
qf_install_missing "${QF_PACKAGES[@]}" "${QF_TEST_PACKAGES[@]}"
qf_build
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@"
