#!/usr/bin/env bash
# Fuzzes the targets of tests/fuzz with libFuzzer, built with clang into build-fuzz/.
#   scripts/fuzz.sh TARGET|all [SECONDS] [LIBFUZZER_OPTION...]
# Each target runs for SECONDS (60 by default), starting from its seed corpus in tests/fuzz/corpus/TARGET.
# New inputs collect in build-fuzz/corpus/TARGET; an input that breaks an invariant is written to
# build-fuzz/crashes/ and the script fails. Once the fault is mended, copy that input into the target's
# seed corpus: the normal test suite replays every file there.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
src="$(cd "$(dirname "$0")/.." && pwd)"

all=()
for f in "$src"/tests/fuzz/*_fuzz.cpp; do all+=("$(basename "$f" .cpp)"); done
if [ $# -lt 1 ] || [ "$1" = "-h" ] || [ "$1" = "--help" ]; then
  echo "usage: scripts/fuzz.sh TARGET|all [SECONDS] [LIBFUZZER_OPTION...]"
  echo "targets: ${all[*]}"
  exit 2
fi
if [ "$1" = all ]; then
  targets=("${all[@]}")
elif [ -f "$src/tests/fuzz/$1.cpp" ]; then
  targets=("$1")
else
  echo "unknown fuzz target: $1 (targets: ${all[*]})" >&2
  exit 2
fi
shift
seconds="${1:-60}"
[ $# -gt 0 ] && shift

qf_install_missing "${QF_PACKAGES[@]}" "${QF_FUZZ_PACKAGES[@]}"
cd "$src"
if [ ! -f build-fuzz/build.ninja ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 -DQF_FUZZ=ON \
    $(qf_launcher_option)
fi
cmake --build build-fuzz --parallel "$(nproc)" --target "${targets[@]}"

failed=()
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" build-fuzz/crashes
  dict=()
  [ -f "tests/fuzz/$t.dict" ] && dict=("-dict=tests/fuzz/$t.dict")
  echo "== $t for ${seconds}s"
  # A marker older than any input the run writes, to name the new ones if it fails.
  marker="build-fuzz/crashes/.run-$t"
  : > "$marker"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "build-fuzz/bin/$t" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="build-fuzz/crashes/$t-" "${dict[@]}" "$@" \
      "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t"; then
    failed+=("$t")
    # Name each input the run kept, with its bytes in base64 so a CI log alone reproduces it.
    while IFS= read -r input; do
      echo "$t: failing input $input (base64: $(base64 -w0 "$input"))" >&2
    done < <(find build-fuzz/crashes -maxdepth 1 -type f -name "$t-*" -newer "$marker")
  fi
  rm -f "$marker"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "invariants broken in: ${failed[*]} (inputs in build-fuzz/crashes/)" >&2
  exit 1
fi
