#pragma once
// Replace all applied to a document editor: every match of a scope replaced in one undo step, with the
// editor's per-change notifications held back wherever the caret is (their cost grows with the number of
// matches). Used by the replace dialog and measured by the replace benchmark.

#include "editing/core/SearchReplace.h"

namespace qf::editor {
class DocumentEditor;
}

namespace qf::editing {

// Replaces every match inside `scope` of the editor's text; returns how many. The text is unchanged and no
// undo step is made when nothing matches. Throws files::CommandError when the regular-expression engine
// gives up on a match.
qsizetype replaceAllInEditor(editor::DocumentEditor &editor, const Finder &finder, const Replacement &replacement,
                             TextRange scope);

}  // namespace qf::editing
