#!/usr/bin/env bash
# What uchardet, chardet and charset-normalizer label each page of the multilingual site as, and how many
# of those labels would convert the page right. One command:
#
#     bench/charsets_compare.sh [WORKDIR] [--pages N]
#
# Installs the three detectors from Debian when they are missing (uchardet, python3-chardet,
# python3-charset-normalizer), builds the site generator, and runs bench/charsets_compare.py with Debian's
# Python. The site is the one bench/charsets_score.py scores the converter on (same WORKDIR default).
# QF_BUILD_DIR overrides the build directory.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="${QF_BUILD_DIR:-$src/build}"
source "$src/scripts/setup.sh"
qf_install_missing uchardet python3-chardet python3-charset-normalizer
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target charsets_multilingual_corpus >/dev/null
exec /usr/bin/python3 "$src/bench/charsets_compare.py" --generator "$build/bin/charsets_multilingual_corpus" "$@"
