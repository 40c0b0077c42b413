#pragma once

#include <QString>

namespace qf::app {

inline constexpr const char *kHelpPagePath = "aide/index.html";

// AideClick: asks the desktop to open the help page (relative to the working directory) with its
// default program. Whatever goes wrong is the desktop's business: nothing is reported.
void openHelpPage(const QString &path = QString::fromLatin1(kHelpPagePath));

}  // namespace qf::app
