/*
 * Lets the user repeat the last search and move between document tabs from the command registry.
 * The constructor registers four handlers that capture this object, so it must outlive any
 * dispatch of them. Each pair shares one method and differs only in direction.
 */
#include "EditingCommands.h"

#include "DocumentEditor.h"
#include "Workspace.h"
#include "documents/core/DocumentMessages.h"
#include "editing/core/EditingCommandIds.h"
#include "editing/core/SearchReplace.h"

#include <QTabWidget>

namespace qf::app {

EditingCommands::EditingCommands(shell::CommandRegistry &registry, docs::Workspace &workspace, Notify notify,
                                 LastSearch lastSearch)
    : m_workspace(workspace),
      m_notify(std::move(notify)),
      m_lastSearch(std::move(lastSearch))
{
    registry.add(editing::command::FindNextClick, [this](QObject *) { findAgain(false); });
    registry.add(editing::command::FindPreviousClick, [this](QObject *) { findAgain(true); });
    registry.add(editing::command::NextDocumentClick, [this](QObject *) { switchDocument(1); });
    registry.add(editing::command::PreviousDocumentClick, [this](QObject *) { switchDocument(-1); });
}

void EditingCommands::findAgain(bool backwards)
{
    editor::DocumentEditor *editor = m_workspace.activeEditor();
    if (!editor) {
        m_notify(docs::noActiveTabText());
        return;
    }
    const std::optional<shell::FindRequest> search = m_lastSearch();
    // With nothing searched yet there is nothing to repeat, so this ends without a message, unlike
    // a missing editor or a failed search.
    if (!search || search->text.isEmpty())
        return;
    const editing::Finder finder(search->text, {search->matchCase, search->wholeWord, false, /*wrapAround=*/true});
    const QByteArrayView text = editor->textView();
    // Forwards from the selection's end, backwards from its start: a match just found is not found again.
    const long start = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    // The whole text is the range and only the starting point differs: with 10 to 13 selected,
    // forwards starts at 13 and backwards at 10.
    const std::optional<editing::FoundMatch> found =
        finder.findNext(text, backwards ? start : end, {0, text.size()},
                        backwards ? editing::Direction::Backward : editing::Direction::Forward);
    if (!found) {
        m_notify(docs::notFoundText(search->text));
        return;
    }
    editor->selectRange(found->range.start, found->range.end);
    editor->setFocus();
}

void EditingCommands::switchDocument(int step)
{
    QTabWidget *tabs = m_workspace.pageControl();
    const int count = tabs->count();
    // Also keeps a count of zero away from the remainder below.
    if (count < 2)
        return;
    // The remainder of a negative number is negative in C++, hence the added count: from tab 0 of
    // 3, step -1 gives -1, then 2.
    tabs->setCurrentIndex(((tabs->currentIndex() + step) % count + count) % count);
}

}  // namespace qf::app
