#include "EditCommands.h"

#include "DocumentEditor.h"
#include "Workspace.h"
#include "documents/core/DocumentCommandIds.h"
#include "editor/EditorText.h"

namespace qf::docs {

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

EditCommands::EditCommands(shell::CommandRegistry &registry, Workspace &workspace) : m_workspace(workspace)
{
    for (const EditOperation &operation : kEditOperations) {
        const auto apply = operation.apply;
        registry.add(operation.command, [this, apply](QObject *) {
            if (DocumentEditor *editor = m_workspace.activeEditor())
                apply(*editor);
        });
    }
}

}  // namespace qf::docs
