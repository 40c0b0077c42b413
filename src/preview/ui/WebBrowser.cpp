#include "preview/ui/WebBrowser.h"

#include "preview/core/BrowserLaunch.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace qf::preview {

namespace {
// The desktop entry registered for http links, e.g. "firefox-esr.desktop"; empty when none is known.
QString httpHandler()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        return {};
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/http")});
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    return QString::fromUtf8(query.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
}
}  // namespace

bool DesktopWebBrowser::show(const QUrl &page, QString *error)
{
    // Not the application registered for HTML files: once this editor is installed, that may be the
    // editor itself, which would open the preview as a document.
    if (const QString entry = findDesktopEntry(httpHandler()); !entry.isEmpty()) {
        QFile file(entry);
        if (file.open(QIODevice::ReadOnly)) {
            if (const auto command = browserCommand(desktopEntryExec(file.readAll()), page);
                command && QProcess::startDetached(command->first(), command->mid(1)))
                return true;
        }
    }
    const QString debianBrowser = QStandardPaths::findExecutable(QStringLiteral("x-www-browser"));
    if (!debianBrowser.isEmpty() && QProcess::startDetached(debianBrowser, {page.toString(QUrl::FullyEncoded)}))
        return true;
    if (QDesktopServices::openUrl(page))
        return true;
    if (error)
        *error = QCoreApplication::translate("Messages", "No web browser could be started to show %1.")
                     .arg(page.toDisplayString(QUrl::PreferLocalFile));
    return false;
}

}  // namespace qf::preview
