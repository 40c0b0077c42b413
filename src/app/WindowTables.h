#pragma once
// The main window as data: its regions, its menus and the groups they are made of, its pictures and the
// welcome view, and every module's controls placed in them (each module keeps its own table; the window
// only composes them), in the order the window shows them. The widget builder (MainWindowBuilder) walks
// these tables; nothing here knows about widgets, so the tables can be checked without a display.

#include "app/Version.h"
#include "shell/core/CommandId.h"
#include "shell/core/Controls.h"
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

// The rows of the controls, which every module declares in its own table (shell/core/Controls.h).
using shell::AccessibleNote;
using shell::ButtonRow;
using shell::CaptionStyle;
using shell::CommandTab;
using shell::HintNote;
using shell::kNoPicture;
using shell::kTabButtonHeight;
using shell::kTabButtonTop;
using shell::MenuItemRow;

inline constexpr const char *kNeedsCssTabLine = "(Requires CSS tags available in the CSS tab)";
inline constexpr const char *kNeedsHtmlTabLine = "(Requires HTML tags available in the Specialized tab)";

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

// Settings of the never-shown track bar whose position is the clock hint's refresh interval (ms).
inline constexpr int kReshowTimeoutMinimum = 0;
inline constexpr int kReshowTimeoutMaximum = 2000;
inline constexpr int kReshowTimeoutPosition = 1000;

// The menus of the bar, each with the groups its items come in, in order.
struct MenuFrame {
    const char *name;
    const char *title;
    std::span<const char *const> groups;
};
std::span<const MenuFrame> menuFrames();

// The panel the modules' file-command buttons go on.
inline constexpr const char *kFileCommandPanel = "Panel3";

// The window's own commands (session switch, quit, back to the text, help, about).
const shell::ModuleControls &windowControls();

std::span<const PictureRow> pictures();
std::span<const WelcomeRow> welcomeButtons();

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
