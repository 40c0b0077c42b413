# Sourced by bench/window_bench.sh: writes its documents once into build/bench-data (deterministic) and
# sets $page (the 100 MB list page), $page10, $minified and $script to their paths. None holds "zebra"
# or "record"; all hold "entry".
source "$root/bench/long_page.sh"
page10="$data/page-10mb.html"
minified="$data/minified-100x1mb.html"
script="$data/script-5mb.min.js"

# The list page again, 200,000 lines, about 10 MB.
qf_list_page 200000 "$page10"

# A minified page: 100 lines of about 1 MiB each, the last without a line end.
if [ ! -s "$minified" ]; then
  echo "Writing $minified"
  awk 'BEGIN {
    printf "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Minified</title>"
    printf "<style>.card{margin:0;padding:2px}.c1{color:#336}</style></head><body><main class=\"grid\">"
    k = 0
    for (line = 1; line <= 100; line++) {
      size = 0
      while (size < 1048576) {
        k++
        s = sprintf("<div class=\"card c%d\"><a href=\"/p/%d\">Entry %d</a><span title=\"n%d\">item <b>%d</b></span></div>", k % 7, k, k, k, k % 97)
        printf "%s", s
        size += length(s)
      }
      if (line < 100) printf "\n"
    }
    printf "</main></body></html>"
  }' > "$minified.tmp"
  mv "$minified.tmp" "$minified"
fi

# A minified script: one line of about 5 MiB, without a line end.
if [ ! -s "$script" ]; then
  echo "Writing $script"
  awk 'BEGIN {
    printf "\"use strict\";"
    size = 0; k = 0
    while (size < 5242880) {
      k++
      s = sprintf("function entry%d(a,b){return a*%d+(b||0)%%%d}var v%d=entry%d(%d,\"s%d\");", k, k % 13, k % 31 + 1, k, k, k % 101, k)
      printf "%s", s
      size += length(s)
    }
  }' > "$script.tmp"
  mv "$script.tmp" "$script"
fi
