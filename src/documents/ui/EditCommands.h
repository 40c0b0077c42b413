#pragma once
// The Edition menu and its buttons: undo, redo, cut, copy, paste, delete and select all on the active
// document, and the text search through the non-modal find dialog.

#include "shell/core/CommandRegistry.h"
#include "shell/ui/Dialogs.h"

#include <QPointer>
#include <functional>
#include <optional>

namespace qf::editor {
class DocumentEditor;
}

namespace qf::docs {

class Workspace;

class EditCommands {
public:
    // Registers the editing and search commands of DocumentCommandIds.h with `registry`.
    EditCommands(shell::CommandRegistry &registry, Workspace &workspace, shell::Dialogs &dialogs);

    // RechercherClick: the next find starts at the top; shows the find dialog.
    void startSearch();
    // When the find dialog asks: finds the request's text from the search position of the active document, selects
    // it and gives the editor the focus; says so when there is no document or nothing more to find.
    void find(const shell::FindRequest &request);
    // Told of every search the find dialog runs, for Find next and Find previous to repeat the last one.
    void setSearchListener(std::function<void(const shell::FindRequest &)> listener)
    {
        m_searchListener = std::move(listener);
    }

private:
    void resetSearch();

    shell::CommandRegistry &m_registry;
    Workspace &m_workspace;
    shell::Dialogs &m_dialogs;
    // The search position belongs to the document it was found in: another document starts at its top.
    QPointer<editor::DocumentEditor> m_searchEditor;
    qsizetype m_searchFrom = 0;               // a find downwards starts here
    std::optional<qsizetype> m_searchBefore;  // a find upwards ends here (none: the end of the text)
    std::function<void(const shell::FindRequest &)> m_searchListener;
};

}  // namespace qf::docs
