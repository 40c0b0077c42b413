/*
 * Walks a module's control tables and registers each handler name as an alias of its row's
 * command.
 */
#include "shell/core/Controls.h"

#include "shell/core/CommandRegistry.h"

namespace qf::shell {

void nameHandlers(CommandRegistry &registry, const ModuleControls &controls)
{
    const auto name = [&registry](const char *handler, CommandId command) {
        // No handler means the control goes by the command's own name, so there is nothing to add.
        if (handler)
            registry.alias(CommandId(handler), command);
    };
    for (const MenuGroup &group : controls.menuItems) {
        for (const MenuItemRow &item : group.items) {
            // Separator rows have a null name and no command, which alias() would refuse.
            if (item.name)
                name(item.handler, item.command);
        }
    }
    for (const PanelButtons &panel : controls.panelButtons) {
        for (const ButtonRow &button : panel.buttons)
            name(button.handler, button.command);
    }
    for (const CommandTab &tab : controls.tabs) {
        for (const ButtonRow &button : tab.buttons)
            name(button.handler, button.command);
    }
}

}  // namespace qf::shell
