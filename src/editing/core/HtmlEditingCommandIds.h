#pragma once
// The commands of HTML-aware editing: the View switches and the tag, folding and completion commands.

#include "shell/core/CommandId.h"

namespace qf::editing::command {

QF_COMMAND_ID(FermerBalisesClick)
QF_COMMAND_ID(SurlignerBalisesClick)
QF_COMMAND_ID(MargePliageClick)
QF_COMMAND_ID(CompletionAutoClick)
QF_COMMAND_ID(BaliseAssocieeClick)
QF_COMMAND_ID(ContenuElementClick)
QF_COMMAND_ID(PlierToutClick)
QF_COMMAND_ID(DeplierToutClick)
QF_COMMAND_ID(CompleterIciClick)

}  // namespace qf::editing::command
