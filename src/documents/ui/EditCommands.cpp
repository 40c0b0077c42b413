#include "EditCommands.h"

#include "CommandRegistry.h"
#include "DocumentEditor.h"
#include "DocumentMessages.h"
#include "files/Errors.h"
#include "TextSearch.h"
#include "Workspace.h"

namespace qf::docs {

// Files, lines and kinds come from the file layer.
using namespace files;

namespace {
using editor::DocumentEditor;

// What each editing command does to the active editor. Edits go through withQuietEdits, which keeps them
// fast far into long documents.
struct EditOperation {
    const char *handler;
    void (*apply)(DocumentEditor &editor);
};

constexpr EditOperation kEditOperations[] = {
    {"AnnulerClick", [](DocumentEditor &e) { e.withQuietEdits([&e] { e.undo(); }); }},
    {"btnUndoClick", [](DocumentEditor &e) { e.withQuietEdits([&e] { e.undo(); }); }},
    {"RefaireClick", [](DocumentEditor &e) { e.withQuietEdits([&e] { e.redo(); }); }},
    {"btnRedoClick", [](DocumentEditor &e) { e.withQuietEdits([&e] { e.redo(); }); }},
    {"CouperClick", [](DocumentEditor &e) { e.withQuietEdits([&e] { e.cut(); }); }},
    {"CopierClick", [](DocumentEditor &e) { e.copy(); }},
    {"CollerClick", [](DocumentEditor &e) { e.pasteAsStream(); }},
    {"SupprimerClick",
     [](DocumentEditor &e) {
         // Only a selection is deleted; without one nothing happens (not the character after the caret).
         if (!e.SendScintilla(DocumentEditor::SCI_GETSELECTIONEMPTY))
             e.withQuietEdits([&e] { e.SendScintilla(DocumentEditor::SCI_CLEAR); });
     }},
    {"SelectAllClick", [](DocumentEditor &e) { e.selectAll(); }},
};
}  // namespace

EditCommands::EditCommands(CommandRegistry &registry, Workspace &workspace, Dialogs &dialogs)
    : m_registry(registry), m_workspace(workspace), m_dialogs(dialogs)
{
    for (const EditOperation &operation : kEditOperations) {
        const auto apply = operation.apply;
        registry.add(QString::fromLatin1(operation.handler), [this, apply](QObject *) {
            if (DocumentEditor *editor = m_workspace.activeEditor())
                apply(*editor);
        });
    }
    for (const char *handler : {"RechercherClick", "btnRechercherClick"})
        registry.add(QString::fromLatin1(handler), [this](QObject *) { startSearch(); });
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
    m_dialogs.showFindDialog([this](const FindRequest &request) {
        // The dialog's event is not a registered command, but its errors reach the error box all the same.
        m_registry.guard([this, &request] { find(request); });
    });
}

void EditCommands::find(const FindRequest &request)
{
    DocumentEditor *editor = m_workspace.activeEditor();
    if (!editor) {
        m_dialogs.messageBox(noActiveTabText(), Dialogs::Icon::Warning);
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
        m_dialogs.messageBox(notFoundText(request.text), Dialogs::Icon::Question);
        return;
    }
    editor->selectRange(match->start, match->end);
    editor->setFocus();
    m_searchFrom = match->end;
    m_searchBefore = match->start;
}

}  // namespace qf::docs
