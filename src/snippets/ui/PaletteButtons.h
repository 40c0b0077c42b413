#pragma once

#include "snippets/core/Palette.h"

#include <QList>

#include <functional>

class QPushButton;
class QWidget;

namespace qf::snippets {

// Left edge of each palette column, in pixels; row r starts at kPaletteTop + kPaletteRowPitch * (r - 1).
inline constexpr int kPaletteColumnLeft[kPaletteColumns] = {9, 41, 72, 104, 135};
inline constexpr int kPaletteTop = 8;
inline constexpr int kPaletteRowPitch = 32;

using PaletteClick = std::function<void(const PaletteEntry &)>;

// Builds one button per palette entry into `table`: the scroll box's content widget when `table` is a
// QScrollArea (one is made if it has none), `table` itself otherwise. Every click calls `onClick` with the
// button's entry. Returns the buttons in grid order.
QList<QPushButton *> buildPaletteButtons(QWidget *table, PaletteClick onClick);

}  // namespace qf::snippets
