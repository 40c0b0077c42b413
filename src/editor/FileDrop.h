#pragma once
// Files dragged onto a window or an editor: they are opened, never inserted as text (their URLs come as
// text as well), and opening copies them, so a drag offered as a move must not let its source delete them.

#include <QStringList>

class QDropEvent;
class QMimeData;

namespace qf::editor {

// The local files a drag carries, in the order given; empty for text, web links and the like.
QStringList localFiles(const QMimeData *data);

// Accepts a drop of files as a copy, whatever the source proposed.
void acceptAsCopy(QDropEvent &event);

}  // namespace qf::editor
