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
# time_loop LABEL PAGES LIMIT FILE...: runs the script's user_loop over the first LIMIT of the files (all of
# them when LIMIT is 0), then sync; sets `loop` to the seconds it would take for PAGES pages (scaled from
# the pages run) and `loop_files` to the files it ran over, and prints LABEL with the time.
time_loop() {
  local label="$1" all="$2" limit="$3" t0 t1 measured
  shift 3
  loop_files=("$@")
  if [ "$limit" -gt 0 ] && [ "$limit" -lt "${#loop_files[@]}" ]; then
    loop_files=("${loop_files[@]:0:$limit}")
  fi
  t0=$(now); user_loop "${loop_files[@]}"; sync; t1=$(now)
  measured=$(elapsed "$t0" "$t1")
  loop=$(awk -v t="$measured" -v n="${#loop_files[@]}" -v all="$all" 'BEGIN { printf "%.3f", t * all / n }')
  if [ "${#loop_files[@]}" -lt "$all" ]; then
    echo "$label ${loop} s   (measured ${measured} s on ${#loop_files[@]} pages, scaled)"
  else
    echo "$label ${loop} s"
  fi
}
