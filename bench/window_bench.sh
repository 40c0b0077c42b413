#!/usr/bin/env bash
# Typing into the real window, timed from outside as a user feels it: Quillforge beside Debian's scite (when
# it is installed) on long and minified documents. See bench/README.md.
# Usage: bench/window_bench.sh [--quick] [--runs N] [--repeat N] [--pages LIST] [--watch S] [--timeout S]
#                              [--colour-watch S] [--alone]
#   --quick      only the 10 MB page, one session of each program, each repeated action once
#   --runs N     sessions (program starts) of each program per document (default 3)
#   --repeat N   runs of each repeated action within a session (default 5)
#   --pages LIST comma-separated among page100, minified, script, page10 (default: these four) and line100
#                (a minified page on one line of 100 MiB)
#   --watch S    seconds of the responsiveness watch after opening the minified documents (default 5)
#   --timeout S  how long the probe waits for an answer to any one action (default 60)
#   --colour-watch S  on the 100 MB page, how long after the Ctrl+End that follows opening to watch the
#                screen for the last line shown coloured (default 30; 0: not measured)
#   --alone      Quillforge only, even when scite is installed
# The same settings can be given as QF_WINBENCH_RUNS, QF_WINBENCH_REPEAT, QF_WINBENCH_PAGES,
# QF_WINBENCH_WATCH, QF_WINBENCH_TIMEOUT, QF_WINBENCH_COLOUR_WATCH and QF_WINBENCH_ALONE=1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

runs="${QF_WINBENCH_RUNS:-3}"
repeat="${QF_WINBENCH_REPEAT:-5}"
pages="${QF_WINBENCH_PAGES:-page100,minified,script,page10}"
watch="${QF_WINBENCH_WATCH:-5}"
timeout="${QF_WINBENCH_TIMEOUT:-60}"
alone="${QF_WINBENCH_ALONE:-0}"
colour_watch="${QF_WINBENCH_COLOUR_WATCH:-30}"
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) runs=1; repeat=1; pages=page10; watch=2 ;;
    --runs) runs="$2"; shift ;;
    --repeat) repeat="$2"; shift ;;
    --pages) pages="$2"; shift ;;
    --watch) watch="$2"; shift ;;
    --timeout) timeout="$2"; shift ;;
    --alone) alone=1 ;;
    --colour-watch) colour_watch="$2"; shift ;;
    *) echo "unknown argument: $1 (see the usage at the top of $0)" >&2; exit 2 ;;
  esac
  shift
done
bin="$root/build/bin"

if [ "${QF_WINBENCH_SESSION:-}" != 1 ]; then
  source "$root/scripts/setup.sh"
  qf_install_missing "${QF_PACKAGES[@]}" "${QF_BENCH_PACKAGES[@]}"
  # Only what the benchmark runs is built; the probe is configured once the X11 headers are there.
  if [ ! -f "$root/build/build.ninja" ]; then
    # shellcheck disable=SC2046
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(qf_launcher_option) >/dev/null
  else
    cmake -S "$root" -B "$root/build" >/dev/null
  fi
  cmake --build "$root/build" --parallel "$(nproc)" --target quillforge qf_bench_window >/dev/null
  source "$root/bench/window_pages.sh"
  # A private session bus, as a desktop has, for the accessibility bus and whatever the programs ask of it.
  exec dbus-run-session -- env QF_WINBENCH_SESSION=1 QF_WINBENCH_RUNS="$runs" QF_WINBENCH_REPEAT="$repeat" \
    QF_WINBENCH_PAGES="$pages" QF_WINBENCH_WATCH="$watch" QF_WINBENCH_TIMEOUT="$timeout" \
    QF_WINBENCH_ALONE="$alone" QF_WINBENCH_COLOUR_WATCH="$colour_watch" "$0"
fi

# --- Inside the session bus from here on.
source "$root/bench/window_pages.sh" >/dev/null
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_QPA_PLATFORM
tmp="$(mktemp -d "${TMPDIR:-/tmp}/quillforge-winbench.XXXXXX")"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

# The accessibility bus, started as a desktop session starts it; whether a program uses it is its own
# business (no QT_LINUX_ACCESSIBILITY_ALWAYS_ON).
mkdir -p "$tmp/runtime" && chmod 700 "$tmp/runtime"
for launcher in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  if [ -x "$launcher" ]; then
    XDG_RUNTIME_DIR="$tmp/runtime" "$launcher" --launch-immediately >/dev/null 2>&1 &
    pids+=($!)
    break
  fi
done

# A display of our own, with a small window manager when one is installed.
for n in $(seq 90 120); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
export DISPLAY="$display"
wm="none (the probe sizes and focuses the window)"
if command -v openbox >/dev/null; then
  XDG_CONFIG_HOME="$tmp/wm" openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
  wm=openbox
fi

echo "Machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); display $DISPLAY, window manager: $wm"
echo "Sessions per program and document: $runs; runs of each repeated action per session: $repeat;" \
     "timeout per action: $timeout s"
have_scite=0
if [ "$alone" = 1 ]; then echo "Quillforge alone (--alone)"
elif command -v scite >/dev/null; then have_scite=1; else echo "scite is not installed: Quillforge alone"; fi

results="$tmp/results.txt"
: > "$results"
# What each probe sent and saw, with times, for when a figure needs explaining.
logs="$data/window-logs"
rm -rf "$logs" && mkdir -p "$logs"
# session PROGRAM KEY FILE WATCH: one program start on the document, every action, figures into $results.
session() {
  local prog="$1" key="$2" file="$3" watch_s="$4" lines out status=0 colour_s=0
  [ "$key" = page100 ] && colour_s="$colour_watch"
  lines=$(awk 'END { print NR }' "$file")
  # Settings and state start empty each time: no restored session, no recovered documents.
  rm -rf "$tmp/home" && mkdir -p "$tmp/home/config" "$tmp/home/state" "$tmp/home/runtime" && chmod 700 "$tmp/home/runtime"
  local cmd=("$bin/quillforge" "$file")
  [ "$prog" = scite ] && cmd=(scite "$file")
  local log="$logs/$key-$prog-$(date +%H%M%S).log"
  out="$(QF_WINBENCH_DEBUG=1 HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/config" XDG_STATE_HOME="$tmp/home/state" \
    XDG_RUNTIME_DIR="$tmp/home/runtime" \
    "$bin/qf_bench_window" --kind "$prog" --title "$(basename "$file")" --lines "$lines" --repeat "$repeat" \
    --timeout "$timeout" --watch "$watch_s" --colour-watch "$colour_s" -- "${cmd[@]}" 2>"$log")" || status=$?
  printf '%s\n' "$out" | awk -v p="$prog" -v k="$key" 'NF >= 2 && $1 != "note" { print p, k, $1, $2 }' >> "$results"
  printf '%s\n' "$out" | sed -n 's/^note /  note: /p'
  if [ "$status" != 0 ]; then
    echo "  $prog on $(basename "$file"): stopped at '$(printf '%s\n' "$out" | awk '$2 == "timeout" { print $1 }' | head -1)'" \
         "(no answer within $timeout s, or the program ended); the program was killed; log: $log"
  fi
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }
# cell PROGRAM KEY NAME: the median of a figure, "timeout" when one of its runs timed out, "-" when not run.
cell() {
  local values
  values=$(awk -v p="$1" -v k="$2" -v n="$3" '$1 == p && $2 == k && $3 == n { print $4 }' "$results")
  if [ -z "$values" ]; then echo "-"
  elif grep -q timeout <<< "$values"; then echo "timeout"
  else median <<< "$values"
  fi
}

rows=(
  "open|opening: start to answering (ms)"
  "open_idle|opening: start to idle, drawing done (ms)"
  "open_peak_mib|peak memory after opening (MiB)"
  "watch_longest|watch after opening: longest wait for an answer (ms)"
  "ctrl_end_open_drawn|Ctrl+End right after opening: drawn (ms)"
  "ctrl_end_open_idle|Ctrl+End right after opening: idle again (ms)"
  "ctrl_end_open_freeze|Ctrl+End right after opening: longest freeze (ms)"
  "ctrl_end_open_coloured|Ctrl+End right after opening: shown coloured (ms)"
  "first_key_end|first keystroke at the end (ms)"
  "key_end|keystroke at the end (ms)"
  "left_end|Left arrow at the end (ms)"
  "pgdn_end|Page Down near the end (ms)"
  "ctrl_home|Ctrl+Home from the end (ms)"
  "ctrl_end|Ctrl+End from the top (ms)"
  "key_top|keystroke at the top (ms)"
  "left_top|Left arrow at the top (ms)"
  "goto_mid|go to the middle line (ms)"
  "key_mid|keystroke in the middle (ms)"
  "left_mid|Left arrow in the middle (ms)"
  "typed_peak_mib|peak memory after typing and moving (MiB)"
  "find_first|find next, absent word, first (ms)"
  "find_later|find next, absent word, later (ms)"
  "replace_all|replace all entry <-> record (ms)"
  "replace_all_freeze|replace all: longest freeze (ms)"
  "undo_replace|undo of the last replace all, until idle (ms)"
  "undo_replace_freeze|undo of the last replace all: longest freeze (ms)"
  "peak_mib|peak memory after the actions (MiB)"
  "close|close without saving, to process end (ms)"
)

IFS=, read -r -a page_list <<< "$pages"
for key in "${page_list[@]}"; do
  case "$key" in
    page100) file="$page"; watch_s=0 ;;
    minified) file="$minified"; watch_s="$watch" ;;
    line100) file="$line100"; watch_s="$watch" ;;
    script) file="$script"; watch_s="$watch" ;;
    page10) file="$page10"; watch_s=0 ;;
    *) echo "unknown page: $key (page100, minified, script, page10, line100)" >&2; exit 2 ;;
  esac
  echo
  echo "== $(basename "$file"): $(wc -c < "$file") bytes, $(awk 'END { print NR }' "$file") lines"
  cat "$file" > /dev/null  # both programs read it from the page cache
  for _ in $(seq "$runs"); do
    session quillforge "$key" "$file" "$watch_s"
    if [ "$have_scite" = 1 ]; then session scite "$key" "$file" "$watch_s"; fi
  done
  grep_ms=$(for _ in 1 2 3; do
    s=$(date +%s%N); grep -c -i zebra "$file" >/dev/null || true; e=$(date +%s%N)
    echo $(( (e - s) / 1000000 ))
  done | median)
  printf '%-56s | %10s | %10s | %6s\n' "action" "Quillforge" "SciTE" "ratio"
  printf '%s\n' "---------------------------------------------------------+------------+------------+-------"
  for row in "${rows[@]}"; do
    name="${row%%|*}"; label="${row#*|}"
    q=$(cell quillforge "$key" "$name"); s=$(cell scite "$key" "$name")
    [ "$q" = "-" ] && [ "$s" = "-" ] && continue
    ratio=$(awk -v q="$q" -v s="$s" 'BEGIN { if (q ~ /^[0-9.]+$/ && s ~ /^[0-9.]+$/ && s > 0) printf "%.2f", q / s; else print "" }')
    printf '%-56s | %10s | %10s | %6s\n' "$label" "$q" "$s" "$ratio"
  done
  echo "grep -c -i zebra over the file (process start included): $grep_ms ms (find next should be no slower)"
done
echo
echo "Medians over every run; \"timeout\": no answer within $timeout s in at least one run; \"-\": not run."
