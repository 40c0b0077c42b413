#include "snippets/ui/InsertSnippet.h"

#include "snippets/core/InsertionPlan.h"

#include "editor/EditGuards.h"
#include "editor/EditorText.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace qf::snippets {
namespace {

using editor::EditorText;
using editor::UndoStep;

LineBreak lineBreakOf(const QsciScintilla &editor)
{
    switch (editor.eolMode()) {
    case QsciScintilla::EolWindows:
        return LineBreak::CrLf;
    case QsciScintilla::EolMac:
        return LineBreak::Cr;
    case QsciScintilla::EolUnix:
        break;
    }
    return LineBreak::Lf;
}

}  // namespace

void insertSnippet(QsciScintilla *editor, const Snippet &snippet)
{
    if (editor == nullptr || snippet.text.empty())
        return;
    const InsertionPlan plan = planInsertion(snippet, lineBreakOf(*editor));

    // The caret, not the anchor: with a selection the text goes in where the caret stands and the
    // selected text stays as it is.
    EditorText text(*editor);
    const long start = text.caret();
    {
        UndoStep step(*editor);
        text.insert(start, plan.bytes);
    }
    const long end = start + static_cast<long>(plan.bytes.size());
    text.moveCaret(end);

    if (snippet.focusEditor)
        editor->setFocus(Qt::OtherFocusReason);

    // Display columns, so a tab before the insertion point on the same line does not throw the caret off.
    const long line = std::max(0L, text.lineAt(end) - plan.linesUp);
    const long column = std::max(0L, text.columnOf(end) + plan.columnShift);
    text.moveCaret(text.positionAtColumn(line, column));
    text.keepCaretColumn();
}

}  // namespace qf::snippets
