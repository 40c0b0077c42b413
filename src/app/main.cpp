// Program entry: set up the application, create the main window, run the event loop.

#include "CommandLine.h"
#include "InstanceLink.h"
#include "Pictures.h"
#include "RecoveryStore.h"
#include "TForm1.h"
#include "app/Version.h"
#include "preview/core/PreviewFiles.h"
#include "shell/core/DataFolder.h"
#include "shell/core/DebugLog.h"
#include "shell/core/Translation.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcessEnvironment>
#include <QTimer>
#include <QTranslator>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillforge"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationVersion(QString::fromLatin1(qf::app::kVersion));
    // The desktop entry's name ties the window to its entry; the icon is the one installed for that entry,
    // built into the program as well so that a window started from anywhere shows it.
    QGuiApplication::setDesktopFileName(QStringLiteral("quillforge"));
    QIcon icon;
    // Title bars and task lists need no more: with the 128 and 256 pixel pictures as well, the window's
    // icon property grows so large that the window manager falls back to its generic picture.
    for (const int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/quillforge-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    // Beside the executable in a build, under <prefix>/share/quillforge once installed.
    const QString dataFolder = qf::shell::resolveDataFolder(QApplication::applicationDirPath());
    // The translation must be in place before the window's texts are created.
    const qf::shell::TranslationResult translation = qf::shell::installTranslation(
        app, QApplication::arguments(), dataFolder, QStringLiteral("quillforge"), QLocale::system().name());
    // Named files and a named log are relative to the folder the user started the program in.
    const QString startDir = QDir::currentPath();
    const QString logTarget = qf::shell::DebugLog::chooseTarget(QApplication::arguments(),
                                                                QProcessEnvironment::systemEnvironment(), startDir);
    // Before the window exists, so the log is opened here for this line.
    qf::shell::reportTranslationProblem(translation, qf::shell::DebugLog(logTarget));
    // The toolkit's own texts (dialog buttons, file dialogs) follow the same language when Qt has them.
    QTranslator toolkit;
    if (!translation.file.isEmpty() && toolkit.load(QStringLiteral("qtbase_") + translation.language,
                                                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&toolkit);
    qf::app::ensureIconTheme();
    const QStringList documents = qf::docs::documentPathsFromArguments(app.arguments().mid(1), startDir);
    // One window per user: a running editor takes the files and comes to the front, and this start ends.
    std::unique_ptr<qf::app::InstanceLink> link;
    if (!app.arguments().mid(1).contains(QStringLiteral("--new-window"))) {
        link = std::make_unique<qf::app::InstanceLink>(qf::app::InstanceLink::defaultSocketPath());
        if (link->handOver(documents))
            return 0;
        link->listen();
    }
    // Preview copies an editor that was killed left beside pages.
    qf::preview::removeLeftoverPreviewCopies();
    qf::app::WindowContext context;
    // Templates, help and the About text lie in the data folder, as the translations do.
    context.dataDir = QDir(dataFolder);
    context.debugLogTarget = logTarget;
    context.recoveryFolder = qf::docs::defaultRecoveryFolder();

    qf::app::TForm1 window(context);
    window.showAsLastTime();
    if (link)
        QObject::connect(link.get(), &qf::app::InstanceLink::filesReceived, &window,
                         [&window](const QStringList &files) {
                             window.openDocuments(files);
                             window.raise();
                             window.activateWindow();
                         });
    // Once the window is up, so that a long file loads in a window already on screen.
    QTimer::singleShot(0, &window, [&window, documents] { window.startUp(documents); });
    return app.exec();
}
