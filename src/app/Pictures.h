#pragma once
// The 16 x 16 pictures of the window (the picture list, indices 0 to 45).

#include <QIcon>
#include <QString>

namespace qf::app {

// When the desktop names no icon theme (a bare X server, offscreen), use Breeze or else Adwaita, and
// make the one found the fallback theme. Call once after the application object exists.
void ensureIconTheme();

enum class PictureSource { DesktopTheme, FallbackTheme, Drawing };

struct PictureChoice {
    QIcon icon;
    PictureSource source = PictureSource::Drawing;
    QString name;  // the theme name used; empty for the program's own drawing
};

// Picture `index`: the first of its theme names that the desktop's theme has, else the first that Breeze
// or Adwaita has, else the program's own drawing. Never null, never blank.
PictureChoice choosePicture(int index);
QIcon picture(int index);

// The program's own drawing of picture `index`, whatever the themes hold.
QIcon drawnPicture(int index);

}  // namespace qf::app
