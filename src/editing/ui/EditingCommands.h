#pragma once
// Daily-editing commands of the window: moving between document tabs from the keyboard.

#include "shell/core/CommandRegistry.h"

namespace qf::docs {
class Workspace;
}

namespace qf::editing {

class EditingCommands {
public:
    // Registers NextDocumentClick and PreviousDocumentClick.
    EditingCommands(shell::CommandRegistry &registry, docs::Workspace &workspace);

    // Brings the tab `step` places further to the front, going round at either end.
    void switchDocument(int step);

private:
    docs::Workspace &m_workspace;
};

}  // namespace qf::editing
