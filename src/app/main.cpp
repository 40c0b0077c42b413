// Program entry: set up the application, create the main window, run the event loop.

#include "Pictures.h"
#include "TForm1.h"
#include "Translation.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillforge"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));

    // The translation must be in place before the window's texts are created.
    qf::app::installTranslation(app, QApplication::arguments(), QApplication::applicationDirPath(),
                                QStringLiteral("quillforge"), QLocale::system().name());
    qf::app::ensureIconTheme();

    qf::app::TForm1 window;
    window.showMaximized();
    return app.exec();
}
