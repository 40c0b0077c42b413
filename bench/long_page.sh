# Sourced by the benchmarks: writes the long test document once and sets $page to its path.
# A list page, 2,000,000 lines, about 100 MiB: "unicorn" only on its second-to-last line, "zebra" nowhere,
# "entry" on two lines out of three.
data="$root/build/bench-data"
page="$data/page-100mb.html"
mkdir -p "$data"

# qf_list_page LINES FILE: writes the list page with LINES lines (once: an existing file is kept).
qf_list_page() {
  local lines="$1" file="$2"
  [ -s "$file" ] && return 0
  echo "Writing $file"
  awk -v lines="$lines" 'BEGIN {
    print "<!DOCTYPE html>"; print "<html lang=\"en\">"
    print "<head><meta charset=\"utf-8\"><title>Long page</title></head>"; print "<body>"; print "<ul class=\"list\">"
    n = lines - 9
    for (i = 1; i <= n; i++) {
      if (i % 3 == 0) printf "<li class=\"row\">Entry %07d of the long list</li>\n", i
      else if (i % 3 == 1) printf "<li><a href=\"#e%07d\">Link to entry</a> here</li>\n", i
      else printf "<li id=\"e%07d\"><b>Bold</b> item, <i>plain</i></li>\n", i
    }
    print "</ul>"; print "<p>The last paragraph names the unicorn.</p>"; print "</body>"; print "</html>"
  }' > "$file.tmp"
  mv "$file.tmp" "$file"
}

qf_list_page 2000000 "$page"
cat "$page" > /dev/null  # every program reads it from the page cache
