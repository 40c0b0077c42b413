#pragma once
// The window composed of its modules: every feature module's controls placed in the window's menus and
// panels (WindowTables.h gives their frame), and the features that install themselves. A new feature is its
// own folder under src/features plus one line in features().

#include "WindowTables.h"
#include "documents/ui/Feature.h"

#include <span>
#include <vector>

namespace qf::shell {
class CommandRegistry;
}

namespace qf::app {

// Every feature module of the window, in the order its controls are placed within a group or panel.
std::span<const docs::Feature> features();
// Installs the features that install themselves (the others the window wires itself).
void installFeatures(const docs::FeatureServices &services);

// The modules' controls, in that order.
std::span<const shell::ModuleControls *const> moduleControls();

std::span<const ButtonRow> fileCommandButtons();
std::span<const CommandTab> commandTabs();
std::span<const MenuEntry> menus();
std::span<const AccessibleNote> accessibleNotes();

// Gives `registry` the text and keys of every command the window's controls run: a menu item's caption and
// shortcut, otherwise a button's hint.
void describeCommands(shell::CommandRegistry &registry);

// Gives `registry` the handler names the controls carry as other names of their commands, so that a
// control's handler name runs its command.
void nameHandlers(shell::CommandRegistry &registry);

// Every command the buttons and menu items run, in table order: each must be registered before the
// window is used.
std::vector<shell::CommandId> tableCommands();

}  // namespace qf::app
