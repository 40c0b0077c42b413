#pragma once
// The View menu's display commands: zoom, the switches shown as check marks, and back to the text.

#include "shell/core/CommandId.h"

namespace qf::app::command {

QF_COMMAND_ID(ZoomAvantClick)
QF_COMMAND_ID(ZoomArriereClick)
QF_COMMAND_ID(ZoomNormalClick)
QF_COMMAND_ID(RetourLigneClick)
QF_COMMAND_ID(MontrerEspacesClick)
QF_COMMAND_ID(MontrerFinsLigneClick)
QF_COMMAND_ID(RetourTexteClick)

}  // namespace qf::app::command
