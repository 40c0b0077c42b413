#pragma once
// The main window as data: every region, button, tab, menu item and picture, in the order the window
// shows them. The widget builder (MainWindowBuilder) walks these tables; nothing here knows about widgets,
// so the tables can be checked without a display.

#include "app/Version.h"
#include "shell/core/CommandId.h"
#include "shell/core/Translated.h"

#include <QString>

#include <span>
#include <vector>

namespace qf::app {

// The context every window text is translated in.
inline constexpr const char *kTranslationContext = shell::kWindowContext;

// A window text in the user's language.
inline QString translated(const char *text)
{
    return shell::translated(kTranslationContext, text);
}

// Design client size of the main window (the menu bar comes on top of it).
inline constexpr int kDesignClientWidth = 1028;
inline constexpr int kDesignClientHeight = 600;

enum class CaptionStyle { Normal, Bold, Italic, Underline };

// A hint may carry a fixed second line telling which other tab's tags the inserted text relies on.
enum class HintNote { None, NeedsCssTab, NeedsHtmlTab };

inline constexpr const char *kNeedsCssTabLine = "(Requires CSS tags available in the CSS tab)";
inline constexpr const char *kNeedsHtmlTabLine = "(Requires HTML tags available in the Specialized tab)";

inline constexpr int kNoPicture = -1;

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
    int picture;  // index into the picture list, or kNoPicture
    shell::CommandId command;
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
    shell::CommandId command;
    bool applicationWide;  // the shortcut works whatever window or control has the focus
};

struct MenuEntry {
    const char *name;
    const char *title;
    std::span<const MenuItemRow> items;
};

// A picture of the 16 x 16 list. `themeNames` are icon names tried in order (space separated), first in
// the desktop's theme, then in the themes the program falls back on. `drawing` is the program's own
// artwork, used when no theme has any of the names (see PictureDrawing.h for its little language).
struct PictureRow {
    int index;
    const char *meaning;
    const char *themeNames;
    const char *drawing;
};

// A button of the welcome view that fills the window while no document is open.
struct WelcomeRow {
    const char *name;  // object name
    const char *caption;
    int picture;
    shell::CommandId command;
};

// Regions with their design sizes (pixels).
struct RegionSizes {
    int topBarHeight = 112;                           // Panel1
    int fileCommandsWidth = 182;                      // Panel3
    int commandTabsHeight = 110;                      // PageControl1
    int clockWidth = 34;                              // Panel6
    int paletteWidth = 184;                           // Panel2
    int paletteStripHeight = 10;                      // Panel5
    int bottomStripHeight = 28;                       // Panel4
    int clockLeft = 8, clockTop = 8, clockSize = 16;  // imgHeure inside Panel6
    int clockPicture = 38;
};
inline constexpr RegionSizes kRegions{};

// Every tab sheet button is this high and this far from the sheet's top.
inline constexpr int kTabButtonTop = 8;
inline constexpr int kTabButtonHeight = 30;

// Settings of the never-shown track bar whose position is the clock hint's refresh interval (ms).
inline constexpr int kReshowTimeoutMinimum = 0;
inline constexpr int kReshowTimeoutMaximum = 2000;
inline constexpr int kReshowTimeoutPosition = 1000;

std::span<const ButtonRow> fileCommandButtons();
std::span<const CommandTab> commandTabs();
std::span<const MenuEntry> menus();
std::span<const PictureRow> pictures();
std::span<const WelcomeRow> welcomeButtons();
std::span<const AccessibleNote> accessibleNotes();

// Every command the buttons and menu items run, in table order: each must be registered before the
// window is used.
std::vector<shell::CommandId> tableCommands();

// The hint as shown: the first line, and the fixed second line after a line feed when there is one.
// `translate` maps each line (a no-op when untranslated).
template <typename Translate>
auto fullHint(const ButtonRow &button, Translate translate)
{
    auto text = translate(button.hint);
    switch (button.note) {
    case HintNote::NeedsCssTab:
        text += "\n";
        text += translate(kNeedsCssTabLine);
        break;
    case HintNote::NeedsHtmlTab:
        text += "\n";
        text += translate(kNeedsHtmlTabLine);
        break;
    case HintNote::None:
        break;
    }
    return text;
}

}  // namespace qf::app
