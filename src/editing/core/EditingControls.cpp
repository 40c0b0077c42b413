#include "editing/core/EditingControls.h"

#include "editing/core/EditingCommandIds.h"

#include <QtGlobal>

namespace qf::editing {
namespace {

using shell::MenuGroup;
using shell::MenuItemRow;

// QT_TRANSLATE_NOOP marks the texts for lupdate; the window translates them where it shows them.
#define TR(text) QT_TRANSLATE_NOOP("TForm1", text)

// Repeating the last search, replacing, finding in every document, going to a line and moving between
// documents from the keyboard.
constexpr MenuItemRow kFind[] = {
    {"FindNext", TR("Find &next"), "F3", command::FindNextClick, false},
    {"FindPrevious", TR("Find pre&vious"), "Shift+F3", command::FindPreviousClick, false},
    {"Replace", TR("Rep&lace"), "Ctrl+Shift+H", command::ReplaceClick, false},
    {"FindInDocuments", TR("F&ind in all documents"), "Ctrl+Shift+F", command::FindInDocumentsClick, false},
    {"GoToLine", TR("G&o to line"), "Ctrl+Alt+G", command::GoToLineClick, false},
};
constexpr MenuItemRow kDocuments[] = {
    {"NextDocument", TR("Ne&xt document"), "Ctrl+PgDown; Ctrl+Tab", command::NextDocumentClick, false},
    {"PreviousDocument", TR("Previous docu&ment"), "Ctrl+PgUp; Ctrl+Shift+Tab", command::PreviousDocumentClick, false},
};

#undef TR

constexpr MenuGroup kMenuItems[] = {
    {"Edition", "edit.find", kFind},
    {"Edition", "edit.documents", kDocuments},
};

constexpr shell::ModuleControls kControls{kMenuItems, {}, {}, {}};

}  // namespace

const shell::ModuleControls &controls()
{
    return kControls;
}

}  // namespace qf::editing
