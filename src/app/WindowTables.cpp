#include "WindowTables.h"

#include "AppCommandIds.h"
#include "ViewCommandIds.h"
#include "documents/core/DocumentCommandIds.h"

#include <QtGlobal>

namespace qf::app {
namespace {

// QT_TRANSLATE_NOOP marks the texts for lupdate; they are translated where they are shown.
#define TR(text) QT_TRANSLATE_NOOP("TForm1", text)

// The menus of the bar and the groups each is made of, in order; a line separates two groups. Every
// module puts its items in these groups (WindowComposition.h).
constexpr const char *kFileGroups[] = {"file.new", "file.open", "file.save", "file.close", "file.session", "file.quit"};
constexpr const char *kEditGroups[] = {"edit.undo", "edit.search",    "edit.clipboard", "edit.select",
                                       "edit.find", "edit.documents", "edit.markup"};
constexpr const char *kViewGroups[] = {"view.markup",  "view.folding", "view.zoom",
                                       "view.display", "view.text",    "view.preview"};
constexpr const char *kCommonGroups[] = {"common.blocks", "common.break", "common.styles", "common.alignments"};
constexpr const char *kToolsGroups[] = {"tools.open", "tools.convert"};
constexpr const char *kHelpGroups[] = {"help.help", "help.about"};

constexpr MenuFrame kMenuFrames[] = {
    {"Fichier", TR("&File"), kFileGroups},   {"Edition", TR("&Edition"), kEditGroups},
    {"Affichage", TR("&View"), kViewGroups}, {"Commun", TR("&Common"), kCommonGroups},
    {"Outils", TR("&Tools"), kToolsGroups},  {"AideMenu", TR("&Help"), kHelpGroups},
};

// The window's own commands.
constexpr MenuItemRow kSession[] = {
    // A switch: its item carries a check mark.
    {"RouvrirSession", TR("Reo&pen the documents at the next start"), "", command::RouvrirSessionClick, false},
};
constexpr MenuItemRow kQuit[] = {
    {"Quitter", TR("&Close"), "Ctrl+Shift+Alt+Q", command::QuitterClick, false},
};
constexpr MenuItemRow kBackToText[] = {
    // From a button, a tab or the palette, the keyboard goes back to the document.
    {"RetourTexte", TR("Back to the &text"), "Esc", command::RetourTexteClick, false},
};
constexpr MenuItemRow kHelp[] = {
    // Help must open from anywhere, also while a dialog or a document editor has the focus.
    {"Aide", TR("&Help"), "F1", command::AideClick, true},
};
constexpr MenuItemRow kAbout[] = {
    {"Apropos", TR("&About"), "", command::AproposClick, false},
};
constexpr shell::MenuGroup kWindowMenuItems[] = {
    {"Fichier", "file.session", kSession}, {"Fichier", "file.quit", kQuit},    {"Affichage", "view.text", kBackToText},
    {"AideMenu", "help.help", kHelp},      {"AideMenu", "help.about", kAbout},
};
constexpr shell::ModuleControls kWindowControls{kWindowMenuItems, {}, {}, {}};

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
    {"WelcomeOpen", TR("Open"), 22, docs::command::open},
};

#undef TR

}  // namespace

std::span<const PictureRow> pictures()
{
    return kPictures;
}
std::span<const WelcomeRow> welcomeButtons()
{
    return kWelcome;
}

std::span<const MenuFrame> menuFrames()
{
    return kMenuFrames;
}

const shell::ModuleControls &windowControls()
{
    return kWindowControls;
}

}  // namespace qf::app
