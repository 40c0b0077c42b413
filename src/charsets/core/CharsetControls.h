#pragma once
// The charset module's controls: the Tools menu's opens in a legacy charset and its conversions.

#include "shell/core/Controls.h"

namespace qf::charsets {

const shell::ModuleControls &controls();

}  // namespace qf::charsets
