#include "ViewState.h"

#include "UserSettings.h"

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
    const QString text = settings.value(key).toString().trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("1");
}
}  // namespace

ViewState readViewState(const shell::Settings &settings)
{
    ViewState state;
    bool isNumber = false;
    const int zoom = settings.value(settings::kZoom).toInt(&isNumber);
    state.zoom = isNumber ? clampZoom(zoom) : 0;
    state.wordWrap = flag(settings, settings::kWordWrap);
    state.showWhiteSpace = flag(settings, settings::kShowWhiteSpace);
    state.showLineBreaks = flag(settings, settings::kShowLineBreaks);
    return state;
}

void writeViewState(shell::Settings &settings, const ViewState &state)
{
    settings.setValue(settings::kZoom, state.zoom);
    settings.setValue(settings::kWordWrap, state.wordWrap);
    settings.setValue(settings::kShowWhiteSpace, state.showWhiteSpace);
    settings.setValue(settings::kShowLineBreaks, state.showLineBreaks);
}

}  // namespace qf::app
