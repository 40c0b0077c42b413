/*
 * Turns the display state into settings values and back, and keeps the zoom limits in one
 * function. Reading repairs what it finds, while writing stores the fields as given, so a zoom out
 * of range would only be cut back at the next read.
 */
#include "ViewState.h"

#include "desktop/core/UserSettings.h"

#include <algorithm>

namespace qf::app {

int clampZoom(int zoom)
{
    return std::clamp(zoom, kMinimumZoom, kMaximumZoom);
}

namespace {
// Written as "true" or "false"; anything else (a hand-edited "perhaps") is taken as off, where QVariant
// would call any other word true.
bool flag(const shell::Settings &settings, const char *key)
{
    // Trimming and lower-casing let a hand-typed " True " count as on.
    const QString text = settings.value(key).toString().trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("1");
}
}  // namespace

ViewState readViewState(const shell::Settings &settings)
{
    ViewState state;
    bool isNumber = false;
    const int zoom = settings.value(desktop::settings::kZoom).toInt(&isNumber);
    // Text that is no number gives 0; a number beyond the limits gives the nearest one, so 35
    // becomes 20 and -40 becomes -10.
    state.zoom = isNumber ? clampZoom(zoom) : 0;
    state.wordWrap = flag(settings, desktop::settings::kWordWrap);
    state.showWhiteSpace = flag(settings, desktop::settings::kShowWhiteSpace);
    state.showLineBreaks = flag(settings, desktop::settings::kShowLineBreaks);
    return state;
}

void writeViewState(shell::Settings &settings, const ViewState &state)
{
    settings.setValue(desktop::settings::kZoom, state.zoom);
    settings.setValue(desktop::settings::kWordWrap, state.wordWrap);
    settings.setValue(desktop::settings::kShowWhiteSpace, state.showWhiteSpace);
    settings.setValue(desktop::settings::kShowLineBreaks, state.showLineBreaks);
}

}  // namespace qf::app
