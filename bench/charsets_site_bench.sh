#!/usr/bin/env bash
# Converting a multilingual legacy site, the whole of it, against copying it. One command:
#
#     bench/charsets_site_bench.sh [WORKDIR]
#
# Builds what it needs and generates once, in WORKDIR (default: $TMPDIR or /tmp, under
# quillforge-charsets-site-bench), a 5,000-page multilingual site made by the generator of
# bench/charsets_score.py with half its pages in Polish, Czech, Russian, Greek, Japanese or Chinese
# (QF_BENCH_NON_WESTERN=P makes it P percent; the score's own site has 70). Then it
# times, each on a fresh copy and each followed by sync, median of 3:
#   - cp -r of the site, the floor,
#   - quillforge-convert --from auto --recursive over every page type,
# and the shell loop a user would write for such a site: for each page, uchardet names the charset,
# iconv converts from it and sed rewrites the declaration (installs uchardet when it is missing). The
# loop takes a minute or so; QF_BENCH_LOOP_PAGES=N times it on the first N pages only and scales the
# time to the whole site. QF_BUILD_DIR overrides the build directory.
#
# The copies are timed on the file system WORKDIR lies on, whose mount options weigh here: replacing a
# page frees the old page's blocks, and a file system mounted with online discard (or without a journal)
# sends the device a discard for each, which costs as much as the copy itself. QF_BENCH_FRESH_EXT4=1 (as
# root) times them on a freshly made ext4 with Debian's default options instead, in an image file under
# WORKDIR mounted through a loop device, for a figure that does not depend on how this machine's disk is
# mounted.
set -euo pipefail

src="$(cd "$(dirname "$0")/.." && pwd)"
build="${QF_BUILD_DIR:-$src/build}"
work="${1:-${TMPDIR:-/tmp}/quillforge-charsets-site-bench}"
loop_pages="${QF_BENCH_LOOP_PAGES:-0}"
pages=5000
non_western="${QF_BENCH_NON_WESTERN:-50}"
repeats=3

source "$src/scripts/setup.sh"
qf_install_missing uchardet
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target quillforge-convert charsets_multilingual_corpus >/dev/null
bin="$build/bin"

mkdir -p "$work"
site="$work/corpus/site"
if [ "$(cat "$work/corpus.done" 2>/dev/null)" != "$non_western" ]; then
  rm -rf "$work/corpus"
  "$bin/charsets_multilingual_corpus" "$work/corpus" "$pages" "$non_western" >/dev/null
  echo "$non_western" > "$work/corpus.done"
fi

place="$work"
if [ "${QF_BENCH_FRESH_EXT4:-0}" = 1 ]; then
  place="$work/ext4"
  mkdir -p "$place"
  mountpoint -q "$place" && umount "$place"
  rm -f "$work/ext4.img"
  truncate -s 1G "$work/ext4.img"
  mkfs.ext4 -q -F "$work/ext4.img"
  mount -o loop "$work/ext4.img" "$place"
  trap 'umount "$place"; rm -f "$work/ext4.img"' EXIT
  cp -r "$site" "$place/site"
  site="$place/site"
fi

source "$src/bench/timing.sh"
fresh() { fresh_copy "$site" "$1"; }
types=(--include '*.html' --include '*.htm' --include '*.xhtml' --include '*.php' --include '*.shtml' --include '*.css')

user_loop() {
  local f enc
  for f in "$@"; do
    enc=$(uchardet "$f")
    iconv -f "$enc" -t UTF-8 "$f" 2>/dev/null \
      | sed 's/charset="[A-Za-z0-9_:.-]*"/charset="utf-8"/Ig; s/charset=[A-Za-z0-9_:.-]*/charset=utf-8/Ig' > "$f.tmp" \
      && mv "$f.tmp" "$f" || rm -f "$f.tmp"
  done
}

echo "Site: $(find "$site" -type f | wc -l) pages (${non_western} % in non-Western languages), $(du -sm "$site" | cut -f1) MB in $site"
echo "This machine: $(nproc) cores; timed on $(findmnt -n -o FSTYPE,OPTIONS -T "$place")"
echo

floor_times=() auto_times=()
for i in $(seq "$repeats"); do
  rm -rf "$place/floor"; sync
  t0=$(now); cp -r "$site" "$place/floor"; sync; t1=$(now)
  floor_times+=("$(elapsed "$t0" "$t1")")

  fresh "$place/auto"
  t0=$(now); "$bin/quillforge-convert" --from auto --recursive "${types[@]}" "$place/auto" > "$work/auto.out" || true
  sync; t1=$(now)
  auto_times+=("$(elapsed "$t0" "$t1")")
done
floor=$(median "${floor_times[@]}")
auto=$(median "${auto_times[@]}")
echo "cp -r + sync (floor):                   ${floor} s   (runs: ${floor_times[*]})"
echo "quillforge-convert --from auto + sync:  ${auto} s   (runs: ${auto_times[*]})"
grep -E '^(Converted|Left alone|Unchanged|Failed)' "$work/auto.out" | sed 's/^/    /'

fresh "$place/loop"
mapfile -t all_files < <(find "$place/loop" -type f | sort)
time_loop "shell loop (uchardet, iconv, sed) + sync:" "$pages" "$loop_pages" "${all_files[@]}"

echo
awk -v auto="$auto" -v floor="$floor" -v loop="$loop" 'BEGIN {
  printf "Ratio --from auto / cp -r+sync:  %5.2fx          (target: at most 2x)\n", auto / floor
  printf "Ratio shell loop / --from auto: %6.1fx faster   (target: at least 50x)\n", loop / auto
}'
