#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs the whole test suite (GUI tests offscreen).
#   ./test.sh [CTEST_OPTION...]              the normal build
#   ./test.sh --sanitize [CTEST_OPTION...]   the same suite built with AddressSanitizer and
#                                            UndefinedBehaviorSanitizer in build-asan/: any report fails
source "$(dirname "$0")/scripts/setup.sh"
dir=build
options=()
if [ "${1:-}" = "--sanitize" ]; then
  shift
  dir=build-asan
  # The editor component is not instrumented: it is built once, in build/, and linked from there.
  options=(-DQF_SANITIZE=ON "-DQF_QSCINTILLA_FROM=$(cd "$(dirname "$0")" && pwd)/build" $(qf_launcher_option))
fi
qf_install_missing "${QF_PACKAGES[@]}" "${QF_TEST_PACKAGES[@]}" "${QF_FUZZ_PACKAGES[@]}"
if [ "$dir" = build-asan ]; then
  qf_configure build
  cmake --build build --parallel "$(nproc)" --target qf_qscintilla
fi
qf_build "$dir" "${options[@]}"
cd "$dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@"
