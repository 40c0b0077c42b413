#!/usr/bin/env bash
# Installs the built project under a temporary prefix and checks that every file is at its place, that
# the desktop entry and the AppStream metainfo validate, and that the Debian package holds the same tree.
# Usage: install_tree_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
expect() { [ -e "$prefix/$1" ] || { echo "missing after install: $1"; fail=1; }; }
for f in bin/quillforge bin/quillforge-convert \
         share/quillforge/ressources share/quillforge/aide/index.html share/quillforge/aide/about \
         share/quillforge/languages/quillforge.fr.po \
         share/applications/quillforge.desktop \
         share/metainfo/org.quillforge.Quillforge.metainfo.xml \
         share/icons/hicolor/scalable/apps/quillforge.svg \
         share/man/man1/quillforge.1 share/man/man1/quillforge-convert.1; do
  expect "$f"
done
for size in 16 32 48 64 128 256; do expect "share/icons/hicolor/${size}x${size}/apps/quillforge.png"; done
[ -x "$prefix/bin/quillforge" ] || { echo "bin/quillforge is not executable"; fail=1; }
# Every template of the source tree is installed.
for t in "$build"/bin/ressources/*; do expect "share/quillforge/ressources/$(basename "$t")"; done

desktop-file-validate "$prefix/share/applications/quillforge.desktop" || fail=1
appstreamcli validate --no-net "$prefix/share/metainfo/org.quillforge.Quillforge.metainfo.xml" || fail=1
# The desktop entry names the icon and the program that were installed.
grep -qx 'Icon=quillforge' "$prefix/share/applications/quillforge.desktop" || { echo "desktop entry icon"; fail=1; }
grep -q '^Exec=quillforge ' "$prefix/share/applications/quillforge.desktop" || { echo "desktop entry Exec"; fail=1; }
for page in "$prefix"/share/man/man1/*.1; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || true
  [ -z "$out" ] || { echo "man page $page: $out"; fail=1; }
done

# The Debian package carries the same tree under /usr and depends on the libraries it links.
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/packages/quillforge_*.deb | head -1)
contents=$(dpkg-deb -c "$deb")
for f in usr/bin/quillforge usr/bin/quillforge-convert usr/share/applications/quillforge.desktop \
         usr/share/quillforge/aide/index.html usr/share/icons/hicolor/scalable/apps/quillforge.svg; do
  grep -q "\./$f\$" <<<"$contents" || { echo "missing in $deb: $f"; fail=1; }
done
# Its executables are stripped; what was stripped is in the dbgsym package built with it, under each
# executable's build id.
ddeb=$(ls -t "$build"/packages/quillforge-dbgsym_*.ddeb | head -1)
dbgsym=$(dpkg-deb -c "$ddeb")
dpkg-deb -x "$deb" "$prefix/deb"
for f in usr/bin/quillforge usr/bin/quillforge-convert; do
  if ! file "$prefix/deb/$f" | grep -q ', stripped'; then echo "not stripped in $deb: $f"; fail=1; fi
  id=$(readelf -n "$prefix/deb/$f" | sed -n 's/^ *Build ID: *//p')
  if [ -z "$id" ] || ! grep -q "\./usr/lib/debug/\.build-id/${id:0:2}/${id:2}\.debug\$" <<<"$dbgsym"; then
    echo "no debug information in $ddeb for $f (build id '$id')"; fail=1
  fi
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || { echo "package does not depend on Qt Widgets: $depends"; fail=1; }
# The editor component is built into the program from third_party/qscintilla with our patches: neither
# the program nor the package may pull in the system's unpatched library.
if grep -q 'libqscintilla2' <<<"$depends"; then echo "package depends on the system QScintilla: $depends"; fail=1; fi
if objdump -p "$prefix/bin/quillforge" | grep NEEDED | grep -q qscintilla; then
  echo "bin/quillforge links a shared QScintilla"; fail=1
fi

exit $fail
