#pragma once
// The document commands the window's controls run, one constant each.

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

// Open, save, save all, close, close all.
QF_COMMAND_ID(OuvrirHCClick)
QF_COMMAND_ID(btnOuvrirClick)
QF_COMMAND_ID(EnregistrerClick)
QF_COMMAND_ID(btnSaveClick)
QF_COMMAND_ID(MenuItem1Click)
QF_COMMAND_ID(btnSaveAllClick)
QF_COMMAND_ID(FermerClick)
QF_COMMAND_ID(btnFermerClick)
QF_COMMAND_ID(FermerAllClick)

// Editing and search.
QF_COMMAND_ID(AnnulerClick)
QF_COMMAND_ID(btnUndoClick)
QF_COMMAND_ID(RefaireClick)
QF_COMMAND_ID(btnRedoClick)
QF_COMMAND_ID(CouperClick)
QF_COMMAND_ID(CopierClick)
QF_COMMAND_ID(CollerClick)
QF_COMMAND_ID(SupprimerClick)
QF_COMMAND_ID(SelectAllClick)
QF_COMMAND_ID(RechercherClick)
QF_COMMAND_ID(btnRechercherClick)

}  // namespace qf::docs::command
