#pragma once
// A feature module as the window composes it: the controls it puts in the window and, for a feature that
// needs no wiring of the window's own, how it installs itself with the services every module may use.

#include "shell/core/Controls.h"

class QWidget;

namespace qf::shell {
class CommandRegistry;
class Dialogs;
class Notices;
class Settings;
}  // namespace qf::shell

namespace qf::docs {

class Workspace;

// What the window hands a feature: all outlive it.
struct FeatureServices {
    shell::CommandRegistry &commands;
    Workspace &workspace;
    shell::Dialogs &dialogs;
    shell::Notices &notices;
    shell::Settings &settings;
    QWidget &window;  // parents the feature's windows and objects
};

struct Feature {
    const shell::ModuleControls &(*controls)();
    // Registers the feature's commands and whatever else it needs; null for a module the window wires itself.
    void (*install)(const FeatureServices &services);
};

}  // namespace qf::docs
