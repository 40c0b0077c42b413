#pragma once
// The commands of HTML-aware editing: the View switches and the tag, folding and completion commands.

#include "shell/core/CommandId.h"

namespace qf::editing::command {

QF_ACTION_ID(closeTags, "markup.closeTags")
QF_ACTION_ID(highlightTags, "markup.highlightTags")
QF_ACTION_ID(foldMargin, "view.foldMargin")
QF_ACTION_ID(completeAutomatically, "markup.completeAutomatically")
QF_ACTION_ID(goToMatchingTag, "markup.goToMatchingTag")
QF_ACTION_ID(selectElementContent, "markup.selectElementContent")
QF_ACTION_ID(foldAll, "view.foldAll")
QF_ACTION_ID(unfoldAll, "view.unfoldAll")
QF_ACTION_ID(completeHere, "markup.completeHere")

}  // namespace qf::editing::command
