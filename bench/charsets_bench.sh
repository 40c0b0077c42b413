#!/usr/bin/env bash
# Legacy charset conversion benchmark. One command:
#
#     bench/charsets_bench.sh [WORKDIR]
#
# Builds what it needs, generates the corpus (5,000 windows-1252 pages of 1-100 KB, about 200 MB) once
# in WORKDIR (default: $TMPDIR or /tmp, under quillforge-charsets-bench; about 1.5 GB free needed), then
# times on fresh copies, every command followed by sync:
#   - quillforge-convert --from windows-1252 over the copy, and --from auto over another,
#   - quillforge-convert --check over the corpus (reads only),
#   - the shell loop a user would write (iconv, a case-insensitive sed of both declaration forms, mv),
#   - cp -r of the corpus, the floor,
# checks that the converter and the loop give the same bytes, and prints both ratios. Then it times
# decoding alone over one 200 MB file: our decoder and iconv(3) in memory, and the iconv command.
#
# QF_BENCH_LOOP_PAGES=N times the shell loop on the first N pages only and scales the time to the
# whole corpus (the full loop takes a couple of minutes). QF_BUILD_DIR overrides the build directory.
set -euo pipefail

src="$(cd "$(dirname "$0")/.." && pwd)"
build="${QF_BUILD_DIR:-$src/build}"
work="${1:-${TMPDIR:-/tmp}/quillforge-charsets-bench}"
loop_pages="${QF_BENCH_LOOP_PAGES:-0}"
pages=5000
repeats=3

if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target quillforge-convert charsets_corpus charsets_decode_bench >/dev/null
bin="$build/bin"

mkdir -p "$work"
corpus="$work/corpus"
if [ ! -f "$work/corpus.done" ]; then
  rm -rf "$corpus"
  "$bin/charsets_corpus" "$corpus" "$pages"
  touch "$work/corpus.done"
fi

source "$src/bench/timing.sh"

fresh() { fresh_copy "$corpus" "$1"; }

user_loop() {
  local f
  for f in "$@"; do
    iconv -f WINDOWS-1252 -t UTF-8 "$f" \
      | sed 's/charset="windows-1252"/charset=utf-8/Ig; s/charset=windows-1252/charset=utf-8/Ig' > "$f.tmp" \
      && mv "$f.tmp" "$f"
  done
}

echo "Corpus: $(find "$corpus" -name '*.html' | wc -l) pages, $(du -sm "$corpus" | cut -f1) MB in $corpus"
echo

floor_times=() tool_times=() auto_times=() check_times=()
for i in $(seq "$repeats"); do
  rm -rf "$work/floor"; sync
  t0=$(now); cp -r "$corpus" "$work/floor"; sync; t1=$(now)
  floor_times+=("$(elapsed "$t0" "$t1")")

  fresh "$work/tool"
  t0=$(now); "$bin/quillforge-convert" --from windows-1252 "$work/tool" > "$work/tool.out"; sync; t1=$(now)
  tool_times+=("$(elapsed "$t0" "$t1")")

  fresh "$work/auto"
  t0=$(now); "$bin/quillforge-convert" --from auto "$work/auto" > "$work/auto.out"; sync; t1=$(now)
  auto_times+=("$(elapsed "$t0" "$t1")")

  t0=$(now); "$bin/quillforge-convert" --check "$corpus" > "$work/check.out"; t1=$(now)
  check_times+=("$(elapsed "$t0" "$t1")")
done
floor=$(median "${floor_times[@]}")
tool=$(median "${tool_times[@]}")
echo "cp -r + sync (floor):           ${floor} s   (runs: ${floor_times[*]})"
echo "quillforge-convert + sync:      ${tool} s   (runs: ${tool_times[*]})"
sed 's/^/    /' "$work/tool.out"
auto=$(median "${auto_times[@]}")
check=$(median "${check_times[@]}")
echo "quillforge-convert --from auto + sync: ${auto} s   (runs: ${auto_times[*]})"
sed 's/^/    /' "$work/auto.out"
echo "quillforge-convert --check:     ${check} s   (runs: ${check_times[*]})"
tail -n 4 "$work/check.out" | sed 's/^/    /'

fresh "$work/loop"
mapfile -t all_files < <(find "$work/loop" -maxdepth 1 -name '*.html' | sort)
time_loop "shell loop + sync:             " "$pages" "$loop_pages" "${all_files[@]}"

if [ "${#loop_files[@]}" -lt "$pages" ]; then
  differ=0
  for f in "${loop_files[@]}"; do
    cmp -s "$f" "$work/tool/$(basename "$f")" || differ=$((differ + 1))
  done
else
  differ=$(diff -rq "$work/loop" "$work/tool" | wc -l || true)
fi
echo "converter and shell loop outputs: $((${#loop_files[@]} - differ)) of ${#loop_files[@]} pages identical"

echo
awk -v loop="$loop" -v tool="$tool" -v floor="$floor" 'BEGIN {
  printf "Ratio shell loop / quillforge-convert: %6.1fx faster   (target: at least 50x)\n", loop / tool
  printf "Ratio quillforge-convert / cp -r+sync: %6.2fx          (target: at most 3x)\n", tool / floor
}'
awk -v auto="$auto" -v tool="$tool" -v check="$check" -v floor="$floor" -v loop="$loop" 'BEGIN {
  printf "Ratio --from auto / --from windows-1252: %5.2fx          (target: at most 1.2x)\n", auto / tool
  printf "Ratio shell loop / --from auto:         %6.1fx faster   (target: at least 50x)\n", loop / auto
  printf "Ratio --check / cp -r+sync:             %5.2fx          (target: at most 1x)\n", check / floor
}'

echo
echo "Decoding alone, one file:"
big="$work/big.html"
[ -f "$big" ] || cat "$corpus"/*.html > "$big"
"$bin/charsets_decode_bench" "$big" 5 | sed 's/^/    /'
iconv_times=()
for i in $(seq "$repeats"); do
  t0=$(now); iconv -f WINDOWS-1252 -t UTF-8 "$big" > /dev/null; t1=$(now)
  iconv_times+=("$(elapsed "$t0" "$t1")")
done
best=$(printf '%s\n' "${iconv_times[@]}" | sort -g | head -1)
awk -v t="$best" -v size="$(stat -c %s "$big")" 'BEGIN {
  printf "    %-34s %6.3f s  %5.2f GB/s  (file to /dev/null, best of 3)\n", "iconv command", t, size / 1e9 / t }'

rm -rf "$work/floor" "$work/tool" "$work/auto" "$work/loop" "$work/tool.out" "$work/auto.out" "$work/check.out"
