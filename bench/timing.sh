# Timing helpers shared by the benchmark scripts. Sourced, not executed.

now() { date +%s.%N; }
# elapsed START END: the seconds between two readings of now, to the millisecond.
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
# median VALUE...
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# fresh_copy FROM TO: a fresh copy of FROM at TO, on disk before any timing starts.
fresh_copy() {
  rm -rf "$2"
  cp -r "$1" "$2"
  sync
}
