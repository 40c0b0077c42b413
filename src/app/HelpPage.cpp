#include "HelpPage.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace qf::app {

void openHelpPage(const QString &path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::current().absoluteFilePath(path)));
}

}  // namespace qf::app
