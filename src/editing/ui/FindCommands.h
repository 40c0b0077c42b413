#pragma once
// Finding without the replace dialog: the find dialog (not modal; the Search menu item and button show it)
// and Find next and Find previous, which repeat from the caret the last search of the find or the replace
// dialog. Every search the find dialog runs is remembered in the search state the replace dialog writes too.

#include "editing/ui/SearchState.h"
#include "shell/core/CommandRegistry.h"
#include "shell/core/Notices.h"
#include "shell/ui/Dialogs.h"

#include <QPointer>

#include <optional>

namespace qf::editor {
class DocumentEditor;
}

namespace qf::docs {
class Workspace;
}

namespace qf::editing {

class FindCommands {
public:
    // Registers the find dialog's command (edit.find, which the Edition menu and the search button run)
    // and FindNextClick and FindPreviousClick. `dialogs` shows the
    // find dialog and its boxes; `notices` tells in the bottom strip that Find next found nothing.
    FindCommands(shell::CommandRegistry &registry, docs::Workspace &workspace, shell::Dialogs &dialogs,
                 shell::Notices &notices, SearchState &state);

    // The next find from the dialog starts at the top; shows the find dialog.
    void startSearch();
    // When the find dialog asks: finds the request's text from the search position of the active document,
    // selects it and gives the editor the focus; says so when there is no document or nothing more to find.
    void find(const shell::FindRequest &request);
    // Selects the next (or previous) match of the last search from the caret, going round the document's
    // end; a notice says so when there is nothing to find.
    void findAgain(bool backwards);

private:
    void resetSearch();

    shell::CommandRegistry &m_registry;
    docs::Workspace &m_workspace;
    shell::Dialogs &m_dialogs;
    shell::Notices &m_notices;
    SearchState &m_state;
    // The find dialog's position belongs to the document it was found in: another document starts at its top.
    QPointer<editor::DocumentEditor> m_searchEditor;
    qsizetype m_searchFrom = 0;               // a find downwards starts here
    std::optional<qsizetype> m_searchBefore;  // a find upwards ends here (none: the end of the text)
};

}  // namespace qf::editing
