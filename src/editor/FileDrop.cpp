/*
 * Filters a drag's URLs down to local paths, and marks a drop as an accepted copy.
 */
#include "FileDrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace qf::editor {

QStringList localFiles(const QMimeData *data)
{
    QStringList paths;
    if (data && data->hasUrls()) {
        for (const QUrl &url : data->urls()) {
            if (url.isLocalFile())
                paths << url.toLocalFile();
        }
    }
    return paths;
}

void acceptAsCopy(QDropEvent &event)
{
    event.setDropAction(Qt::CopyAction);
    // accept() keeps the action set above; acceptProposedAction() would put the source's own back.
    event.accept();
}

}  // namespace qf::editor
