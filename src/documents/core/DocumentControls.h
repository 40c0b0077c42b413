#pragma once
// The document module's controls: the file-command panel's buttons, the File menu's new, open, save and
// close items and the Edit menu's undo and clipboard items.

#include "shell/core/Controls.h"

namespace qf::docs {

const shell::ModuleControls &controls();

}  // namespace qf::docs
