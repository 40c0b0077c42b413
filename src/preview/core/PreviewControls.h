#pragma once
// The preview's controls: its button on the file-command panel and its View menu item.

#include "shell/core/Controls.h"

namespace qf::preview {

const shell::ModuleControls &previewControls();

}  // namespace qf::preview
