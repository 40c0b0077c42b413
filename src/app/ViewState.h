#pragma once
// How every document is displayed: the zoom and the View switches, shared by all documents and kept in
// the user's settings between runs.

namespace qf::shell {
class Settings;
}

namespace qf::app {

struct ViewState {
    int zoom = 0;  // points added to every font size of the documents; 0 is the normal size
    bool wordWrap = false;
    bool showWhiteSpace = false;
    bool showLineBreaks = false;

    bool operator==(const ViewState &) const = default;
};

// The zoom the View commands and the wheel stay within: below, letters become unreadable dots; above, a
// line no longer fits a screen.
inline constexpr int kMinimumZoom = -10;
inline constexpr int kMaximumZoom = 20;

int clampZoom(int zoom);

// What the settings hold; a missing or unreadable value gives its default, a zoom out of range the
// nearest one allowed.
ViewState readViewState(const shell::Settings &settings);
void writeViewState(shell::Settings &settings, const ViewState &state);

}  // namespace qf::app
