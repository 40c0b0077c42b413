#include "WindowTables.h"

#include <QtGlobal>

namespace qf::app {
namespace {

using K = ButtonKind;
using S = CaptionStyle;
using N = HintNote;

// A 30 x 30 picture button of the file-command panel.
constexpr ButtonSpec file(const char *name, int left, int top, const char *hint, int picture,
                          const char *handler) {
    return {name, K::Picture, left, top, 30, 30, "", S::Normal, hint, N::None, picture, handler};
}

// A button of a command tab sheet: always 30 high, 8 pixels below the sheet's top.
constexpr ButtonSpec tab(const char *name, K kind, int left, int width, const char *caption, S style,
                         const char *hint, N note, int picture, const char *handler) {
    return {name, kind, left, kTabButtonTop, width, kTabButtonHeight, caption, style, hint, note, picture,
            handler};
}

constexpr int none = kNoPicture;

// QT_TRANSLATE_NOOP marks the texts for lupdate; they are translated where they are shown.
#define TR(text) QT_TRANSLATE_NOOP("TForm1", text)

constexpr ButtonSpec kFileButtons[] = {
    file("btnNouveauHtml", 9, 8, TR("New HTML file"), 20, "btnNouveauHtmlClick"),
    file("btnNouveauXHtml", 42, 8, TR("New XHTML file"), 25, "btnNouveauXHtmlClick"),
    file("btnNouveauCss", 72, 8, TR("New CSS file"), 21, "btnNouveauCssClick"),
    file("btnNouveauXml", 104, 8, TR("New XML file"), 26, "btnNouveauXmlClick"),
    file("btnJS", 136, 8, TR("New JavaScript file"), 44, "btnJSClick"),
    file("btnOuvrir", 10, 40, TR("Open"), 22, "btnOuvrirClick"),
    file("btnSave", 42, 40, TR("Save current file"), 23, "btnSaveClick"),
    file("btnSaveAll", 72, 40, TR("Save All"), 43, "btnSaveAllClick"),
    file("btnFermer", 104, 40, TR("Close active tab"), 24, "btnFermerClick"),
    file("btnUndo", 10, 72, TR("Undo"), 40, "btnUndoClick"),
    file("btnRedo", 41, 72, TR("Redo"), 41, "btnRedoClick"),
    file("btnRechercher", 72, 72, TR("Search"), 39, "btnRechercherClick"),
};

constexpr ButtonSpec kCommon[] = {
    tab("btnH1", K::Push, 0, 74, TR("Title"), S::Normal, TR("Title <h>"), N::None, none, "btnH1Click"),
    tab("btnTexte", K::Push, 80, 75, TR("Text"), S::Normal, TR("Text <p>"), N::None, none, "btnTexteClick"),
    tab("btnBr", K::Push, 160, 32, TR("Br"), S::Normal, TR("Line break"), N::None, none, "btnBrClick"),
    tab("btnGras", K::Push, 200, 35, TR("G"), S::Bold, TR("Bold"), N::None, none, "btnGrasClick"),
    tab("btnItalic", K::Push, 232, 35, TR("I"), S::Italic, TR("Italic"), N::None, none, "btnItalicClick"),
    tab("btnSurlign", K::Push, 264, 32, TR("S"), S::Underline, TR("Underline"), N::None, none,
        "btnSurlignClick"),
    tab("btnStrong", K::Picture, 304, 59, TR("Strong"), S::Normal, TR("Highlighting"), N::None, none,
        "btnStrongClick"),
    tab("BitBtn1", K::Picture, 368, 30, "", S::Normal, TR("Left alignment"), N::None, 0, "BitBtn1Click"),
    tab("BitBtn2", K::Picture, 400, 30, "", S::Normal, TR("Center Alignment"), N::None, 1, "BitBtn2Click"),
    tab("BitBtn3", K::Picture, 432, 30, "", S::Normal, TR("Right alignment"), N::None, 2, "BitBtn3Click"),
    tab("BitBtn4", K::Picture, 464, 30, "", S::Normal, TR("Justified alignment"), N::None, 3, "BitBtn4Click"),
    tab("btnColor", K::Picture, 504, 30, "", S::Normal, TR("Color"), N::None, 42, "btnColorClick"),
    tab("btnCom", K::Picture, 544, 30, "", S::Normal, TR("Comment"), N::None, 4, "btnComClick"),
};

constexpr ButtonSpec kSpecialized[] = {
    tab("btnImage", K::Picture, 0, 30, "", S::Normal, TR("Insert an image"), N::None, 5, "btnImageClick"),
    tab("btnGaucheHtml", K::Picture, 40, 30, "", S::Normal, TR("HTML tag to insert an image on the left"),
        N::NeedsCssTab, 15, "btnGaucheHtmlClick"),
    tab("btnCentreHtml", K::Picture, 72, 30, "", S::Normal, TR("HTML tag to insert an image in the center"),
        N::NeedsCssTab, 13, "btnCentreHtmlClick"),
    tab("btnDroitHtml", K::Picture, 104, 30, "", S::Normal, TR("HTML tag to insert an image on the right"),
        N::NeedsCssTab, 13, "btnDroitHtmlClick"),
    tab("btnVideo", K::Picture, 144, 30, "", S::Normal, TR("Insert a video player"), N::None, 12,
        "btnVideoClick"),
    tab("btnLien", K::Picture, 176, 30, "", S::Normal, TR("Hyperlink"), N::None, 6, "btnLienClick"),
    tab("btnLigne", K::Picture, 208, 30, "", S::Normal, TR("Horizontal line"), N::None, 7, "btnLigneClick"),
    tab("btnEnteteHTML", K::Picture, 248, 76, TR("Header"), S::Normal, TR("HTML tag to insert a header"),
        N::NeedsCssTab, none, "btnEnteteHTMLClick"),
    tab("btnFooterHTML", K::Picture, 328, 91, TR("Footer"), S::Normal, TR("HTML tag to insert a footer"),
        N::NeedsCssTab, none, "btnFooterHTMLClick"),
    tab("btnLateralHTML", K::Picture, 432, 91, TR("Side menu"), S::Normal, TR("HTML tag to insert a side menu"),
        N::NeedsCssTab, none, "btnLateralHTMLClick"),
    tab("btnLettrineHTML", K::Picture, 544, 30, "", S::Normal, TR("HTML tag to insert a drop cap"),
        N::NeedsCssTab, 19, "btnLettrineHTMLClick"),
    tab("btnMenuDeroulant", K::Picture, 584, 30, "", S::Normal, TR("Scrolling menu"), N::None, 16,
        "btnMenuDeroulantClick"),
    tab("btnPrint", K::Picture, 616, 30, "", S::Normal, TR("Print"), N::None, 17, "btnPrintClick"),
    tab("btnPopUp", K::Picture, 648, 30, "", S::Normal, TR("Dialog window"), N::None, 18, "btnPopUpClick"),
};

constexpr ButtonSpec kTablesAndLists[] = {
    tab("btnTableau", K::Picture, 0, 30, "", S::Normal, TR("Table"), N::None, 8, "btnTableauClick"),
    tab("btnList2", K::Picture, 32, 30, "", S::Normal, TR("Ordered list"), N::None, 10, "btnList2Click"),
    tab("btnList", K::Picture, 64, 30, "", S::Normal, TR("Unordered list"), N::None, 9, "btnListClick"),
};

constexpr ButtonSpec kForm[] = {
    tab("btnCheckbox", K::Picture, 0, 30, "", S::Normal, TR("Insert a checkbox"), N::None, 27,
        "btnCheckboxClick"),
    tab("btnRadio", K::Picture, 32, 30, "", S::Normal, TR("Insert a radio button"), N::None, 28,
        "btnRadioClick"),
    tab("btnBox", K::Picture, 64, 30, "", S::Normal, TR("Insert a box"), N::None, 29, "btnBoxClick"),
    tab("btnMenuDeroul", K::Picture, 96, 30, "", S::Normal, TR("Insert drop-down menu"), N::None, 30,
        "btnMenuDeroulClick"),
    tab("btnBoiteTexte", K::Picture, 128, 30, "", S::Normal, TR("Insert a text box"), N::None, 31,
        "btnBoiteTexteClick"),
    tab("btnPassword", K::Picture, 160, 30, "", S::Normal, TR("Insert a password"), N::None, 32,
        "btnPasswordClick"),
    tab("btnTextArea", K::Picture, 192, 30, "", S::Normal, TR("Insert a text box"), N::None, 33,
        "btnTextAreaClick"),
    tab("btnBouton", K::Picture, 224, 30, "", S::Normal, TR("Insert a button"), N::None, 34, "btnBoutonClick"),
    tab("btnRecommencer", K::Picture, 256, 30, "", S::Normal, TR("Insert button to start again"), N::None, 35,
        "btnRecommencerClick"),
    tab("btnSoumettre", K::Picture, 288, 30, "", S::Normal, TR("Insert button to submit"), N::None, 36,
        "btnSoumettreClick"),
    tab("btnFichier", K::Picture, 320, 30, "", S::Normal, TR("Insert a button to select a file"), N::None, 37,
        "btnFichierClick"),
};

constexpr ButtonSpec kCss[] = {
    tab("btnCSS", K::Picture, 0, 30, "", S::Normal, TR("Call a CSS stylesheet"), N::None, 11, "btnCSSClick"),
    tab("btnComCss", K::Picture, 32, 30, "", S::Normal, TR("Comment"), N::None, 4, "btnComCssClick"),
    tab("btnEnteteCSS", K::Picture, 72, 75, TR("Header"), S::Normal, TR("CSS tag to insert a header"),
        N::NeedsHtmlTab, none, "btnEnteteCSSClick"),
    tab("btnFooterCSS", K::Picture, 152, 99, TR("Footer"), S::Normal, TR("CSS tag to insert a footer"),
        N::NeedsHtmlTab, none, "btnFooterCSSClick"),
    tab("btnFondCss", K::Picture, 256, 88, TR("Background"), S::Normal, TR("CSS tag to insert a background image"),
        N::None, none, "btnFondCssClick"),
    tab("btnLateralCss", K::Picture, 352, 99, TR("Side menu"), S::Normal, TR("CSS tag to insert a side menu"),
        N::NeedsHtmlTab, none, "btnLateralCssClick"),
    tab("btnTitreCSS", K::Picture, 456, 75, TR("Title"), S::Normal, TR("CSS tag to adjust the title"), N::None,
        none, "btnTitreCSSClick"),
    tab("btnTexteCSS", K::Picture, 536, 75, TR("Text"), S::Normal, TR("CSS tag to adjust the text"), N::None,
        none, "btnTexteCSSClick"),
    tab("btnLettrineCSS", K::Picture, 616, 30, "", S::Normal, TR("CSS tag to insert a drop cap"),
        N::NeedsHtmlTab, 19, "btnLettrineCSSClick"),
    tab("GrasCSS", K::Picture, 648, 30, TR("G"), S::Bold, TR("Bold CSS tag"), N::None, none, "GrasCSSClick"),
    tab("ItalicCSS", K::Picture, 680, 30, TR("I"), S::Italic, TR("CSS Italic Tag"), N::None, none,
        "ItalicCSSClick"),
    tab("SoulignCSS", K::Picture, 712, 30, TR("S"), S::Underline, TR("CSS Underline tag"), N::None, none,
        "SoulignCSSClick"),
    tab("BarreCSS", K::Picture, 744, 30, TR("B"), S::Normal, TR("CSS strikethrough text tag"), N::None, none,
        "BarreCSSClick"),
    tab("LignDessCSS", K::Picture, 776, 30, TR("S"), S::Normal, TR("Line CSS tag above text"), N::None, none,
        "LignDessCSSClick"),
    tab("btnGaucheCss", K::Picture, 816, 30, "", S::Normal, TR("CSS tag to insert an image on the left"),
        N::NeedsHtmlTab, 15, "btnGaucheCssClick"),
    tab("btnCentreCss", K::Picture, 848, 30, "", S::Normal, TR("CSS tag to insert an image in the center"),
        N::NeedsHtmlTab, 13, "btnCentreCssClick"),
    tab("btnDroitCss", K::Picture, 880, 30, "", S::Normal, TR("CSS tag to insert an image on the right"),
        N::NeedsHtmlTab, 14, "btnDroitCssClick"),
};

constexpr CommandTabSpec kTabs[] = {
    {"TabSheet1", TR("Common"), kCommon},
    {"TabSheet2", TR("Specialized"), kSpecialized},
    {"TabSheet3", TR("Tables and lists"), kTablesAndLists},
    {"TabSheet5", TR("Form"), kForm},
    {"TabSheet4", TR("CSS"), kCss},
};

constexpr MenuItemSpec separator{nullptr, nullptr, nullptr, nullptr, false};

constexpr MenuItemSpec kFileMenu[] = {
    {"NouveauHTML", TR("New HTML"), "Ctrl+N", "NouveauHTMLClick", false},
    {"NouveauXHTML", TR("New XHTML"), "Ctrl+Shift+X", "NouveauXHTMLClick", false},
    {"NouveauCSS", TR("New CSS"), "Ctrl+Shift+N", "NouveauCSSClick", false},
    {"NouceauXML", TR("New XML"), "Ctrl+Shift+M", "NouceauXMLClick", false},
    {"MenuItem2", TR("New JavaScript"), "Ctrl+Shift+J", "MenuItem2Click", false},
    separator,
    {"OuvrirHC", TR("Open"), "Ctrl+O", "OuvrirHCClick", false},
    separator,
    {"Enregistrer", TR("Save"), "Ctrl+S", "EnregistrerClick", false},
    {"MenuItem1", TR("Save All"), "Ctrl+Shift+S", "MenuItem1Click", false},
    separator,
    {"Fermer", TR("Close active tab"), "Ctrl+Shift+Q", "FermerClick", false},
    {"FermerAll", TR("Close all"), "", "FermerAllClick", false},
    separator,
    {"Quitter", TR("Close"), "Ctrl+Shift+Alt+Q", "QuitterClick", false},
};

constexpr MenuItemSpec kEditMenu[] = {
    {"Annuler", TR("Undo"), "Ctrl+Z", "AnnulerClick", false},
    {"Refaire", TR("Redo"), "Ctrl+Shift+Z", "RefaireClick", false},
    separator,
    {"Rechercher", TR("Search"), "Ctrl+F", "RechercherClick", false},
    separator,
    {"Couper", TR("Cut"), "Ctrl+X", "CouperClick", false},
    {"Copier", TR("Copy"), "Ctrl+C", "CopierClick", false},
    {"Coller", TR("Paste"), "Ctrl+V", "CollerClick", false},
    {"Supprimer", TR("Delete"), "Del", "SupprimerClick", false},
    separator,
    {"SelectAll", TR("Select all"), "Ctrl+A", "SelectAllClick", false},
};

constexpr MenuItemSpec kCommonMenu[] = {
    {"Titreh1", TR("Title <h1>"), "Ctrl+H", "Titreh1Click", false},
    {"Textep", TR("Text <p>"), "Ctrl+P", "TextepClick", false},
    separator,
    {"br", TR("Line break <br>"), "Ctrl+B", "brClick", false},
    separator,
    {"Gras", TR("Bold"), "Ctrl+G", "GrasClick", false},
    {"Italic", TR("Italic"), "Ctrl+I", "ItalicClick", false},
    {"Souligner", TR("Underline"), "Ctrl+U", "SoulignerClick", false},
    {"Strong", TR("Strong"), "Ctrl+Shift+G", "StrongClick", false},
    separator,
    {"AlignG", TR("Left alignment"), "Ctrl+L", "AlignGClick", false},
    {"AlignC", TR("Centered Alignment"), "Ctrl+E", "AlignCClick", false},
    {"AlignD", TR("Right alignment"), "Ctrl+R", "AlignDClick", false},
    {"AlignJ", TR("Justified alignment"), "Ctrl+J", "AlignJClick", false},
};

constexpr MenuItemSpec kToolsMenu[] = {
    {"MenuOpenWin", TR("Open charset=windows-1252"), "", "MenuOpenWinClick", false},
    {"MenuOpenIso1", TR("Open charset=iso-8859-1"), "", "MenuOpenIso1Click", false},
    {"MenuOpenIso15", TR("Open charset=iso-8859-15"), "", "MenuOpenIso15Click", false},
    separator,
    {"ConverstionCharsetWin", TR("Windows-1252-utf-8 charset conversion"), "", "ConverstionCharsetWinClick",
     false},
    {"ConverstionCharsetIso1", TR("Iso-8859-1-utf-8 charset conversion"), "", "ConverstionCharsetIso1Click",
     false},
    {"ConverstionCharsetIso15", TR("Iso-8859-15-utf-8 charset conversion"), "", "ConverstionCharsetIso15Click",
     false},
};

constexpr MenuItemSpec kHelpMenu[] = {
    // Help must open from anywhere, also while a dialog or a document editor has the focus.
    {"Aide", TR("Help"), "F1", "AideClick", true},
    separator,
    {"Apropos", TR("About"), "", "AproposClick", false},
};

constexpr MenuSpec kMenus[] = {
    {"Fichier", TR("File"), kFileMenu},
    {"Edition", TR("Edition"), kEditMenu},
    {"Commun", TR("Common"), kCommonMenu},
    {"Outils", TR("Tools"), kToolsMenu},
    {"AideMenu", TR("Help"), kHelpMenu},
};

// Shared outline of the "new document" pictures: a page with a folded corner.
#define PAGE "p 2 1 10 1 14 5 14 15 2 15;"

constexpr PictureSpec kPictures[] = {
    {0, "Left alignment", "format-justify-left", "c 333333; f 1 3 14 1; f 1 6 9 1; f 1 9 14 1; f 1 12 9 1"},
    {1, "Center alignment", "format-justify-center", "c 333333; f 1 3 14 1; f 4 6 8 1; f 1 9 14 1; f 4 12 8 1"},
    {2, "Right alignment", "format-justify-right", "c 333333; f 1 3 14 1; f 6 6 9 1; f 1 9 14 1; f 6 12 9 1"},
    {3, "Justified alignment", "format-justify-fill",
     "c 333333; f 1 3 14 1; f 1 6 14 1; f 1 9 14 1; f 1 12 14 1"},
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
    {13, "Image in the center", "align-horizontal-center",
     "c 999999; f 1 2 14 1; f 1 14 14 1; c 6aa84f; f 5 5 6 6"},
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
    {22, "Open", "document-open",
     "c d8a93b; p 1 3 6 3 7 5 15 5 15 14 1 14; c f1c232; p 1 14 3 7 16 7 14 14"},
    {23, "Save", "document-save",
     "c 3c7dc4; f 1 1 14 14; c ffffff; f 4 1 8 5; f 3 9 10 6; c 3c7dc4; f 9 2 2 3"},
    {24, "Close active tab", "tab-close document-close window-close",
     "c c62828; w 2; l 4 4 12 12; l 12 4 4 12"},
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
    {33, "Text area", "insert-text-frame",
     "c 333333; r 1.5 1.5 13 13; c 999999; f 3 4 10 1; f 3 7 10 1; f 3 10 6 1"},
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
};

#undef PAGE
#undef TR

}  // namespace

std::span<const ButtonSpec> fileCommandButtons() { return kFileButtons; }
std::span<const CommandTabSpec> commandTabs() { return kTabs; }
std::span<const MenuSpec> menus() { return kMenus; }
std::span<const PictureSpec> pictures() { return kPictures; }

}  // namespace qf::app
