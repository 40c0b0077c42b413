#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts the editor.
# Arguments are passed to the editor (file names, --lang fr, ...).
source "$(dirname "$0")/scripts/setup.sh"
qf_install_missing "${QF_PACKAGES[@]}"
qf_build
exec ./build/bin/quillforge "$@"
