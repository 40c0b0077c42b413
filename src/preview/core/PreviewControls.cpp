/*
 * Describes the preview's button and menu item as constant tables and hands them out together. The
 * rows come first, then the menu group and panel that refer to them, then kControls, which refers
 * to those; each table must therefore be defined before the one using it.
 */
#include "preview/core/PreviewControls.h"

#include "preview/core/PreviewCommandIds.h"

#include <QtGlobal>

namespace qf::preview {
namespace {

using shell::ButtonRow;
using shell::MenuGroup;
using shell::MenuItemRow;

// QT_TRANSLATE_NOOP marks the texts for lupdate; the window translates them where it shows them.
#define TR(text) QT_TRANSLATE_NOOP("TForm1", text)

constexpr ButtonRow kButtons[] = {
    {"btnApercu", 104, 72, 30, 30, "", shell::CaptionStyle::Normal, TR("Preview in the web browser"),
     shell::HintNote::None, 45, command::btnApercuClick},
};
constexpr MenuItemRow kPreview[] = {
    {"ApercuNavigateur", TR("&Preview in the web browser"), "F12", command::ApercuNavigateurClick, false},
};

#undef TR

constexpr MenuGroup kMenuItems[] = {{"Affichage", "view.preview", kPreview}};
constexpr shell::PanelButtons kPanels[] = {{"Panel3", kButtons}};

constexpr shell::ModuleControls kControls{kMenuItems, kPanels, {}, {}};

}  // namespace

// The reference is to a constant with static storage, so callers may keep it.
const shell::ModuleControls &previewControls()
{
    return kControls;
}

}  // namespace qf::preview
