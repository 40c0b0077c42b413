#include "editing/core/EditingControls.h"

#include "editing/core/EditingCommandIds.h"

#include <QtGlobal>

namespace qf::editing {
namespace {

using shell::ButtonRow;
using shell::MenuGroup;
using shell::MenuItemRow;

// QT_TRANSLATE_NOOP marks the texts for lupdate; the window translates them where it shows them.
#define TR(text) QT_TRANSLATE_NOOP("TForm1", text)

// The find dialog, from the file-command panel and the Edit menu.
constexpr ButtonRow kButtons[] = {
    {"btnRechercher", 72, 72, 30, 30, "", shell::CaptionStyle::Normal, TR("Search"), shell::HintNote::None, 39,
     command::find, "btnRechercherClick"},
};
constexpr MenuItemRow kSearch[] = {
    {"Rechercher", TR("&Search"), "Ctrl+F", command::find, false, "RechercherClick"},
};

// Repeating the last search, replacing, finding in every document, going to a line and moving between
// documents from the keyboard.
constexpr MenuItemRow kFind[] = {
    {"FindNext", TR("Find &next"), "F3", command::findNext, false, "FindNextClick"},
    {"FindPrevious", TR("Find pre&vious"), "Shift+F3", command::findPrevious, false, "FindPreviousClick"},
    {"Replace", TR("Rep&lace"), "Ctrl+Shift+H", command::replace, false, "ReplaceClick"},
    {"FindInDocuments", TR("F&ind in all documents"), "Ctrl+Shift+F", command::findInDocuments, false,
     "FindInDocumentsClick"},
    {"GoToLine", TR("G&o to line"), "Ctrl+Alt+G", command::goToLine, false, "GoToLineClick"},
};
constexpr MenuItemRow kDocuments[] = {
    {"NextDocument", TR("Ne&xt document"), "Ctrl+PgDown; Ctrl+Tab", command::nextDocument, false, "NextDocumentClick"},
    {"PreviousDocument", TR("Previous docu&ment"), "Ctrl+PgUp; Ctrl+Shift+Tab", command::previousDocument, false,
     "PreviousDocumentClick"},
};

#undef TR

constexpr MenuGroup kMenuItems[] = {
    {"Edition", "edit.search", kSearch},
    {"Edition", "edit.find", kFind},
    {"Edition", "edit.documents", kDocuments},
};

constexpr shell::PanelButtons kPanels[] = {{"Panel3", kButtons}};

constexpr shell::ModuleControls kControls{kMenuItems, kPanels, {}, {}};

}  // namespace

const shell::ModuleControls &controls()
{
    return kControls;
}

}  // namespace qf::editing
