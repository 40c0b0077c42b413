#pragma once
// The daily-editing commands the window's controls run, one constant each, named for what they do; the
// controls keep their handler names (EditingControls.cpp), which the module gives the registry.

#include "shell/core/CommandId.h"

namespace qf::editing::command {

// The find dialog: Edit > Search and the file panel's search button (their handler names are kept in
// EditingControls.cpp).
QF_ACTION_ID(find, "edit.find")

// Repeat the last search from the caret, without the dialog.
QF_ACTION_ID(findNext, "edit.findNext")
QF_ACTION_ID(findPrevious, "edit.findPrevious")
// Bring the next or the previous document tab to the front.
QF_ACTION_ID(nextDocument, "documents.next")
QF_ACTION_ID(previousDocument, "documents.previous")
// The replace dialog, the hits of a search in every open document, go to a line (and column).
QF_ACTION_ID(replace, "edit.replace")
QF_ACTION_ID(findInDocuments, "edit.findInDocuments")
QF_ACTION_ID(goToLine, "edit.goToLine")

}  // namespace qf::editing::command
