#include "EditCommands.h"

#include "DocumentEditor.h"
#include "DocumentMessages.h"
#include "TextSearch.h"
#include "Workspace.h"
#include "documents/core/DocumentCommandIds.h"
#include "editor/EditorText.h"
#include "files/Errors.h"

namespace qf::docs {

// Files, lines and kinds come from the file layer.
using namespace files;

namespace {
using editor::DocumentEditor;

// What each editing command does to the active editor. Edits go through withQuietEdits, which keeps them
// fast far into long documents.
struct EditOperation {
    shell::CommandId command;
    void (*apply)(DocumentEditor &editor);
};

constexpr EditOperation kEditOperations[] = {
    {command::undo, [](DocumentEditor &e) { e.withQuietEdits([&e] { e.undo(); }); }},
    {command::redo, [](DocumentEditor &e) { e.withQuietEdits([&e] { e.redo(); }); }},
    {command::cut, [](DocumentEditor &e) { e.withQuietEdits([&e] { e.cut(); }); }},
    {command::copy, [](DocumentEditor &e) { e.copy(); }},
    {command::paste, [](DocumentEditor &e) { e.pasteAsStream(); }},
    {command::deleteSelection,
     [](DocumentEditor &e) {
         // Only a selection is deleted; without one nothing happens (not the character after the caret).
         if (!editor::EditorText(e).selectionEmpty())
             e.withQuietEdits([&e] { editor::EditorText(e).deleteForward(); });
     }},
    {command::selectAll, [](DocumentEditor &e) { e.selectAll(); }},
};
}  // namespace

EditCommands::EditCommands(shell::CommandRegistry &registry, Workspace &workspace, shell::Dialogs &dialogs)
    : m_registry(registry),
      m_workspace(workspace),
      m_dialogs(dialogs)
{
    for (const EditOperation &operation : kEditOperations) {
        const auto apply = operation.apply;
        registry.add(operation.command, [this, apply](QObject *) {
            if (DocumentEditor *editor = m_workspace.activeEditor())
                apply(*editor);
        });
    }
    for (const shell::CommandId id : {command::RechercherClick, command::btnRechercherClick})
        registry.add(id, [this](QObject *) { startSearch(); });
}

void EditCommands::resetSearch()
{
    m_searchEditor = nullptr;
    m_searchFrom = 0;
    m_searchBefore.reset();
}

void EditCommands::startSearch()
{
    resetSearch();
    m_dialogs.showFindDialog([this](const shell::FindRequest &request) {
        // The dialog's event is not a registered command, but its errors reach the error box all the same.
        m_registry.guard([this, &request] { find(request); });
    });
}

void EditCommands::find(const shell::FindRequest &request)
{
    if (m_searchListener)
        m_searchListener(request);
    DocumentEditor *editor = m_workspace.activeEditor();
    if (!editor) {
        m_dialogs.messageBox(noActiveTabText(), shell::Dialogs::Icon::Warning);
        return;
    }
    if (m_searchEditor != editor) {
        resetSearch();
        m_searchEditor = editor;
    }
    // The editor's own bytes, searched in place: no copy, no lower-cased text.
    const QByteArrayView text = editor->textView();
    const TextSearch search(request.text, SearchOptions{request.matchCase, request.wholeWord});
    const std::optional<TextRange> match = request.upwards
                                               ? search.findBackward(text, m_searchBefore.value_or(text.size()))
                                               : search.findForward(text, m_searchFrom);
    if (!match) {
        resetSearch();
        m_dialogs.messageBox(notFoundText(request.text), shell::Dialogs::Icon::Question);
        return;
    }
    editor->selectRange(match->start, match->end);
    editor->setFocus();
    m_searchFrom = match->end;
    m_searchBefore = match->start;
}

}  // namespace qf::docs
