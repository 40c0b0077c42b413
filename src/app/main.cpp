// Program entry: set up the application, create the main window, run the event loop.

#include "Pictures.h"
#include "CommandLine.h"
#include "RecoveryStore.h"
#include "DebugLog.h"
#include "TForm1.h"
#include "Translation.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcessEnvironment>
#include <QTranslator>
#include <QDir>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillforge"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));

    // The translation must be in place before the window's texts are created.
    const qf::app::TranslationResult translation = qf::app::installTranslation(
        app, QApplication::arguments(), QApplication::applicationDirPath(), QStringLiteral("quillforge"),
        QLocale::system().name());
    // Named files and a named log are relative to the folder the user started the program in.
    const QString startDir = QDir::currentPath();
    const QString logTarget = qf::app::DebugLog::chooseTarget(QApplication::arguments(),
                                                              QProcessEnvironment::systemEnvironment(), startDir);
    // Before the window exists, so the log is opened here for this line.
    qf::app::reportTranslationProblem(translation, qf::app::DebugLog(logTarget));
    // The toolkit's own texts (dialog buttons, file dialogs) follow the same language when Qt has them.
    QTranslator toolkit;
    if (!translation.file.isEmpty()
        && toolkit.load(QStringLiteral("qtbase_") + translation.language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&toolkit);
    qf::app::ensureIconTheme();
    const QStringList documents = qf::docs::documentPathsFromArguments(app.arguments().mid(1), startDir);
    qf::app::WindowContext context;
    // Templates, help and the About text lie beside the executable, as the translations do.
    context.dataDir = QDir(QApplication::applicationDirPath());
    context.debugLogTarget = logTarget;
    context.recoveryFolder = qf::docs::defaultRecoveryFolder();

    qf::app::TForm1 window(context);
    window.showMaximized();
    // Once the window is up, so that a long file loads in a window already on screen.
    QTimer::singleShot(0, &window, [&window, documents] {
        window.openDocuments(documents);
        window.offerRecoveredDocuments();
    });
    return app.exec();
}
