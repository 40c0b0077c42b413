# Sourced by bench/window_bench.sh: writes its documents once into build/bench-data (deterministic) and
# sets $page (the 100 MB list page), $page10, $minified, $line100 and $script to their paths. None holds "zebra"
# or "record"; all hold "entry".
source "$root/bench/long_page.sh"
page10="$data/page-10mb.html"
minified="$data/minified-100x1mb.html"
line100="$data/minified-1x100mb.html"
script="$data/script-5mb.min.js"

# The list page again, 200,000 lines, about 10 MB.
qf_list_page 200000 "$page10"

# A minified page: `lines` lines of `size` bytes or a little more each, the last without a line end.
qf_minified_page() {
  local lines="$1" size="$2" file="$3"
  [ -s "$file" ] && return
  echo "Writing $file"
  awk -v lines="$lines" -v limit="$size" 'BEGIN {
    printf "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Minified</title>"
    printf "<style>.card{margin:0;padding:2px}.c1{color:#336}</style></head><body><main class=\"grid\">"
    k = 0
    for (line = 1; line <= lines; line++) {
      size = 0
      while (size < limit) {
        k++
        s = sprintf("<div class=\"card c%d\"><a href=\"/p/%d\">Entry %d</a><span title=\"n%d\">item <b>%d</b></span></div>", k % 7, k, k, k, k % 97)
        printf "%s", s
        size += length(s)
      }
      if (line < lines) printf "\n"
    }
    printf "</main></body></html>"
  }' > "$file.tmp"
  mv "$file.tmp" "$file"
}
# 100 lines of about 1 MiB each, and one line of about 100 MiB.
qf_minified_page 100 1048576 "$minified"
qf_minified_page 1 104857600 "$line100"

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
