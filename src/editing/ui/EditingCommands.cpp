/*
 * Registers two keyboard commands that both go through one tab-switching step, forward or
 * backward.
 */
#include "editing/ui/EditingCommands.h"

#include "Workspace.h"
#include "editing/core/EditingCommandIds.h"
#include "editing/core/EditingControls.h"

#include <QTabWidget>

namespace qf::editing {

EditingCommands::EditingCommands(shell::CommandRegistry &registry, docs::Workspace &workspace) : m_workspace(workspace)
{
    // The handlers capture this, so the object must outlive any running of these commands.
    registry.add(command::nextDocument, [this](QObject *) { switchDocument(1); });
    registry.add(command::previousDocument, [this](QObject *) { switchDocument(-1); });
    // The Edit menu's items run them under their handler names too.
    shell::nameHandlers(registry, controls());
}

void EditingCommands::switchDocument(int step)
{
    QTabWidget *tabs = m_workspace.pageControl();
    const int count = tabs->count();
    // Also keeps the modulo below from dividing by zero when no tab is open.
    if (count < 2)
        return;
    // C++ remainders keep the sign, hence the added count: from tab 0 of 3, step -1 gives -1, then
    // 2.
    tabs->setCurrentIndex(((tabs->currentIndex() + step) % count + count) % count);
}

}  // namespace qf::editing
