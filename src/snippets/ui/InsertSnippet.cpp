#include "snippets/ui/InsertSnippet.h"

#include "snippets/core/InsertionPlan.h"

#include "editor/EditGuards.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace qf::snippets {
namespace {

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
    const long start = editor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    {
        UndoStep step(*editor);
        editor->SendScintilla(QsciScintilla::SCI_INSERTTEXT, static_cast<unsigned long>(start), plan.bytes.c_str());
    }
    const long end = start + static_cast<long>(plan.bytes.size());
    editor->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(end));

    if (snippet.focusEditor)
        editor->setFocus(Qt::OtherFocusReason);

    // Display columns, so a tab before the insertion point on the same line does not throw the caret off.
    const long endLine = editor->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end));
    const long endColumn = editor->SendScintilla(QsciScintilla::SCI_GETCOLUMN, static_cast<unsigned long>(end));
    const long line = std::max(0L, endLine - plan.linesUp);
    const long column = std::max(0L, endColumn + plan.columnShift);
    const long target = editor->SendScintilla(QsciScintilla::SCI_FINDCOLUMN, static_cast<unsigned long>(line), column);
    editor->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(target));
    editor->SendScintilla(QsciScintilla::SCI_CHOOSECARETX);
}

}  // namespace qf::snippets
