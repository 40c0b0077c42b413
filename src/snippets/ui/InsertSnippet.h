#pragma once

#include "snippets/core/Snippet.h"

class QsciScintilla;

namespace qf::snippets {

// Puts the snippet in at the caret of `editor` as one undo step, in the editor's own line breaks, leaving
// any selection in place; focuses the editor unless the snippet says not to; then places the caret.
// A null editor (no active document) does nothing.
void insertSnippet(QsciScintilla *editor, const Snippet &snippet);

}  // namespace qf::snippets
