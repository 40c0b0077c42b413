#pragma once
// The controls a feature module puts in the window, as data: its menu items (each in a group of a menu the
// window owns), its buttons (on a panel or on tab sheets of its own) and the notes that tell its buttons
// apart for a screen reader. A module declares them in one table of its own (ModuleControls); the window
// places every module's contributions in its menus and panels, in the order the window's own layout gives
// the groups and panels, so a new feature adds its commands without touching the window's tables.
// Nothing here knows about widgets: the tables can be checked without a display.

#include "shell/core/CommandId.h"

#include <span>

namespace qf::shell {

class CommandRegistry;

enum class CaptionStyle { Normal, Bold, Italic, Underline };

// A hint may carry a fixed second line telling which other tab's tags the inserted text relies on.
enum class HintNote { None, NeedsCssTab, NeedsHtmlTab };

inline constexpr int kNoPicture = -1;

// Every tab sheet button is this high and this far from the sheet's top.
inline constexpr int kTabButtonTop = 8;
inline constexpr int kTabButtonHeight = 30;

struct ButtonRow {
    const char *name;  // object name
    int left;          // design placement inside its panel or tab sheet
    int top;
    int width;
    int height;
    const char *caption;  // "" when the button shows only its picture
    CaptionStyle style;
    const char *hint;  // first line of the hint
    HintNote note;
    int picture;  // index into the window's picture list, or kNoPicture
    CommandId command;
    // The name of the click handler the button has always carried, when its command is named otherwise
    // (the registry knows it as another name of the command); null: the command's own name.
    const char *handler = nullptr;
};

// A line added to a button's accessible description (its hint stays as it is) where two buttons would
// otherwise be announced alike: it says what sets this one apart.
struct AccessibleNote {
    const char *button;  // object name
    const char *note;
};

struct CommandTab {
    const char *name;  // tab sheet object name
    const char *caption;
    std::span<const ButtonRow> buttons;
};

// A menu row; a null name is a separator line. Captions mark their access key with "&" (Alt + the letter
// when the menu is open); no two items of a menu, nor two menus of the bar, share one.
struct MenuItemRow {
    const char *name;
    const char *caption;
    const char *shortcut;  // QKeySequence portable text, "" for none; several keys "; "-separated, the first shown
    CommandId command;
    bool applicationWide;           // the shortcut works whatever window or control has the focus
    const char *handler = nullptr;  // as ButtonRow::handler
};

// Items a module adds to one group of one of the window's menus. Groups are separated by a line.
struct MenuGroup {
    const char *menu;   // the menu's object name ("Fichier")
    const char *group;  // one of the groups the window gives that menu ("file.new")
    std::span<const MenuItemRow> items;
};

// Buttons a module places on a panel the window owns, at their design places.
struct PanelButtons {
    const char *panel;  // the panel's object name ("Panel3")
    std::span<const ButtonRow> buttons;
};

// Everything one module contributes. Texts are translated in the window's context
// (shell::kWindowContext), where the language files have always kept them.
struct ModuleControls {
    std::span<const MenuGroup> menuItems;
    std::span<const PanelButtons> panelButtons;
    std::span<const CommandTab> tabs;  // sheets of the command tabs, in the order shown
    std::span<const AccessibleNote> accessibleNotes;
};

// Gives `registry` the handler names `controls` carry (ButtonRow::handler, MenuItemRow::handler) as other
// names of their commands. A module calls it where it registers its commands, so that its controls'
// handler names run them wherever the module is used; the window does it for every module it composes.
void nameHandlers(CommandRegistry &registry, const ModuleControls &controls);

}  // namespace qf::shell
