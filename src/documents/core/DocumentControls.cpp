#include "documents/core/DocumentControls.h"

#include "documents/core/DocumentCommandIds.h"

#include <QtGlobal>

namespace qf::docs {
namespace {

using shell::ButtonRow;
using shell::MenuGroup;
using shell::MenuItemRow;

// A 30 x 30 picture button of the file-command panel.
constexpr ButtonRow file(const char *name, int left, int top, const char *hint, int picture, shell::CommandId command)
{
    return {name, left, top, 30, 30, "", shell::CaptionStyle::Normal, hint, shell::HintNote::None, picture, command};
}

// QT_TRANSLATE_NOOP marks the texts for lupdate; the window translates them where it shows them.
#define TR(text) QT_TRANSLATE_NOOP("TForm1", text)

constexpr ButtonRow kFileButtons[] = {
    file("btnNouveauHtml", 9, 8, TR("New HTML file"), 20, command::btnNouveauHtmlClick),
    file("btnNouveauXHtml", 42, 8, TR("New XHTML file"), 25, command::btnNouveauXHtmlClick),
    file("btnNouveauCss", 72, 8, TR("New CSS file"), 21, command::btnNouveauCssClick),
    file("btnNouveauXml", 104, 8, TR("New XML file"), 26, command::btnNouveauXmlClick),
    file("btnJS", 136, 8, TR("New JavaScript file"), 44, command::btnJSClick),
    file("btnOuvrir", 10, 40, TR("Open"), 22, command::btnOuvrirClick),
    file("btnSave", 42, 40, TR("Save current file"), 23, command::btnSaveClick),
    file("btnSaveAll", 72, 40, TR("Save All"), 43, command::btnSaveAllClick),
    file("btnFermer", 104, 40, TR("Close active tab"), 24, command::btnFermerClick),
    file("btnUndo", 10, 72, TR("Undo"), 40, command::btnUndoClick),
    file("btnRedo", 41, 72, TR("Redo"), 41, command::btnRedoClick),
    file("btnRechercher", 72, 72, TR("Search"), 39, command::btnRechercherClick),
};

constexpr MenuItemRow kNew[] = {
    {"NouveauHTML", TR("&New HTML"), "Ctrl+N", command::NouveauHTMLClick, false},
    {"NouveauXHTML", TR("New &XHTML"), "Ctrl+Shift+X", command::NouveauXHTMLClick, false},
    {"NouveauCSS", TR("N&ew CSS"), "Ctrl+Shift+N", command::NouveauCSSClick, false},
    {"NouceauXML", TR("New X&ML"), "Ctrl+Shift+M", command::NouceauXMLClick, false},
    {"MenuItem2", TR("New &JavaScript"), "Ctrl+Shift+J", command::MenuItem2Click, false},
};
constexpr MenuItemRow kOpen[] = {
    {"OuvrirHC", TR("&Open"), "Ctrl+O", command::OuvrirHCClick, false},
};
constexpr MenuItemRow kSave[] = {
    {"Enregistrer", TR("&Save"), "Ctrl+S", command::EnregistrerClick, false},
    {"MenuItem1", TR("Save &All"), "Ctrl+Shift+S", command::MenuItem1Click, false},
};
constexpr MenuItemRow kClose[] = {
    {"Fermer", TR("Close active &tab"), "Ctrl+Shift+Q", command::FermerClick, false},
    {"FermerAll", TR("Close a&ll"), "", command::FermerAllClick, false},
};
constexpr MenuItemRow kUndo[] = {
    {"Annuler", TR("&Undo"), "Ctrl+Z", command::AnnulerClick, false},
    {"Refaire", TR("&Redo"), "Ctrl+Shift+Z", command::RefaireClick, false},
};
constexpr MenuItemRow kSearch[] = {
    {"Rechercher", TR("&Search"), "Ctrl+F", command::RechercherClick, false},
};
constexpr MenuItemRow kClipboard[] = {
    {"Couper", TR("Cu&t"), "Ctrl+X", command::CouperClick, false},
    {"Copier", TR("&Copy"), "Ctrl+C", command::CopierClick, false},
    {"Coller", TR("&Paste"), "Ctrl+V", command::CollerClick, false},
    {"Supprimer", TR("&Delete"), "Del", command::SupprimerClick, false},
};
constexpr MenuItemRow kSelect[] = {
    {"SelectAll", TR("Select &all"), "Ctrl+A", command::SelectAllClick, false},
};

#undef TR

constexpr MenuGroup kMenuItems[] = {
    {"Fichier", "file.new", kNew},
    {"Fichier", "file.open", kOpen},
    {"Fichier", "file.save", kSave},
    {"Fichier", "file.close", kClose},
    {"Edition", "edit.undo", kUndo},
    {"Edition", "edit.search", kSearch},
    {"Edition", "edit.clipboard", kClipboard},
    {"Edition", "edit.select", kSelect},
};

constexpr shell::PanelButtons kPanels[] = {{"Panel3", kFileButtons}};

constexpr shell::ModuleControls kControls{kMenuItems, kPanels, {}, {}};

}  // namespace

const shell::ModuleControls &controls()
{
    return kControls;
}

}  // namespace qf::docs
