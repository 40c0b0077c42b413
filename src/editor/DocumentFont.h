#pragma once
// The font documents are shown in: the system's fixed-width font, at least 10 points.

#include <QFont>

namespace qf::editor {

QFont documentFont();

}  // namespace qf::editor
