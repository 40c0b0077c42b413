#pragma once
// The window's own commands, one constant each.

#include "shell/core/CommandId.h"

namespace qf::app::command {

QF_COMMAND_ID(QuitterClick)
QF_COMMAND_ID(AideClick)
QF_COMMAND_ID(AproposClick)
// Switches whether a start without files reopens the documents of the last session.
QF_COMMAND_ID(RouvrirSessionClick)

}  // namespace qf::app::command
