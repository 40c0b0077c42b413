#pragma once
// The snippet commands the window's controls run, one constant each, in catalogue order. The palette's
// buttons take their ids from the palette table itself, which also builds them.

#include "shell/core/CommandId.h"

namespace qf::snippets::command {

// Insertions offered by a button of the Common tab and an item of the Common menu alike.
QF_ACTION_ID(heading, "insert.heading")
QF_ACTION_ID(paragraph, "insert.paragraph")
QF_ACTION_ID(bold, "insert.bold")
QF_ACTION_ID(italic, "insert.italic")
QF_ACTION_ID(underline, "insert.underline")
QF_ACTION_ID(strong, "insert.strong")
QF_ACTION_ID(alignLeft, "insert.alignLeft")
QF_ACTION_ID(alignCenter, "insert.alignCenter")
QF_ACTION_ID(alignRight, "insert.alignRight")
QF_ACTION_ID(justify, "insert.justify")

// Insertions of one control each, named for it.

QF_COMMAND_ID(btnBrClick)
QF_COMMAND_ID(btnComClick)
QF_COMMAND_ID(brClick)
QF_COMMAND_ID(btnImageClick)
QF_COMMAND_ID(btnLienClick)
QF_COMMAND_ID(btnLigneClick)
QF_COMMAND_ID(btnVideoClick)
QF_COMMAND_ID(btnPrintClick)
QF_COMMAND_ID(btnPopUpClick)
QF_COMMAND_ID(btnMenuDeroulantClick)
QF_COMMAND_ID(btnGaucheHtmlClick)
QF_COMMAND_ID(btnCentreHtmlClick)
QF_COMMAND_ID(btnDroitHtmlClick)
QF_COMMAND_ID(btnEnteteHTMLClick)
QF_COMMAND_ID(btnFooterHTMLClick)
QF_COMMAND_ID(btnLateralHTMLClick)
QF_COMMAND_ID(btnLettrineHTMLClick)
QF_COMMAND_ID(btnTableauClick)
QF_COMMAND_ID(btnListClick)
QF_COMMAND_ID(btnList2Click)
QF_COMMAND_ID(btnCheckboxClick)
QF_COMMAND_ID(btnRadioClick)
QF_COMMAND_ID(btnBoxClick)
QF_COMMAND_ID(btnMenuDeroulClick)
QF_COMMAND_ID(btnBoiteTexteClick)
QF_COMMAND_ID(btnPasswordClick)
QF_COMMAND_ID(btnTextAreaClick)
QF_COMMAND_ID(btnBoutonClick)
QF_COMMAND_ID(btnRecommencerClick)
QF_COMMAND_ID(btnSoumettreClick)
QF_COMMAND_ID(btnFichierClick)
QF_COMMAND_ID(btnCSSClick)
QF_COMMAND_ID(GrasCSSClick)
QF_COMMAND_ID(ItalicCSSClick)
QF_COMMAND_ID(SoulignCSSClick)
QF_COMMAND_ID(BarreCSSClick)
QF_COMMAND_ID(LignDessCSSClick)
QF_COMMAND_ID(btnComCssClick)
QF_COMMAND_ID(btnTitreCSSClick)
QF_COMMAND_ID(btnTexteCSSClick)
QF_COMMAND_ID(btnEnteteCSSClick)
QF_COMMAND_ID(btnFooterCSSClick)
QF_COMMAND_ID(btnFondCssClick)
QF_COMMAND_ID(btnLateralCssClick)
QF_COMMAND_ID(btnGaucheCssClick)
QF_COMMAND_ID(btnCentreCssClick)
QF_COMMAND_ID(btnDroitCssClick)
QF_COMMAND_ID(btnLettrineCSSClick)
// Asks for a colour and inserts it.
QF_COMMAND_ID(btnColorClick)

}  // namespace qf::snippets::command
