#pragma once
// The snippet module's controls: the command tab sheets of insertion buttons and the Common menu.

#include "shell/core/Controls.h"

namespace qf::snippets {

const shell::ModuleControls &controls();

}  // namespace qf::snippets
