#pragma once
// The editing module's controls: the Edit menu's find, replace, go-to-line and document-switching items.

#include "shell/core/Controls.h"

namespace qf::editing {

const shell::ModuleControls &controls();

}  // namespace qf::editing
