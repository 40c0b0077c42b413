#pragma once
// The daily-editing commands the window's controls run, one constant each.

#include "shell/core/CommandId.h"

namespace qf::editing::command {

// The find dialog: Edit > Search and the file panel's search button (their handler names are kept in
// EditingControls.cpp).
QF_ACTION_ID(find, "edit.find")

// Repeat the last search from the caret, without the dialog.
QF_COMMAND_ID(FindNextClick)
QF_COMMAND_ID(FindPreviousClick)
// Bring the next or the previous document tab to the front.
QF_COMMAND_ID(NextDocumentClick)
QF_COMMAND_ID(PreviousDocumentClick)
// The replace dialog, the hits of a search in every open document, go to a line (and column).
QF_COMMAND_ID(ReplaceClick)
QF_COMMAND_ID(FindInDocumentsClick)
QF_COMMAND_ID(GoToLineClick)

}  // namespace qf::editing::command
