#pragma once
// The HTML helpers' controls: the Edit menu's tag and completion items, the View menu's switches and folding.

#include "shell/core/Controls.h"

namespace qf::editing {

const shell::ModuleControls &htmlEditingControls();

}  // namespace qf::editing
