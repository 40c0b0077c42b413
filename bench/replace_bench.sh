#!/usr/bin/env bash
# Replace all of a frequent word and regular-expression find next in the long test document, against
# sed 's/WORD/OTHER/gI' and grep -c -i -E over the same file.
# Usage: bench/replace_bench.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

source "$root/scripts/setup.sh"
qf_install_missing "${QF_PACKAGES[@]}"
qf_build
source "$root/bench/long_page.sh"
echo "Document: $page ($(wc -c < "$page") bytes, $(wc -l < "$page") lines)"
echo "Machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=offscreen "$root/build/bin/qf_bench_replace" "$page" entry record 'uni[a-z]+rn' 2>/dev/null
