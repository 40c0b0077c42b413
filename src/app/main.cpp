// Program entry: set up the application, create the main window, run the event loop.

#include "TForm1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillforge"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));

    qf::app::TForm1 window;
    window.showMaximized();
    return app.exec();
}
