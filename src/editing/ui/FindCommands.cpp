/*
 * Offers two ways of searching that keep their place differently. Searches from the find dialog go
 * through find(), which holds its own position in m_searchFrom and m_searchBefore and stops at the
 * document's end. findAgain() keeps no position: it starts from the editor's current selection and
 * wraps round. They are joined by the shared SearchState, where find() stores its text and options
 * and from which findAgain() repeats the last search.
 */
#include "editing/ui/FindCommands.h"

#include "DocumentEditor.h"
#include "Workspace.h"
#include "documents/core/DocumentMessages.h"
#include "documents/core/TextSearch.h"
#include "editing/core/EditingCommandIds.h"
#include "editing/core/EditingControls.h"
#include "editor/EditorText.h"

namespace qf::editing {

using editor::DocumentEditor;

FindCommands::FindCommands(shell::CommandRegistry &registry, docs::Workspace &workspace, shell::Dialogs &dialogs,
                           shell::Notices &notices, SearchState &state)
    : m_registry(registry),
      m_workspace(workspace),
      m_dialogs(dialogs),
      m_notices(notices),
      m_state(state)
{
    registry.add(command::find, [this](QObject *) { startSearch(); });
    // The Edit menu's item and the panel's button run it under their handler names too.
    shell::nameHandlers(registry, controls());
    registry.add(command::findNext, [this](QObject *) { findAgain(false); });
    registry.add(command::findPrevious, [this](QObject *) { findAgain(true); });
}

// Back to the starting state: downwards from offset 0, upwards from the end of the text, tied to
// no editor.
void FindCommands::resetSearch()
{
    m_searchEditor = nullptr;
    m_searchFrom = 0;
    m_searchBefore.reset();
}

void FindCommands::startSearch()
{
    resetSearch();
    m_dialogs.showFindDialog([this](const shell::FindRequest &request) {
        // The dialog's event is not a registered command, but its errors reach the error box all the same.
        m_registry.guard([this, &request] { find(request); });
    });
}

void FindCommands::find(const shell::FindRequest &request)
{
    // Remembered before the editor is checked, so Find next can repeat this search even if no
    // document was open when it was asked for.
    m_state.rememberSearch({request.text, {request.matchCase, request.wholeWord}});
    DocumentEditor *editor = m_workspace.activeEditor();
    if (!editor) {
        m_dialogs.messageBox(docs::noActiveTabText(), shell::Dialogs::Icon::Warning);
        return;
    }
    // Offsets from one document mean nothing in another. A closed editor turns the QPointer null,
    // so its position is dropped here as well.
    if (m_searchEditor != editor) {
        resetSearch();
        m_searchEditor = editor;
    }
    // The editor's own bytes, searched in place: no copy, no lower-cased text.
    const QByteArrayView text = editor->textView();
    const docs::TextSearch search(request.text, docs::SearchOptions{request.matchCase, request.wholeWord});
    const std::optional<TextRange> match = request.upwards
                                               ? search.findBackward(text, m_searchBefore.value_or(text.size()))
                                               : search.findForward(text, m_searchFrom);
    // Forgetting the position makes the next request start over, so pressing the button again
    // after the message goes round the document.
    if (!match) {
        resetSearch();
        m_dialogs.messageBox(docs::notFoundText(request.text), shell::Dialogs::Icon::Question);
        return;
    }
    editor->selectRange(match->start, match->end);
    editor->setFocus();
    // Both limits move with each match, so turning round does not find it again: after a match at
    // 10 to 14, a find downwards starts at 14 and a find upwards ends at 10.
    m_searchFrom = match->end;
    m_searchBefore = match->start;
}

// Reports through the notices rather than a message box, unlike find(). With no remembered search,
// or one with empty text, it does nothing.
void FindCommands::findAgain(bool backwards)
{
    DocumentEditor *editor = m_workspace.activeEditor();
    if (!editor) {
        m_notices.tell(docs::noActiveTabText());
        return;
    }
    const std::optional<RepeatSearch> &last = m_state.lastSearch();
    if (!last || last->text.isEmpty())
        return;
    // A copy, so wrapping applies to this repeat and the remembered options stay as they were.
    FindOptions options = last->options;
    options.wrapAround = true;
    const Finder finder(last->text, options);
    if (!finder.isUsable())
        return;
    const QByteArrayView text = editor->textView();
    // Forwards from the selection's end, backwards from its start: a match just found is not found again.
    const editor::ByteRange selection = editor::EditorText(*editor).selection();
    // The range given is the whole text, so a wrapped search can reach everything on the other
    // side of the selection.
    const std::optional<FoundMatch> found =
        finder.findNext(text, backwards ? selection.start : selection.end, {0, text.size()},
                        backwards ? Direction::Backward : Direction::Forward);
    if (!found) {
        m_notices.tell(docs::notFoundText(last->text));
        return;
    }
    editor->selectRange(found->range.start, found->range.end);
    editor->setFocus();
}

}  // namespace qf::editing
