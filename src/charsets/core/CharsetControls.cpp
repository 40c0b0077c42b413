/*
 * Builds the charset module's menu rows as compile-time tables, nested from rows to groups to one
 * constant, which controls() hands out by reference; each row ties a marked text to a command
 * constant.
 */
#include "charsets/core/CharsetControls.h"

#include "charsets/core/CharsetCommandIds.h"

#include <QtGlobal>

namespace qf::charsets {
namespace {

using shell::MenuGroup;
using shell::MenuItemRow;

// QT_TRANSLATE_NOOP marks the texts for lupdate; the window translates them where it shows them.
#define TR(text) QT_TRANSLATE_NOOP("TForm1", text)

constexpr MenuItemRow kOpen[] = {
    {"MenuOpenWin", TR("&Open charset=windows-1252"), "", command::openWindows1252, false, "MenuOpenWinClick"},
    {"MenuOpenIso1", TR("Open charset=iso-8859-&1"), "", command::openIso8859_1, false, "MenuOpenIso1Click"},
    {"MenuOpenIso15", TR("Open charset=iso-8859-1&5"), "", command::openIso8859_15, false, "MenuOpenIso15Click"},
};
constexpr MenuItemRow kConvert[] = {
    {"ConverstionCharsetWin", TR("&Windows-1252-utf-8 charset conversion"), "", command::convertWindows1252, false,
     "ConverstionCharsetWinClick"},
    {"ConverstionCharsetIso1", TR("&Iso-8859-1-utf-8 charset conversion"), "", command::convertIso8859_1, false,
     "ConverstionCharsetIso1Click"},
    {"ConverstionCharsetIso15", TR("Iso-8859-15-utf-8 &charset conversion"), "", command::convertIso8859_15, false,
     "ConverstionCharsetIso15Click"},
};

#undef TR

// Both groups name the same menu, "Outils", and differ in their second string.
constexpr MenuGroup kMenuItems[] = {
    {"Outils", "tools.open", kOpen},
    {"Outils", "tools.convert", kConvert},
};

constexpr shell::ModuleControls kControls{kMenuItems, {}, {}, {}};

}  // namespace

const shell::ModuleControls &controls()
{
    // Constant-initialized with static storage, so the reference is valid even during other files'
    // static initialization.
    return kControls;
}

}  // namespace qf::charsets
