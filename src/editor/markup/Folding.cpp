#include "markup/Folding.h"

#include <Qsci/qsciscintilla.h>

namespace qf::markup {

using Sci = QsciScintillaBase;

FoldingState setFolding(QsciScintilla &editor, bool wanted, long sizeLimit)
{
    const bool tooLarge = wanted && editor.SendScintilla(Sci::SCI_GETLENGTH) > sizeLimit;
    const bool on = wanted && !tooLarge;
    // No line stays hidden. Unfolding colours the whole document first, which takes seconds in the largest
    // ones: only when some fold is closed.
    if (!on && !editor.SendScintilla(Sci::SCI_GETALLLINESVISIBLE))
        editor.SendScintilla(Sci::SCI_FOLDALL, Sci::SC_FOLDACTION_EXPAND);
    editor.setFolding(on ? QsciScintilla::BoxedTreeFoldStyle : QsciScintilla::NoFoldStyle);
    // The lexers compute levels only with these set; "fold.html" covers elements of pages and XML.
    editor.SendScintilla(Sci::SCI_SETPROPERTY, "fold", on ? "1" : "0");
    editor.SendScintilla(Sci::SCI_SETPROPERTY, "fold.html", on ? "1" : "0");
    if (on)
        editor.SendScintilla(Sci::SCI_COLOURISE, 0L, editor.SendScintilla(Sci::SCI_GETENDSTYLED));
    return on ? FoldingState::On : tooLarge ? FoldingState::TooLarge : FoldingState::Off;
}

void foldAll(QsciScintilla &editor, bool fold)
{
    // Levels exist only where the lexer has been: colour the whole document first.
    editor.SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
    editor.SendScintilla(Sci::SCI_FOLDALL, fold ? Sci::SC_FOLDACTION_CONTRACT : Sci::SC_FOLDACTION_EXPAND);
}

}  // namespace qf::markup
