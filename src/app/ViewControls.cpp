#include "ViewControls.h"

#include "ViewCommandIds.h"

#include <QtGlobal>

namespace qf::app {
namespace {

using shell::MenuGroup;
using shell::MenuItemRow;

// QT_TRANSLATE_NOOP marks the texts for lupdate; the window translates them where it shows them.
#define TR(text) QT_TRANSLATE_NOOP("TForm1", text)

// Zoom and the display switches apply to every document and are kept between runs.
constexpr MenuItemRow kZoom[] = {
    {"ZoomAvant", TR("&Zoom in"), "Ctrl++; Ctrl+=", command::ZoomAvantClick, false},
    {"ZoomArriere", TR("Zoom &out"), "Ctrl+-", command::ZoomArriereClick, false},
    {"ZoomNormal", TR("&Normal size"), "Ctrl+0", command::ZoomNormalClick, false},
};
// Switches: their items carry a check mark.
constexpr MenuItemRow kDisplay[] = {
    {"RetourLigne", TR("&Word wrap"), "", command::RetourLigneClick, false},
    {"MontrerEspaces", TR("Show white &space"), "", command::MontrerEspacesClick, false},
    {"MontrerFinsLigne", TR("Show line &breaks"), "", command::MontrerFinsLigneClick, false},
};

#undef TR

constexpr MenuGroup kMenuItems[] = {
    {"Affichage", "view.zoom", kZoom},
    {"Affichage", "view.display", kDisplay},
};

constexpr shell::ModuleControls kControls{kMenuItems, {}, {}, {}};

}  // namespace

const shell::ModuleControls &viewControls()
{
    return kControls;
}

}  // namespace qf::app
