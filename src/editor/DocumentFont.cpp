/*
 * Builds the document font; a pixel-sized one, reporting -1 points, also gets 10.
 */
#include "DocumentFont.h"

#include <QFontDatabase>

#include <algorithm>

namespace qf::editor {

QFont documentFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(std::max(font.pointSize(), 10));
    return font;
}

}  // namespace qf::editor
