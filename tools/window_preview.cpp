// Shows the main window's shell without the document workspace: every control, picture and menu, a
// sample document in each language, the clock hint, Help and About. Clicks are printed on standard error.
// Usage: qf_window_preview [--lang fr] [--debug-log FILE] [--design-size]

#include "ClockHint.h"
#include "DebugLog.h"
#include "HelpPage.h"
#include "MainWindowBuilder.h"
#include "Pictures.h"
#include "TFormPropos.h"
#include "Translation.h"
#include "WindowTables.h"

#include "documents/ui/Dialogs.h"
#include "editor/KeyBindings.h"
#include "editor/Lexers.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QSlider>
#include <QTabWidget>

#include <cstdio>

namespace {

// Dialog answers for a run with no documents behind it. Messages and errors open real message
// boxes, while anything that needs a decision returns at once as if the user had backed out:
// Cancel for a question, an empty path for a file, no value for a colour.
class PreviewDialogs : public qf::docs::Dialogs {
public:
    void message(const QString &text) override { QMessageBox::information(nullptr, title(), text); }
    Button question(const QString &) override { return Button::Cancel; }
    Button errorBox(const QString &text) override {
        QMessageBox::critical(nullptr, title(), text);
        return Button::Ok;
    }
    QString openFile(const qf::docs::FileDialogRequest &) override { return {}; }
    QString saveFile(const qf::docs::FileDialogRequest &) override { return {}; }
    std::optional<QColor> chooseColor(const QColor &, const QList<QColor> &) override { return std::nullopt; }

private:
    static QString title() { return QString::fromLatin1(qf::app::kApplicationTitle); }
};

}  // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // From here on a relative path resolves against the executable's folder, not the folder the
    // program was started from.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    const auto translation = qf::app::installTranslation(app, app.arguments(), QCoreApplication::applicationDirPath(),
                                                         QStringLiteral("quillforge"), QLocale::system().name());
    // A translation problem is reported but does not stop the run.
    if (!translation.problem.isEmpty())
        std::fprintf(stderr, "translation not used: %s\n", qPrintable(translation.problem));
    qf::app::ensureIconTheme();
    const qf::app::DebugLog log(qf::app::DebugLog::chooseTarget(app.arguments(), QProcessEnvironment::systemEnvironment()));

    // Declared before the window because the click callback captures both by reference; locals are
    // destroyed in reverse order, so the dialogs outlive the window.
    PreviewDialogs dialogs;
    QMainWindow window;
    // The callback receives a handler's name as text and the object that sent it. Each call is
    // printed first, then three names also act: AideClick, for example, prints its line and opens
    // the help page, while an unmatched name stops after the print.
    const qf::app::WindowParts parts = qf::app::buildMainWindow(window, [&](const QString &handler, QObject *sender) {
        std::fprintf(stderr, "%s (%s)\n", qPrintable(handler), qPrintable(sender->objectName()));
        if (handler == QLatin1String("AideClick"))
            qf::app::openHelpPage();
        else if (handler == QLatin1String("AproposClick"))
            qf::app::showAboutBox(dialogs, &window);
        else if (handler == QLatin1String("QuitterClick"))
            window.close();
    });
    qf::app::ClockHint clock(*parts.imgHeure, *parts.ReshowTimeoutTrackBar, log);

    // setLexer does not take ownership, so the lexers live on main's stack and stay valid until
    // the event loop has ended.
    qf::editor::HtmlLexer html;
    qf::editor::CssLexer css;
    qf::editor::JavaScriptLexer js;
    const struct { const char *name; QsciLexer *lexer; const char *text; } samples[] = {
        {"index.html", &html,
         "<!DOCTYPE html>\n<html lang=\"fr\">\n<!-- Creation date : 01/02/2024 10:00:00 -->\n<head>\n"
         "  <title>Caf&eacute;</title>\n</head>\n<body>\n  <nav class=\"menu\"><a href=\"#\">Accueil</a></nav>\n"
         "  <h1>Bienvenue</h1>\n  <p>Texte &amp; <strong>gras</strong>.</p>\n</body>\n</html>\n"},
        {"style.css", &css, "/* Page */\nbody {\n  display: flex;\n  color: #333333;\n  margin: 0 auto;\n}\n"},
        {"script.js", &js, "// Greeting\nlet name = 'world';\nconsole.log(`Hello ${name}`);\n"},
    };
    for (const auto &sample : samples) {
        // Created without a parent; addTab below hands it to the tab widget, which then deletes
        // it.
        auto *editor = new QsciScintilla;
        editor->setLexer(sample.lexer);
        editor->setText(QString::fromUtf8(sample.text));
        qf::editor::removeClashingKeyBindings(*editor, window);
        parts.PageControl2->addTab(editor, QString::fromLatin1(sample.name));
    }
    // Must come before show(), so that the window first appears at its normal size. Clearing the
    // state drops any maximised flag set earlier.
    if (app.arguments().contains(QStringLiteral("--design-size")))
        window.setWindowState(Qt::WindowNoState);  // the size it returns to when un-maximised
    window.show();
    // By default Qt leaves this loop when the last window closes, which is how QuitterClick ends
    // the program.
    return app.exec();
}
