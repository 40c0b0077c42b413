#pragma once
// The document commands the window's controls run, one constant each. Commands named for what they do
// are run by every control that does it (the File-menu item and the file-panel button alike), each
// control keeping its handler name as another name of the command (DocumentControls.cpp).

#include "shell/core/CommandId.h"

namespace qf::docs::command {

// New documents from the templates: the File-menu items, then the file-panel buttons.
QF_COMMAND_ID(NouveauHTMLClick)
QF_COMMAND_ID(NouveauXHTMLClick)
QF_COMMAND_ID(NouveauCSSClick)
QF_COMMAND_ID(NouceauXMLClick)
QF_COMMAND_ID(MenuItem2Click)
QF_COMMAND_ID(btnNouveauHtmlClick)
QF_COMMAND_ID(btnNouveauXHtmlClick)
QF_COMMAND_ID(btnNouveauCssClick)
QF_COMMAND_ID(btnNouveauXmlClick)
QF_COMMAND_ID(btnJSClick)

QF_ACTION_ID(open, "file.open")
QF_ACTION_ID(save, "file.save")
QF_ACTION_ID(saveAll, "file.saveAll")
QF_ACTION_ID(closeActive, "file.close")
QF_ACTION_ID(closeAll, "file.closeAll")

QF_ACTION_ID(undo, "edit.undo")
QF_ACTION_ID(redo, "edit.redo")
QF_ACTION_ID(cut, "edit.cut")
QF_ACTION_ID(copy, "edit.copy")
QF_ACTION_ID(paste, "edit.paste")
QF_ACTION_ID(deleteSelection, "edit.delete")
QF_ACTION_ID(selectAll, "edit.selectAll")

}  // namespace qf::docs::command
