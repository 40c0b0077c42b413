#pragma once

#include <QString>

namespace qf::app {

// The help page, in the program's data folder.
inline constexpr const char *kHelpPagePath = "aide/index.html";

// AideClick: asks the desktop to open the help page at `path` with its default program. Whatever goes
// wrong is the desktop's business: nothing is reported.
void openHelpPage(const QString &path);

}  // namespace qf::app
