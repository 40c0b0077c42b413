/*
 * Wraps a local path as a file URL and opens it.
 */
#include "HelpPage.h"

#include <QDesktopServices>
#include <QUrl>

namespace qf::app {

void openHelpPage(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace qf::app
