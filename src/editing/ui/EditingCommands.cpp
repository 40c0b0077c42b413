#include "editing/ui/EditingCommands.h"

#include "DocumentEditor.h"
#include "Workspace.h"
#include "documents/core/DocumentMessages.h"
#include "editing/core/EditingCommandIds.h"
#include "editor/EditorText.h"

#include <QTabWidget>

namespace qf::editing {

EditingCommands::EditingCommands(shell::CommandRegistry &registry, docs::Workspace &workspace, shell::Notices &notices)
    : m_workspace(workspace),
      m_notices(notices)
{
    registry.add(command::FindNextClick, [this](QObject *) { findAgain(false); });
    registry.add(command::FindPreviousClick, [this](QObject *) { findAgain(true); });
    registry.add(command::NextDocumentClick, [this](QObject *) { switchDocument(1); });
    registry.add(command::PreviousDocumentClick, [this](QObject *) { switchDocument(-1); });
}

void EditingCommands::findAgain(bool backwards)
{
    editor::DocumentEditor *editor = m_workspace.activeEditor();
    if (!editor) {
        m_notices.tell(docs::noActiveTabText());
        return;
    }
    if (!m_lastSearch || m_lastSearch->text.isEmpty())
        return;
    FindOptions options = m_lastSearch->options;
    options.wrapAround = true;
    const Finder finder(m_lastSearch->text, options);
    if (!finder.isUsable())
        return;
    const QByteArrayView text = editor->textView();
    // Forwards from the selection's end, backwards from its start: a match just found is not found again.
    const editor::ByteRange selection = editor::EditorText(*editor).selection();
    const std::optional<FoundMatch> found =
        finder.findNext(text, backwards ? selection.start : selection.end, {0, text.size()},
                        backwards ? Direction::Backward : Direction::Forward);
    if (!found) {
        m_notices.tell(docs::notFoundText(m_lastSearch->text));
        return;
    }
    editor->selectRange(found->range.start, found->range.end);
    editor->setFocus();
}

void EditingCommands::switchDocument(int step)
{
    QTabWidget *tabs = m_workspace.pageControl();
    const int count = tabs->count();
    if (count < 2)
        return;
    tabs->setCurrentIndex(((tabs->currentIndex() + step) % count + count) % count);
}

}  // namespace qf::editing
