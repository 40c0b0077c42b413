#include "editing/ui/EditingCommands.h"

#include "Workspace.h"
#include "editing/core/EditingCommandIds.h"

#include <QTabWidget>

namespace qf::editing {

EditingCommands::EditingCommands(shell::CommandRegistry &registry, docs::Workspace &workspace) : m_workspace(workspace)
{
    registry.add(command::NextDocumentClick, [this](QObject *) { switchDocument(1); });
    registry.add(command::PreviousDocumentClick, [this](QObject *) { switchDocument(-1); });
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
