#!/usr/bin/env bash
# Fails when code under src/ outside src/editor speaks to the editor component in its own messages
# (SendScintilla, SCI_ numbers), and names each such line. Other modules go through editor::EditorText or
# DocumentEditor, so that the component's message numbers and conventions stay in the editor module.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
found="$(grep -rnE --include='*.cpp' --include='*.h' 'SendScintilla|SCI_' src | grep -v '^src/editor/' || true)"
if [ -n "$found" ]; then
  echo "Scintilla messages outside src/editor (use editor::EditorText or DocumentEditor):"
  printf '%s\n' "$found" | sed 's/^/  /'
  exit 1
fi
echo "no Scintilla messages outside src/editor"
