#pragma once
// The user's base folders as the freedesktop base directory rules define them: a variable that is unset,
// empty or not an absolute path falls back to its default under the home folder.

#include <QString>

namespace qf::docs {

QString xdgConfigHome();  // $XDG_CONFIG_HOME or ~/.config
QString xdgStateHome();   // $XDG_STATE_HOME or ~/.local/state
// $XDG_RUNTIME_DIR, or empty when it is not set to an absolute path (it has no default).
QString xdgRuntimeDir();

}  // namespace qf::docs
