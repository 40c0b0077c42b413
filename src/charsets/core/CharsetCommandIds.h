#pragma once
// The legacy-charset commands of the Tools menu, one constant each, named for what they do; the menu items
// keep their handler names (CharsetControls.cpp).

#include "shell/core/CommandId.h"

namespace qf::charsets::command {

// Open one page written in a legacy charset.
QF_ACTION_ID(openWindows1252, "charsets.openWindows1252")
QF_ACTION_ID(openIso8859_1, "charsets.openIso8859_1")
QF_ACTION_ID(openIso8859_15, "charsets.openIso8859_15")
// Show a conversion dialog.
QF_ACTION_ID(convertWindows1252, "charsets.convertWindows1252")
QF_ACTION_ID(convertIso8859_1, "charsets.convertIso8859_1")
QF_ACTION_ID(convertIso8859_15, "charsets.convertIso8859_15")
// File > Reopen with charset: every item of the submenu, which carries its encoding.
QF_COMMAND_ID(ReopenCharsetClick)

}  // namespace qf::charsets::command
