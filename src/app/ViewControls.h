#pragma once
// The display's controls: the View menu's zoom and its word wrap and show switches.

#include "shell/core/Controls.h"

namespace qf::app {

const shell::ModuleControls &viewControls();

}  // namespace qf::app
