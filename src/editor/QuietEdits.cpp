#include "QuietEdits.h"

#include <Qsci/qsciscintilla.h>

#include <utility>

namespace qf::editor {

namespace {
// Past this caret position the accessibility layer's character count costs more than a millisecond per edit.
constexpr long kQuietEditsFrom = 256 * 1024;
using Sci = QsciScintillaBase;
}  // namespace

QuietEdits::QuietEdits(QsciScintilla &editor) : m_editor(editor)
{
    // Edits made quietly announce themselves only before they happen; that is enough to know one happened.
    QObject::connect(&editor, &QsciScintillaBase::SCN_MODIFIED, &editor, [this](int, int type) {
        if (m_quiet && (type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)))
            m_changed = true;
    });
}

void QuietEdits::run(const std::function<void()> &edit, When when)
{
    if (m_quiet || (when == When::FarIntoText && m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS) < kQuietEditsFrom)) {
        edit();
        return;
    }
    // Only the before-change notices stay on: they do not reach the accessibility layer, and they tell
    // whether anything changed. So do the rare notices of undo markers (SC_MOD_CONTAINER), which hold no
    // text. The change notice (SCEN_CHANGE) would come too early, so it waits as well.
    const long linesBefore = m_editor.SendScintilla(Sci::SCI_GETLINECOUNT);
    {
        struct Restore {
            QuietEdits &q;
            long mask;
            long commandEvents;
            ~Restore()
            {
                q.m_editor.SendScintilla(Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask));
                q.m_editor.SendScintilla(Sci::SCI_SETCOMMANDEVENTS, static_cast<unsigned long>(commandEvents));
                q.m_quiet = false;
            }
        } restore{*this, m_editor.SendScintilla(Sci::SCI_GETMODEVENTMASK),
                  m_editor.SendScintilla(Sci::SCI_GETCOMMANDEVENTS)};
        m_quiet = true;
        m_changed = false;
        m_editor.SendScintilla(Sci::SCI_SETCOMMANDEVENTS, 0UL);
        m_editor.SendScintilla(
            Sci::SCI_SETMODEVENTMASK,
            static_cast<unsigned long>(Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE | Sci::SC_MOD_CONTAINER));
        edit();
    }
    // Announced once the notifications are back on, so that listeners' own edits are seen normally.
    if (std::exchange(m_changed, false)) {
        emit m_editor.SCEN_CHANGE();
        emit m_editor.textChanged();
        if (m_editor.SendScintilla(Sci::SCI_GETLINECOUNT) != linesBefore)
            emit m_editor.linesChanged();
    }
}

}  // namespace qf::editor
