/*
 * Describes the module's buttons and menu items as constant tables, which controls() hands out as
 * one object. Each row ties a control's name, text and position or shortcut to a command, so the
 * tables hold no behaviour of their own. A button and a menu item that do the same thing name the
 * same command, and differ only in the handler name they add.
 */
#include "documents/core/DocumentControls.h"

#include "documents/core/DocumentCommandIds.h"

#include <QtGlobal>

namespace qf::docs {
namespace {

using shell::ButtonRow;
using shell::MenuGroup;
using shell::MenuItemRow;

// A 30 x 30 picture button of the file-command panel.
constexpr ButtonRow file(const char *name, int left, int top, const char *hint, int picture, shell::CommandId command,
                         const char *handler = nullptr)
{
    // The two 30s are width and height: btnSave at left 42 ends at 72, exactly where btnSaveAll
    // begins.
    return {name,    left,    top,    30, 30, "", shell::CaptionStyle::Normal, hint, shell::HintNote::None,
            picture, command, handler};
}

// QT_TRANSLATE_NOOP marks the texts for lupdate; the window translates them where it shows them.
#define TR(text) QT_TRANSLATE_NOOP("TForm1", text)

// The first five rows pass no handler, since their command constants already carry the handler's
// name; the others run shared commands and must give theirs.
constexpr ButtonRow kFileButtons[] = {
    file("btnNouveauHtml", 9, 8, TR("New HTML file"), 20, command::btnNouveauHtmlClick),
    file("btnNouveauXHtml", 42, 8, TR("New XHTML file"), 25, command::btnNouveauXHtmlClick),
    file("btnNouveauCss", 72, 8, TR("New CSS file"), 21, command::btnNouveauCssClick),
    file("btnNouveauXml", 104, 8, TR("New XML file"), 26, command::btnNouveauXmlClick),
    file("btnJS", 136, 8, TR("New JavaScript file"), 44, command::btnJSClick),
    file("btnOuvrir", 10, 40, TR("Open"), 22, command::open, "btnOuvrirClick"),
    file("btnSave", 42, 40, TR("Save current file"), 23, command::save, "btnSaveClick"),
    file("btnSaveAll", 72, 40, TR("Save All"), 43, command::saveAll, "btnSaveAllClick"),
    file("btnFermer", 104, 40, TR("Close active tab"), 24, command::closeActive, "btnFermerClick"),
    file("btnUndo", 10, 72, TR("Undo"), 40, command::undo, "btnUndoClick"),
    file("btnRedo", 41, 72, TR("Redo"), 41, command::redo, "btnRedoClick"),
};

// These commands are separate from the New buttons' because the result differs: for XML, the menu
// puts the creation date before line index 2, a button before index 1.
constexpr MenuItemRow kNew[] = {
    {"NouveauHTML", TR("&New HTML"), "Ctrl+N", command::NouveauHTMLClick, false},
    {"NouveauXHTML", TR("New &XHTML"), "Ctrl+Shift+X", command::NouveauXHTMLClick, false},
    {"NouveauCSS", TR("N&ew CSS"), "Ctrl+Shift+N", command::NouveauCSSClick, false},
    {"NouceauXML", TR("New X&ML"), "Ctrl+Shift+M", command::NouceauXMLClick, false},
    {"MenuItem2", TR("New &JavaScript"), "Ctrl+Shift+J", command::MenuItem2Click, false},
};
constexpr MenuItemRow kOpen[] = {
    {"OuvrirHC", TR("&Open"), "Ctrl+O", command::open, false, "OuvrirHCClick"},
};
constexpr MenuItemRow kSave[] = {
    {"Enregistrer", TR("&Save"), "Ctrl+S", command::save, false, "EnregistrerClick"},
    {"MenuItem1", TR("Save &All"), "Ctrl+Shift+S", command::saveAll, false, "MenuItem1Click"},
};
constexpr MenuItemRow kClose[] = {
    {"Fermer", TR("Close active &tab"), "Ctrl+Shift+Q", command::closeActive, false, "FermerClick"},
    {"FermerAll", TR("Close a&ll"), "", command::closeAll, false, "FermerAllClick"},
};
// Both commands are also run by btnUndo and btnRedo in the panel.
constexpr MenuItemRow kUndo[] = {
    {"Annuler", TR("&Undo"), "Ctrl+Z", command::undo, false, "AnnulerClick"},
    {"Refaire", TR("&Redo"), "Ctrl+Shift+Z", command::redo, false, "RefaireClick"},
};
constexpr MenuItemRow kClipboard[] = {
    {"Couper", TR("Cu&t"), "Ctrl+X", command::cut, false, "CouperClick"},
    {"Copier", TR("&Copy"), "Ctrl+C", command::copy, false, "CopierClick"},
    {"Coller", TR("&Paste"), "Ctrl+V", command::paste, false, "CollerClick"},
    {"Supprimer", TR("&Delete"), "Del", command::deleteSelection, false, "SupprimerClick"},
};
constexpr MenuItemRow kSelect[] = {
    {"SelectAll", TR("Select &all"), "Ctrl+A", command::selectAll, false, "SelectAllClick"},
};

#undef TR

// The same menu name is repeated on several rows: four groups belong to "Fichier" and three to
// "Edition", each with its own identifier.
constexpr MenuGroup kMenuItems[] = {
    {"Fichier", "file.new", kNew},       {"Fichier", "file.open", kOpen}, {"Fichier", "file.save", kSave},
    {"Fichier", "file.close", kClose},   {"Edition", "edit.undo", kUndo}, {"Edition", "edit.clipboard", kClipboard},
    {"Edition", "edit.select", kSelect},
};

constexpr shell::PanelButtons kPanels[] = {{"Panel3", kFileButtons}};

constexpr shell::ModuleControls kControls{kMenuItems, kPanels, {}, {}};

}  // namespace

// The tables are compile-time constants with static storage, so the reference stays valid for the
// whole run.
const shell::ModuleControls &controls()
{
    return kControls;
}

}  // namespace qf::docs
