#pragma once
// The preview's commands, one constant each.

#include "shell/core/CommandId.h"

namespace qf::preview::command {

// Shows the active document in the desktop's web browser.
QF_COMMAND_ID(btnApercuClick)
QF_COMMAND_ID(ApercuNavigateurClick)

}  // namespace qf::preview::command
