#pragma once
// The legacy-charset commands of the Tools menu, one constant each.

#include "shell/core/CommandId.h"

namespace qf::charsets::command {

// Open one page written in a legacy charset.
QF_COMMAND_ID(MenuOpenWinClick)
QF_COMMAND_ID(MenuOpenIso1Click)
QF_COMMAND_ID(MenuOpenIso15Click)
// Show a conversion dialog.
QF_COMMAND_ID(ConverstionCharsetWinClick)
QF_COMMAND_ID(ConverstionCharsetIso1Click)
QF_COMMAND_ID(ConverstionCharsetIso15Click)
// File > Reopen with charset: every item of the submenu, which carries its encoding.
QF_COMMAND_ID(ReopenCharsetClick)

}  // namespace qf::charsets::command
