#pragma once

#include <QString>

namespace qf::shell {

// The application error box's text: the message with a full stop added when it lacks one, a blank line,
// then the two lines that explain the buttons.
QString errorBoxText(const QString &message);

}  // namespace qf::shell
