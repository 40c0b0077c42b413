/*
 * Builds constant tables that describe the menu items of HTML editing and hands them out through
 * one accessor. Each row ties an item's name, text and shortcut to a command id and a click name.
 * Rows are collected into groups, and the groups into one controls object, so each table must be
 * defined before the one that uses it.
 */
#include "editing/core/HtmlEditingControls.h"

#include "editing/core/HtmlEditingCommandIds.h"

#include <QtGlobal>

namespace qf::editing {
namespace {

using shell::MenuGroup;
using shell::MenuItemRow;

// QT_TRANSLATE_NOOP marks the texts for lupdate; the window translates them where it shows them.
#define TR(text) QT_TRANSLATE_NOOP("TForm1", text)

constexpr MenuItemRow kMarkup[] = {
    {"BaliseAssociee", TR("&Go to matching tag"), "Ctrl+Shift+K", command::goToMatchingTag, false,
     "BaliseAssocieeClick"},
    {"ContenuElement", TR("Select &element content"), "Ctrl+Shift+E", command::selectElementContent, false,
     "ContenuElementClick"},
    {"CompleterIci", TR("Complete &here"), "Ctrl+Shift+Space", command::completeHere, false, "CompleterIciClick"},
};
// Switches: their items carry a check mark.
constexpr MenuItemRow kSwitches[] = {
    {"FermerBalises", TR("&Close tags automatically"), "", command::closeTags, false, "FermerBalisesClick"},
    {"SurlignerBalises", TR("&Highlight matching tags"), "", command::highlightTags, false, "SurlignerBalisesClick"},
    {"MargePliage", TR("Fold &margin"), "", command::foldMargin, false, "MargePliageClick"},
    {"CompletionAuto", TR("Complete &automatically"), "", command::completeAutomatically, false, "CompletionAutoClick"},
};
constexpr MenuItemRow kFolding[] = {
    {"PlierTout", TR("&Fold all"), "Ctrl+Alt+F", command::foldAll, false, "PlierToutClick"},
    {"DeplierTout", TR("&Unfold all"), "Ctrl+Alt+U", command::unfoldAll, false, "DeplierToutClick"},
};

#undef TR

// Two groups share "Affichage" but carry different second strings, which keeps the switches apart
// from the folding commands.
constexpr MenuGroup kMenuItems[] = {
    {"Edition", "edit.markup", kMarkup},
    {"Affichage", "view.markup", kSwitches},
    {"Affichage", "view.folding", kFolding},
};

constexpr shell::ModuleControls kControls{kMenuItems, {}, {}, {}};

}  // namespace

// The reference is to a constant with static storage, so it stays valid without the caller owning
// anything.
const shell::ModuleControls &htmlEditingControls()
{
    return kControls;
}

}  // namespace qf::editing
