#pragma once
// The Edition menu and its buttons: undo, redo, cut, copy, paste, delete and select all on the active
// document. The search commands are the editing module's.

#include "shell/core/CommandRegistry.h"

namespace qf::docs {

class Workspace;

class EditCommands {
public:
    // Registers the editing commands of DocumentCommandIds.h with `registry`.
    EditCommands(shell::CommandRegistry &registry, Workspace &workspace);

private:
    Workspace &m_workspace;
};

}  // namespace qf::docs
