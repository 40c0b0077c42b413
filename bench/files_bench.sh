#!/usr/bin/env bash
# Opening a 100 MB, 2-million-line HTML file until the editor answers input (against Debian's scite when it
# is installed), find next in that document (against grep -c -i), and the time from start to the window.
# Usage: bench/files_bench.sh [runs]     (runs of each program for the opening figures; default 3)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-3}"

source "$root/scripts/setup.sh"
qf_install_missing "${QF_PACKAGES[@]}" "${QF_BENCH_PACKAGES[@]}"
qf_build
# Configure again: the probe is only built once the X11 headers are there.
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" --target qf_bench_find qf_bench_open_probe >/dev/null
bin="$root/build/bin"

# The document (see long_page.sh).
source "$root/bench/long_page.sh"
echo "Document: $page ($(wc -c < "$page") bytes, $(wc -l < "$page") lines)"
echo "Machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"

# A display of our own unless one is given.
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
  done
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
  export DISPLAY="$display"
fi

# Medians of the probe's figures over the runs.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
probe() {  # label title program...
  local label="$1" title="$2"; shift 2
  local out
  out="$("$bin/qf_bench_open_probe" --title "$title" -- "$@" 2>/dev/null)" || { echo "$label: failed" >&2; return 1; }
  echo "$label $out"
}

echo
echo "== Start-up: program start to the window shown and answering (no document)"
for _ in $(seq "$runs"); do QT_QPA_PLATFORM=xcb probe quillforge "Quillforge" "$bin/quillforge"; done > "$data/startup.txt"
echo "quillforge: window mapped $(sed -n 's/.*window_ms=\([0-9]*\).*/\1/p' "$data/startup.txt" | median) ms," \
     "answering $(sed -n 's/.*ready_ms=\([0-9]*\).*/\1/p' "$data/startup.txt" | median) ms (medians of $runs)"

echo
echo "== Opening the document until the editor answers input"
: > "$data/open.txt"
have_scite=0
command -v scite >/dev/null && have_scite=1
for _ in $(seq "$runs"); do
  QT_QPA_PLATFORM=xcb probe quillforge "$(basename "$page")" "$bin/quillforge" "$page" >> "$data/open.txt"
  if [ "$have_scite" = 1 ]; then probe scite "$(basename "$page")" scite "$page" >> "$data/open.txt"; fi
done
for prog in quillforge scite; do
  grep -q "^$prog " "$data/open.txt" || continue
  ready=$(grep "^$prog " "$data/open.txt" | sed -n 's/.*ready_ms=\([0-9]*\).*/\1/p' | median)
  peak=$(grep "^$prog " "$data/open.txt" | sed -n 's/.*peak_mib=\([0-9]*\).*/\1/p' | median)
  echo "$prog: answering after $ready ms, peak memory $peak MiB (medians of $runs)"
  eval "ready_$prog=$ready"
done
if [ "$have_scite" = 1 ]; then
  awk -v q="$ready_quillforge" -v s="$ready_scite" 'BEGIN { printf "quillforge / scite: %.2f\n", q / s }'
else
  echo "scite is not installed: no comparison"
fi

echo
echo "== Find next in the open document (offscreen, in process)"
QT_QPA_PLATFORM=offscreen "$bin/qf_bench_find" "$page" zebra unicorn 2>/dev/null
