#pragma once
// The program's own 16 x 16 pictures are written as short drawing scripts, so that they stay data:
//
//   c RRGGBB          colour for what follows (outline and fill)
//   w N               outline width (1 at start)
//   r x y w h         rectangle outline          f x y w h   filled rectangle
//   o x y w h         ellipse outline            O x y w h   filled ellipse
//   l x1 y1 x2 y2     line                       p x y x y…  filled polygon (3 points or more)
//   a x y w h s n     arc in the box, starting at s degrees (counter-clockwise from 3 o'clock), n long
//   t x y w h px txt  bold text of px pixels centred in the box (the rest of the command)
//
// Commands are separated by ';', numbers may have decimals. Coordinates are on a 16 x 16 grid.

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace qf::app {

struct DrawCommand {
    char op = 0;
    std::vector<double> numbers;
    unsigned colour = 0;  // for 'c': 0xRRGGBB
    QString text;         // for 't'
};

// Parses a drawing script; nullopt (with `error` set) for an unknown command, a missing or extra
// number, a bad colour or a polygon of fewer than three points.
std::optional<std::vector<DrawCommand>> parseDrawing(QStringView script, QString *error = nullptr);

}  // namespace qf::app
