#include "WindowTables.h"

#include "AppCommandIds.h"
#include "HtmlEditingCommandIds.h"
#include "ViewCommandIds.h"
#include "charsets/core/CharsetCommandIds.h"
#include "documents/core/DocumentCommandIds.h"
#include "editing/core/EditingCommandIds.h"
#include "snippets/core/SnippetCommandIds.h"

#include <QtGlobal>

namespace qf::app {
namespace {

using S = CaptionStyle;
using N = HintNote;

// A 30 x 30 picture button of the file-command panel.
constexpr ButtonRow file(const char *name, int left, int top, const char *hint, int picture, shell::CommandId command)
{
    return {name, left, top, 30, 30, "", S::Normal, hint, N::None, picture, command};
}

// A button of a command tab sheet: always 30 high, 8 pixels below the sheet's top.
constexpr ButtonRow tab(const char *name, int left, int width, const char *caption, S style, const char *hint, N note,
                        int picture, shell::CommandId command)
{
    return {name, left, kTabButtonTop, width, kTabButtonHeight, caption, style, hint, note, picture, command};
}

constexpr int none = kNoPicture;

// QT_TRANSLATE_NOOP marks the texts for lupdate; they are translated where they are shown.
#define TR(text) QT_TRANSLATE_NOOP("TForm1", text)

constexpr ButtonRow kFileButtons[] = {
    file("btnNouveauHtml", 9, 8, TR("New HTML file"), 20, docs::command::btnNouveauHtmlClick),
    file("btnNouveauXHtml", 42, 8, TR("New XHTML file"), 25, docs::command::btnNouveauXHtmlClick),
    file("btnNouveauCss", 72, 8, TR("New CSS file"), 21, docs::command::btnNouveauCssClick),
    file("btnNouveauXml", 104, 8, TR("New XML file"), 26, docs::command::btnNouveauXmlClick),
    file("btnJS", 136, 8, TR("New JavaScript file"), 44, docs::command::btnJSClick),
    file("btnOuvrir", 10, 40, TR("Open"), 22, docs::command::btnOuvrirClick),
    file("btnSave", 42, 40, TR("Save current file"), 23, docs::command::btnSaveClick),
    file("btnSaveAll", 72, 40, TR("Save All"), 43, docs::command::btnSaveAllClick),
    file("btnFermer", 104, 40, TR("Close active tab"), 24, docs::command::btnFermerClick),
    file("btnUndo", 10, 72, TR("Undo"), 40, docs::command::btnUndoClick),
    file("btnRedo", 41, 72, TR("Redo"), 41, docs::command::btnRedoClick),
    file("btnRechercher", 72, 72, TR("Search"), 39, docs::command::btnRechercherClick),
    file("btnApercu", 104, 72, TR("Preview in the web browser"), 45, command::btnApercuClick),
};

constexpr ButtonRow kCommon[] = {
    tab("btnH1", 0, 74, TR("Title"), S::Normal, TR("Title <h>"), N::None, none, snippets::command::btnH1Click),
    tab("btnTexte", 80, 75, TR("Text"), S::Normal, TR("Text <p>"), N::None, none, snippets::command::btnTexteClick),
    tab("btnBr", 160, 32, TR("Br"), S::Normal, TR("Line break"), N::None, none, snippets::command::btnBrClick),
    tab("btnGras", 200, 35, TR("G"), S::Bold, TR("Bold"), N::None, none, snippets::command::btnGrasClick),
    tab("btnItalic", 232, 35, TR("I"), S::Italic, TR("Italic"), N::None, none, snippets::command::btnItalicClick),
    tab("btnSurlign", 264, 32, TR("S"), S::Underline, TR("Underline"), N::None, none,
        snippets::command::btnSurlignClick),
    tab("btnStrong", 304, 59, TR("Strong"), S::Normal, TR("Highlighting"), N::None, none,
        snippets::command::btnStrongClick),
    tab("BitBtn1", 368, 30, "", S::Normal, TR("Left alignment"), N::None, 0, snippets::command::BitBtn1Click),
    tab("BitBtn2", 400, 30, "", S::Normal, TR("Center Alignment"), N::None, 1, snippets::command::BitBtn2Click),
    tab("BitBtn3", 432, 30, "", S::Normal, TR("Right alignment"), N::None, 2, snippets::command::BitBtn3Click),
    tab("BitBtn4", 464, 30, "", S::Normal, TR("Justified alignment"), N::None, 3, snippets::command::BitBtn4Click),
    tab("btnColor", 504, 30, "", S::Normal, TR("Color"), N::None, 42, snippets::command::btnColorClick),
    tab("btnCom", 544, 30, "", S::Normal, TR("Comment"), N::None, 4, snippets::command::btnComClick),
};

constexpr ButtonRow kSpecialized[] = {
    tab("btnImage", 0, 30, "", S::Normal, TR("Insert an image"), N::None, 5, snippets::command::btnImageClick),
    tab("btnGaucheHtml", 40, 30, "", S::Normal, TR("HTML tag to insert an image on the left"), N::NeedsCssTab, 15,
        snippets::command::btnGaucheHtmlClick),
    tab("btnCentreHtml", 72, 30, "", S::Normal, TR("HTML tag to insert an image in the center"), N::NeedsCssTab, 13,
        snippets::command::btnCentreHtmlClick),
    tab("btnDroitHtml", 104, 30, "", S::Normal, TR("HTML tag to insert an image on the right"), N::NeedsCssTab, 13,
        snippets::command::btnDroitHtmlClick),
    tab("btnVideo", 144, 30, "", S::Normal, TR("Insert a video player"), N::None, 12, snippets::command::btnVideoClick),
    tab("btnLien", 176, 30, "", S::Normal, TR("Hyperlink"), N::None, 6, snippets::command::btnLienClick),
    tab("btnLigne", 208, 30, "", S::Normal, TR("Horizontal line"), N::None, 7, snippets::command::btnLigneClick),
    tab("btnEnteteHTML", 248, 76, TR("Header"), S::Normal, TR("HTML tag to insert a header"), N::NeedsCssTab, none,
        snippets::command::btnEnteteHTMLClick),
    tab("btnFooterHTML", 328, 91, TR("Footer"), S::Normal, TR("HTML tag to insert a footer"), N::NeedsCssTab, none,
        snippets::command::btnFooterHTMLClick),
    tab("btnLateralHTML", 432, 91, TR("Side menu"), S::Normal, TR("HTML tag to insert a side menu"), N::NeedsCssTab,
        none, snippets::command::btnLateralHTMLClick),
    tab("btnLettrineHTML", 544, 30, "", S::Normal, TR("HTML tag to insert a drop cap"), N::NeedsCssTab, 19,
        snippets::command::btnLettrineHTMLClick),
    tab("btnMenuDeroulant", 584, 30, "", S::Normal, TR("Scrolling menu"), N::None, 16,
        snippets::command::btnMenuDeroulantClick),
    tab("btnPrint", 616, 30, "", S::Normal, TR("Print"), N::None, 17, snippets::command::btnPrintClick),
    tab("btnPopUp", 648, 30, "", S::Normal, TR("Dialog window"), N::None, 18, snippets::command::btnPopUpClick),
};

constexpr ButtonRow kTablesAndLists[] = {
    tab("btnTableau", 0, 30, "", S::Normal, TR("Table"), N::None, 8, snippets::command::btnTableauClick),
    tab("btnList2", 32, 30, "", S::Normal, TR("Ordered list"), N::None, 10, snippets::command::btnList2Click),
    tab("btnList", 64, 30, "", S::Normal, TR("Unordered list"), N::None, 9, snippets::command::btnListClick),
};

constexpr ButtonRow kForm[] = {
    tab("btnCheckbox", 0, 30, "", S::Normal, TR("Insert a checkbox"), N::None, 27, snippets::command::btnCheckboxClick),
    tab("btnRadio", 32, 30, "", S::Normal, TR("Insert a radio button"), N::None, 28, snippets::command::btnRadioClick),
    tab("btnBox", 64, 30, "", S::Normal, TR("Insert a box"), N::None, 29, snippets::command::btnBoxClick),
    tab("btnMenuDeroul", 96, 30, "", S::Normal, TR("Insert drop-down menu"), N::None, 30,
        snippets::command::btnMenuDeroulClick),
    tab("btnBoiteTexte", 128, 30, "", S::Normal, TR("Insert a text box"), N::None, 31,
        snippets::command::btnBoiteTexteClick),
    tab("btnPassword", 160, 30, "", S::Normal, TR("Insert a password"), N::None, 32,
        snippets::command::btnPasswordClick),
    tab("btnTextArea", 192, 30, "", S::Normal, TR("Insert a text box"), N::None, 33,
        snippets::command::btnTextAreaClick),
    tab("btnBouton", 224, 30, "", S::Normal, TR("Insert a button"), N::None, 34, snippets::command::btnBoutonClick),
    tab("btnRecommencer", 256, 30, "", S::Normal, TR("Insert button to start again"), N::None, 35,
        snippets::command::btnRecommencerClick),
    tab("btnSoumettre", 288, 30, "", S::Normal, TR("Insert button to submit"), N::None, 36,
        snippets::command::btnSoumettreClick),
    tab("btnFichier", 320, 30, "", S::Normal, TR("Insert a button to select a file"), N::None, 37,
        snippets::command::btnFichierClick),
};

constexpr ButtonRow kCss[] = {
    tab("btnCSS", 0, 30, "", S::Normal, TR("Call a CSS stylesheet"), N::None, 11, snippets::command::btnCSSClick),
    tab("btnComCss", 32, 30, "", S::Normal, TR("Comment"), N::None, 4, snippets::command::btnComCssClick),
    tab("btnEnteteCSS", 72, 75, TR("Header"), S::Normal, TR("CSS tag to insert a header"), N::NeedsHtmlTab, none,
        snippets::command::btnEnteteCSSClick),
    tab("btnFooterCSS", 152, 99, TR("Footer"), S::Normal, TR("CSS tag to insert a footer"), N::NeedsHtmlTab, none,
        snippets::command::btnFooterCSSClick),
    tab("btnFondCss", 256, 88, TR("Background"), S::Normal, TR("CSS tag to insert a background image"), N::None, none,
        snippets::command::btnFondCssClick),
    tab("btnLateralCss", 352, 99, TR("Side menu"), S::Normal, TR("CSS tag to insert a side menu"), N::NeedsHtmlTab,
        none, snippets::command::btnLateralCssClick),
    tab("btnTitreCSS", 456, 75, TR("Title"), S::Normal, TR("CSS tag to adjust the title"), N::None, none,
        snippets::command::btnTitreCSSClick),
    tab("btnTexteCSS", 536, 75, TR("Text"), S::Normal, TR("CSS tag to adjust the text"), N::None, none,
        snippets::command::btnTexteCSSClick),
    tab("btnLettrineCSS", 616, 30, "", S::Normal, TR("CSS tag to insert a drop cap"), N::NeedsHtmlTab, 19,
        snippets::command::btnLettrineCSSClick),
    tab("GrasCSS", 648, 30, TR("G"), S::Bold, TR("Bold CSS tag"), N::None, none, snippets::command::GrasCSSClick),
    tab("ItalicCSS", 680, 30, TR("I"), S::Italic, TR("CSS Italic Tag"), N::None, none,
        snippets::command::ItalicCSSClick),
    tab("SoulignCSS", 712, 30, TR("S"), S::Underline, TR("CSS Underline tag"), N::None, none,
        snippets::command::SoulignCSSClick),
    tab("BarreCSS", 744, 30, TR("B"), S::Normal, TR("CSS strikethrough text tag"), N::None, none,
        snippets::command::BarreCSSClick),
    tab("LignDessCSS", 776, 30, TR("S"), S::Normal, TR("Line CSS tag above text"), N::None, none,
        snippets::command::LignDessCSSClick),
    tab("btnGaucheCss", 816, 30, "", S::Normal, TR("CSS tag to insert an image on the left"), N::NeedsHtmlTab, 15,
        snippets::command::btnGaucheCssClick),
    tab("btnCentreCss", 848, 30, "", S::Normal, TR("CSS tag to insert an image in the center"), N::NeedsHtmlTab, 13,
        snippets::command::btnCentreCssClick),
    tab("btnDroitCss", 880, 30, "", S::Normal, TR("CSS tag to insert an image on the right"), N::NeedsHtmlTab, 14,
        snippets::command::btnDroitCssClick),
};

// Buttons with the same name and hint as another: "Comment" on two tabs, "Insert a text box" twice.
constexpr AccessibleNote kAccessibleNotes[] = {
    {"btnCom", TR("HTML comment <!-- -->")},
    {"btnComCss", TR("CSS comment /* */")},
    {"btnBoiteTexte", TR("One-line text field <input type=\"text\">")},
    {"btnTextArea", TR("Text area of several lines <textarea>")},
};

constexpr CommandTab kTabs[] = {
    {"TabSheet1", TR("Common"), kCommon},
    {"TabSheet2", TR("Specialized"), kSpecialized},
    {"TabSheet3", TR("Tables and lists"), kTablesAndLists},
    {"TabSheet5", TR("Form"), kForm},
    {"TabSheet4", TR("CSS"), kCss},
};

constexpr MenuItemRow separator{nullptr, nullptr, nullptr, {}, false};

constexpr MenuItemRow kFileMenu[] = {
    {"NouveauHTML", TR("&New HTML"), "Ctrl+N", docs::command::NouveauHTMLClick, false},
    {"NouveauXHTML", TR("New &XHTML"), "Ctrl+Shift+X", docs::command::NouveauXHTMLClick, false},
    {"NouveauCSS", TR("N&ew CSS"), "Ctrl+Shift+N", docs::command::NouveauCSSClick, false},
    {"NouceauXML", TR("New X&ML"), "Ctrl+Shift+M", docs::command::NouceauXMLClick, false},
    {"MenuItem2", TR("New &JavaScript"), "Ctrl+Shift+J", docs::command::MenuItem2Click, false},
    separator,
    {"OuvrirHC", TR("&Open"), "Ctrl+O", docs::command::OuvrirHCClick, false},
    separator,
    {"Enregistrer", TR("&Save"), "Ctrl+S", docs::command::EnregistrerClick, false},
    {"MenuItem1", TR("Save &All"), "Ctrl+Shift+S", docs::command::MenuItem1Click, false},
    separator,
    {"Fermer", TR("Close active &tab"), "Ctrl+Shift+Q", docs::command::FermerClick, false},
    {"FermerAll", TR("Close a&ll"), "", docs::command::FermerAllClick, false},
    separator,
    // A switch: its item carries a check mark.
    {"RouvrirSession", TR("Reo&pen the documents at the next start"), "", command::RouvrirSessionClick, false},
    separator,
    {"Quitter", TR("&Close"), "Ctrl+Shift+Alt+Q", command::QuitterClick, false},
};

constexpr MenuItemRow kEditMenu[] = {
    {"Annuler", TR("&Undo"), "Ctrl+Z", docs::command::AnnulerClick, false},
    {"Refaire", TR("&Redo"), "Ctrl+Shift+Z", docs::command::RefaireClick, false},
    separator,
    {"Rechercher", TR("&Search"), "Ctrl+F", docs::command::RechercherClick, false},
    separator,
    {"Couper", TR("Cu&t"), "Ctrl+X", docs::command::CouperClick, false},
    {"Copier", TR("&Copy"), "Ctrl+C", docs::command::CopierClick, false},
    {"Coller", TR("&Paste"), "Ctrl+V", docs::command::CollerClick, false},
    {"Supprimer", TR("&Delete"), "Del", docs::command::SupprimerClick, false},
    separator,
    {"SelectAll", TR("Select &all"), "Ctrl+A", docs::command::SelectAllClick, false},
    // Daily editing: repeating the last search, replacing, finding in every document, going to a line and
    // moving between documents from the keyboard.
    separator,
    {"FindNext", TR("Find &next"), "F3", editing::command::FindNextClick, false},
    {"FindPrevious", TR("Find pre&vious"), "Shift+F3", editing::command::FindPreviousClick, false},
    {"Replace", TR("Rep&lace"), "Ctrl+Shift+H", editing::command::ReplaceClick, false},
    {"FindInDocuments", TR("F&ind in all documents"), "Ctrl+Shift+F", editing::command::FindInDocumentsClick, false},
    {"GoToLine", TR("G&o to line"), "Ctrl+Alt+G", editing::command::GoToLineClick, false},
    separator,
    {"NextDocument", TR("Ne&xt document"), "Ctrl+PgDown; Ctrl+Tab", editing::command::NextDocumentClick, false},
    {"PreviousDocument", TR("Previous docu&ment"), "Ctrl+PgUp; Ctrl+Shift+Tab", editing::command::PreviousDocumentClick,
     false},
    separator,
    {"BaliseAssociee", TR("&Go to matching tag"), "Ctrl+Shift+K", command::BaliseAssocieeClick, false},
    {"ContenuElement", TR("Select &element content"), "Ctrl+Shift+E", command::ContenuElementClick, false},
    {"CompleterIci", TR("Complete &here"), "Ctrl+Shift+Space", command::CompleterIciClick, false},
};

// The first four and the word wrap and show items are switches: their items carry a check mark.
constexpr MenuItemRow kViewMenu[] = {
    {"FermerBalises", TR("&Close tags automatically"), "", command::FermerBalisesClick, false},
    {"SurlignerBalises", TR("&Highlight matching tags"), "", command::SurlignerBalisesClick, false},
    {"MargePliage", TR("Fold &margin"), "", command::MargePliageClick, false},
    {"CompletionAuto", TR("Complete &automatically"), "", command::CompletionAutoClick, false},
    separator,
    {"PlierTout", TR("&Fold all"), "Ctrl+Alt+F", command::PlierToutClick, false},
    {"DeplierTout", TR("&Unfold all"), "Ctrl+Alt+U", command::DeplierToutClick, false},
    // Zoom and the display switches apply to every document and are kept between runs.
    separator,
    {"ZoomAvant", TR("&Zoom in"), "Ctrl++; Ctrl+=", command::ZoomAvantClick, false},
    {"ZoomArriere", TR("Zoom &out"), "Ctrl+-", command::ZoomArriereClick, false},
    {"ZoomNormal", TR("&Normal size"), "Ctrl+0", command::ZoomNormalClick, false},
    separator,
    {"RetourLigne", TR("&Word wrap"), "", command::RetourLigneClick, false},
    {"MontrerEspaces", TR("Show white &space"), "", command::MontrerEspacesClick, false},
    {"MontrerFinsLigne", TR("Show line &breaks"), "", command::MontrerFinsLigneClick, false},
    separator,
    // From a button, a tab or the palette, the keyboard goes back to the document.
    {"RetourTexte", TR("Back to the &text"), "Esc", command::RetourTexteClick, false},
    separator,
    {"ApercuNavigateur", TR("&Preview in the web browser"), "F12", command::ApercuNavigateurClick, false},
};

constexpr MenuItemRow kCommonMenu[] = {
    {"Titreh1", TR("&Title <h1>"), "Ctrl+H", snippets::command::Titreh1Click, false},
    {"Textep", TR("Te&xt <p>"), "Ctrl+P", snippets::command::TextepClick, false},
    separator,
    {"br", TR("&Line break <br>"), "Ctrl+B", snippets::command::brClick, false},
    separator,
    {"Gras", TR("&Bold"), "Ctrl+G", snippets::command::GrasClick, false},
    {"Italic", TR("&Italic"), "Ctrl+I", snippets::command::ItalicClick, false},
    {"Souligner", TR("&Underline"), "Ctrl+U", snippets::command::SoulignerClick, false},
    {"Strong", TR("&Strong"), "Ctrl+Shift+G", snippets::command::StrongClick, false},
    separator,
    {"AlignG", TR("Le&ft alignment"), "Ctrl+L", snippets::command::AlignGClick, false},
    {"AlignC", TR("&Centered Alignment"), "Ctrl+E", snippets::command::AlignCClick, false},
    {"AlignD", TR("&Right alignment"), "Ctrl+R", snippets::command::AlignDClick, false},
    {"AlignJ", TR("&Justified alignment"), "Ctrl+J", snippets::command::AlignJClick, false},
};

constexpr MenuItemRow kToolsMenu[] = {
    {"MenuOpenWin", TR("&Open charset=windows-1252"), "", charsets::command::MenuOpenWinClick, false},
    {"MenuOpenIso1", TR("Open charset=iso-8859-&1"), "", charsets::command::MenuOpenIso1Click, false},
    {"MenuOpenIso15", TR("Open charset=iso-8859-1&5"), "", charsets::command::MenuOpenIso15Click, false},
    separator,
    {"ConverstionCharsetWin", TR("&Windows-1252-utf-8 charset conversion"), "",
     charsets::command::ConverstionCharsetWinClick, false},
    {"ConverstionCharsetIso1", TR("&Iso-8859-1-utf-8 charset conversion"), "",
     charsets::command::ConverstionCharsetIso1Click, false},
    {"ConverstionCharsetIso15", TR("Iso-8859-15-utf-8 &charset conversion"), "",
     charsets::command::ConverstionCharsetIso15Click, false},
};

constexpr MenuItemRow kHelpMenu[] = {
    // Help must open from anywhere, also while a dialog or a document editor has the focus.
    {"Aide", TR("&Help"), "F1", command::AideClick, true},
    separator,
    {"Apropos", TR("&About"), "", command::AproposClick, false},
};

constexpr MenuEntry kMenus[] = {
    {"Fichier", TR("&File"), kFileMenu},   {"Edition", TR("&Edition"), kEditMenu},
    {"Affichage", TR("&View"), kViewMenu}, {"Commun", TR("&Common"), kCommonMenu},
    {"Outils", TR("&Tools"), kToolsMenu},  {"AideMenu", TR("&Help"), kHelpMenu},
};

// Shared outline of the "new document" pictures: a page with a folded corner.
#define PAGE "p 2 1 10 1 14 5 14 15 2 15;"

constexpr PictureRow kPictures[] = {
    {0, "Left alignment", "format-justify-left", "c 333333; f 1 3 14 1; f 1 6 9 1; f 1 9 14 1; f 1 12 9 1"},
    {1, "Center alignment", "format-justify-center", "c 333333; f 1 3 14 1; f 4 6 8 1; f 1 9 14 1; f 4 12 8 1"},
    {2, "Right alignment", "format-justify-right", "c 333333; f 1 3 14 1; f 6 6 9 1; f 1 9 14 1; f 6 12 9 1"},
    {3, "Justified alignment", "format-justify-fill", "c 333333; f 1 3 14 1; f 1 6 14 1; f 1 9 14 1; f 1 12 14 1"},
    {4, "Comment", "edit-comment", "c 3c7dc4; p 1 2 15 2 15 11 7 11 4 14 4 11 1 11; c ffffff; f 3 5 10 1; f 3 8 7 1"},
    {5, "Insert an image", "insert-image image-x-generic",
     "c 555555; r 1.5 2.5 13 11; c 6aa84f; p 2 13 6 8 9 11 11 9 14 13; c f1c232; O 10 4 3 3"},
    {6, "Hyperlink", "insert-link", "c 3c7dc4; w 1.5; o 1.5 5.5 7 5; o 7.5 5.5 7 5"},
    {7, "Horizontal line", "insert-horizontal-rule", "c 999999; f 1 3 14 1; f 1 12 14 1; c 333333; f 1 7 14 2"},
    {8, "Table", "insert-table",
     "c 333333; r 1.5 2.5 13 11; l 1.5 6 14.5 6; l 1.5 10 14.5 10; l 6 2.5 6 13.5; l 10.5 2.5 10.5 13.5"},
    {9, "Unordered list", "format-list-unordered",
     "c 333333; O 1 2 3 3; O 1 7 3 3; O 1 12 3 3; f 6 3 9 1; f 6 8 9 1; f 6 13 9 1"},
    {10, "Ordered list", "format-list-ordered",
     "c 333333; t 0 0 6 6 6 1; t 0 5 6 6 6 2; t 0 10 6 6 6 3; f 6 3 9 1; f 6 8 9 1; f 6 13 9 1"},
    {11, "Call a CSS stylesheet", "text-css", "c 264de4; f 1 1 14 14; c ffffff; t 1 1 14 14 6 CSS"},
    {12, "Video player", "video-x-generic media-playback-start", "c 333333; f 1 3 14 10; c ffffff; p 6 5 11 8 6 11"},
    {13, "Image in the center", "align-horizontal-center", "c 999999; f 1 2 14 1; f 1 14 14 1; c 6aa84f; f 5 5 6 6"},
    {14, "Image on the right", "align-horizontal-right",
     "c 999999; f 1 2 14 1; f 1 6 7 1; f 1 10 7 1; f 1 14 14 1; c 6aa84f; f 9 5 6 6"},
    {15, "Image on the left", "align-horizontal-left",
     "c 999999; f 1 2 14 1; f 8 6 7 1; f 8 10 7 1; f 1 14 14 1; c 6aa84f; f 1 5 6 6"},
    {16, "Scrolling menu", "application-menu open-menu",
     "c 333333; r 1.5 1.5 13 4; p 10 3 13 3 11.5 4.5; c 3c7dc4; f 2 7 12 8; c ffffff; f 3 9 8 1; f 3 12 8 1"},
    {17, "Print", "document-print",
     "c 555555; f 4 1 8 4; c 333333; f 1 5 14 6; c ffffff; f 4 9 8 6; c 333333; f 5 11 6 1; f 5 13 6 1"},
    {18, "Dialog window", "dialog-information window-new",
     "c 3c7dc4; f 1 2 14 3; c 333333; r 1.5 2.5 13 11; c ffffff; f 2 5 12 8; c 333333; f 6 10 4 2"},
    // No icon theme names a drop cap: always the program's own picture.
    {19, "Drop cap", "",
     "c 333333; t 0 0 9 11 11 A; c 999999; f 9 2 6 1; f 9 5 6 1; f 9 8 6 1; f 1 11 14 1; f 1 14 14 1"},
    {20, "New HTML file", "text-html", "c e34c26;" PAGE "c ffffff; t 2 5 12 9 5 HTML"},
    {21, "New CSS file", "text-css", "c 264de4;" PAGE "c ffffff; t 2 5 12 9 6 CSS"},
    {22, "Open", "document-open", "c d8a93b; p 1 3 6 3 7 5 15 5 15 14 1 14; c f1c232; p 1 14 3 7 16 7 14 14"},
    {23, "Save", "document-save", "c 3c7dc4; f 1 1 14 14; c ffffff; f 4 1 8 5; f 3 9 10 6; c 3c7dc4; f 9 2 2 3"},
    {24, "Close active tab", "tab-close document-close window-close", "c c62828; w 2; l 4 4 12 12; l 12 4 4 12"},
    {25, "New XHTML file", "application-xhtml+xml", "c 7a3e9d;" PAGE "c ffffff; t 1 5 14 9 4 XHTML"},
    {26, "New XML file", "text-xml application-xml", "c 2e7d32;" PAGE "c ffffff; t 2 5 12 9 5 XML"},
    {27, "Checkbox", "checkbox", "c 333333; r 2.5 2.5 11 11; w 2; l 5 8 7 10.5; l 7 10.5 11.5 5"},
    // Themes name a radio receiver "radio", not a radio button: always the program's own picture.
    {28, "Radio button", "", "c 333333; o 2.5 2.5 11 11; O 5.5 5.5 5 5"},
    {29, "Multiple-selection box", "view-list-details",
     "c 333333; r 1.5 1.5 13 13; c 3c7dc4; f 2 3 12 3; f 2 10 12 3; c 999999; f 3 7 9 1"},
    // No theme has a plain drop-down list picture: always the program's own.
    {30, "Drop-down list", "", "c 333333; r 1.5 4.5 13 7; p 9 7 13 7 11 9.5; f 3 7.5 4 1"},
    {31, "Text box", "text-field insert-text", "c 333333; r 1.5 4.5 13 7; f 4 6 1 4"},
    // A password box drawn as such reads better than the themes' lock dialog shrunk to 16 pixels.
    {32, "Password", "", "c 333333; r 1.5 4.5 13 7; O 3 7 2 2; O 6 7 2 2; O 9 7 2 2"},
    {33, "Text area", "insert-text-frame", "c 333333; r 1.5 1.5 13 13; c 999999; f 3 4 10 1; f 3 7 10 1; f 3 10 6 1"},
    {34, "Button", "insert-button", "c dddddd; f 1 4 14 8; c 333333; r 1.5 4.5 13 7; t 1 4 14 8 5 OK"},
    {35, "Reset button", "edit-reset edit-clear", "c 2e7d32; w 2; a 3 3 10 10 90 270; p 7 0 11 3 7 6"},
    {36, "Submit button", "document-send mail-send", "c 2e7d32; p 1 7 10 7 10 3 15 8 10 13 10 9 1 9"},
    {37, "Select a file", "document-open-folder folder-open",
     "c d8a93b; p 1 3 6 3 7 5 15 5 15 14 1 14; c ffffff; f 4 10 2 2; f 7 10 2 2; f 10 10 2 2"},
    {38, "Clock", "clock chronometer appointment-soon preferences-system-time",
     "c ffffff; O 1 1 14 14; c 333333; w 1.2; o 1.5 1.5 13 13; l 8 8 8 4; l 8 8 11 9"},
    {39, "Search", "edit-find", "c 333333; w 2; o 2 2 8 8; l 9 9 14 14"},
    {40, "Undo", "edit-undo", "c 3c7dc4; w 2; a 4 5 10 8 90 -180; l 5 5 9 5; p 1 5 6 1.5 6 8.5"},
    {41, "Redo", "edit-redo", "c 3c7dc4; w 2; a 2 5 10 8 90 180; l 7 5 11 5; p 15 5 10 1.5 10 8.5"},
    {42, "Color", "color-picker color-select format-fill-color",
     "c e53935; f 1 1 7 7; c 43a047; f 8 1 7 7; c 1e88e5; f 1 8 7 7; c fdd835; f 8 8 7 7"},
    {43, "Save All", "document-save-all",
     "c 7fa7d9; f 4 0 11 11; c 3c7dc4; f 1 4 11 11; c ffffff; f 3 4 7 4; f 3 10 7 5"},
    {44, "New JavaScript file", "application-javascript text-javascript text-x-javascript",
     "c f0db4f;" PAGE "c 323330; t 2 5 12 9 6 JS"},
    {45, "Preview in the web browser", "internet-web-browser web-browser applications-internet",
     "c 3c7dc4; O 1 1 14 14; c ffffff; w 1; o 3.5 1.5 9 13; l 1.5 8 14.5 8; l 8 1.5 8 14.5; l 2.5 4.5 13.5 4.5; "
     "l 2.5 11.5 13.5 11.5"},
};

#undef PAGE

// The empty window's welcome view: one click to start a document or open one.
constexpr WelcomeRow kWelcome[] = {
    {"WelcomeNewHtml", TR("New HTML"), 20, docs::command::NouveauHTMLClick},
    {"WelcomeNewCss", TR("New CSS"), 21, docs::command::NouveauCSSClick},
    {"WelcomeOpen", TR("Open"), 22, docs::command::OuvrirHCClick},
};

#undef TR

}  // namespace

std::span<const ButtonRow> fileCommandButtons()
{
    return kFileButtons;
}
std::span<const CommandTab> commandTabs()
{
    return kTabs;
}
std::span<const MenuEntry> menus()
{
    return kMenus;
}
std::span<const PictureRow> pictures()
{
    return kPictures;
}
std::span<const AccessibleNote> accessibleNotes()
{
    return kAccessibleNotes;
}

std::span<const WelcomeRow> welcomeButtons()
{
    return kWelcome;
}

std::vector<shell::CommandId> tableCommands()
{
    std::vector<shell::CommandId> commands;
    for (const WelcomeRow &row : kWelcome)
        commands.push_back(row.command);
    for (const ButtonRow &button : kFileButtons)
        commands.push_back(button.command);
    for (const CommandTab &tab : kTabs) {
        for (const ButtonRow &button : tab.buttons)
            commands.push_back(button.command);
    }
    for (const MenuEntry &menu : kMenus) {
        for (const MenuItemRow &item : menu.items) {
            if (item.name)
                commands.push_back(item.command);
        }
    }
    return commands;
}

}  // namespace qf::app
