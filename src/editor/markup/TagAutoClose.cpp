/*
 * Listens for typed characters and, after a '>' or '/', inserts the text that closes an element.
 * It takes a slice of the document with no reach past the caret, lets the scanner functions decide
 * from it what is open, and inserts the answer at the caret. of() finds an existing instance by
 * its object name among the editor's direct children.
 */
#include "markup/TagAutoClose.h"

#include "markup/EditorMarkup.h"

#include <Qsci/qsciscintilla.h>

namespace qf::markup {

namespace {
using Sci = QsciScintillaBase;
constexpr char kObjectName[] = "qf_tag_autoclose";
// Only the text before the caret matters; an element opened further back than this is not completed.
constexpr long kReachBack = 64 * 1024;
}  // namespace

TagAutoClose::TagAutoClose(QsciScintilla &editor) : QObject(&editor), m_editor(editor)
{
    setObjectName(QLatin1String(kObjectName));
    connect(&m_editor, &QsciScintillaBase::SCN_CHARADDED, this, &TagAutoClose::charAdded);
}

TagAutoClose &TagAutoClose::of(QsciScintilla &editor)
{
    if (auto *existing = editor.findChild<TagAutoClose *>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new TagAutoClose(editor);
}

void TagAutoClose::charAdded(int ch)
{
    if (!m_enabled || (ch != '>' && ch != '/'))
        return;
    const auto dialect = dialectOf(m_editor);
    if (!dialect || m_editor.SendScintilla(Sci::SCI_GETSELECTIONS) != 1)
        return;
    const long caret = m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const EditorSlice slice = sliceAround(m_editor, caret, kReachBack, 0);
    const std::size_t at = static_cast<std::size_t>(caret - slice.start);
    if (at > slice.text.size())
        return;

    if (ch == '>') {
        const auto closing = closingTagFor(slice.text, at, *dialect);
        if (!closing)
            return;
        UndoStep step(m_editor);
        m_editor.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(caret), closing->c_str());
        return;  // the caret stays between the tags
    }
    // The typed '/' is at at - 1, so its '<' must be at at - 2. In "<b></" with at = 5 that is
    // offset 3, which is also the position passed on, so the unfinished "</" is not scanned.
    if (at < 2 || slice.text[at - 2] != '<')
        return;
    const auto name = innermostOpenElement(slice.text, at - 2, *dialect);
    if (!name)
        return;
    const std::string completion = *name + '>';
    {
        UndoStep step(m_editor);
        m_editor.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(caret), completion.c_str());
    }
    // Text inserted at the caret lands after it, so the caret is moved past the completion here.
    m_editor.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(caret + static_cast<long>(completion.size())));
    m_editor.SendScintilla(Sci::SCI_CHOOSECARETX);
}

}  // namespace qf::markup
