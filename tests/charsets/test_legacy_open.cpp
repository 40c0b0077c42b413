// The Tools-menu commands that open a legacy page: decoding per charset, colouring by extension, the new
// tab and its directory entry, and what a cancelled dialog or an unreadable file leaves behind.

#include "charsets/ui/CharsetCommands.h"
#include "charsets/ui/LegacyOpenCommands.h"

#include "CommandRegistry.h"
#include "DocumentEditor.h"
#include "FakeDialogs.h"
#include "Highlighters.h"
#include "TForm1.h"
#include "Workspace.h"

#include <Qsci/qscilexerhtml.h>

#include <QAction>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using qf::docs::Workspace;
using qf::editor::DocumentEditor;

// Qt Test calls init() and cleanup() around each test function and each data row, so each one
// starts with no tabs and an empty directory. A test writes raw bytes with page(), queues that
// path as the dialog's answer, runs a command by its handler name, then checks the editor, the
// tabs and the workspace. The last test builds a real window instead and takes only the directory
// from here.
class LegacyOpenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QTabWidget> tabs;
    std::unique_ptr<qf::editor::Highlighters> highlighters;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<FakeDialogs> dialogs;
    std::unique_ptr<qf::docs::CommandRegistry> registry;
    // Counts calls of the callback given to the registry; a file that can't be opened must end in
    // an error dialog and leave this at 0.
    int aborts = 0;

    // Writes the bytes exactly as given and returns the full path. Without the Text flag no
    // platform translates line breaks, which the CR and LF rows depend on.
    QString page(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir->filePath(name);
        QFile f(path);
        // A short write counts as a failure too. By default QVERIFY expands to a plain return,
        // which does not compile in a function that returns a value, so qFatal stops the run.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Picks `path` in the file dialog and runs the command.
    void open(const char *handler, const QString &path)
    {
        dialogs->openAnswers.enqueue(path);
        QVERIFY(registry->run(QString::fromLatin1(handler)));
    }
    DocumentEditor *active() const { return workspace->activeEditor(); }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        tabs = std::make_unique<QTabWidget>();
        highlighters = std::make_unique<qf::editor::Highlighters>();
        workspace = std::make_unique<Workspace>(tabs.get(), *highlighters, QStringLiteral("Quillforge 1.0.0.0"));
        dialogs = std::make_unique<FakeDialogs>();
        // All tests run on one object of this class, so without the reset the count would carry
        // over from one test to the next.
        aborts = 0;
        registry = std::make_unique<qf::docs::CommandRegistry>(*dialogs, [this] { ++aborts; });
        qf::charsets::registerCharsetCommands(*registry, *workspace, *dialogs, tabs.get());
    }
    void cleanup()
    {
        // Tears down in dependency order: the registry goes before the workspace, dialogs and tabs
        // its commands were registered with, and the workspace before the tab widget and
        // highlighters it was constructed with.
        registry.reset();
        workspace.reset();
        tabs.reset();
        highlighters.reset();
        dialogs.reset();
        dir.reset();
    }

    void decodesWithTheCommandsCharset_data()
    {
        QTest::addColumn<QByteArray>("handler");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("shown");
        const QByteArray declared = "<meta charset=\"windows-1252\">\r\n";
        // 0xE9 becomes U+00E9, or C3 A9 in UTF-8, and 0x80 becomes U+20AC, or E2 82 AC. The CR LF
        // after the declaration stays, while the one at the very end of the file is absent from
        // the editor text.
        QTest::newRow("windows-1252: é, euro at 0x80, declaration kept, CR LF kept")
            << QByteArray("MenuOpenWinClick") << declared + "caf\xE9 \x80\r\n"
            << declared + "caf\xC3\xA9 \xE2\x82\xAC";
        QTest::newRow("iso-8859-1: each line keeps its own break")
            << QByteArray("MenuOpenIso1Click") << QByteArray("a\rb\nc\r\n") << QByteArray("a\rb\nc");
        QTest::newRow("iso-8859-1: 0xA4 is the currency sign, 0x80 a control")
            << QByteArray("MenuOpenIso1Click") << QByteArray("\xA4 \x80 \xE9")
            << QByteArray("\xC2\xA4 \xC2\x80 \xC3\xA9");
        QTest::newRow("iso-8859-15: 0xA4 is the euro")
            << QByteArray("MenuOpenIso15Click") << QByteArray("\xA4 \xBD \xE9")
            << QByteArray("\xE2\x82\xAC \xC5\x93 \xC3\xA9");
        // No detection takes place: C3 and A9 are decoded one by one to U+00C3 and U+00A9, which
        // take two UTF-8 bytes each.
        QTest::newRow("a UTF-8 page shows its bytes as legacy characters")
            << QByteArray("MenuOpenWinClick") << QByteArray("\xC3\xA9") << QByteArray("\xC3\x83\xC2\xA9");
        QTest::newRow("a zero-byte file opens empty")
            << QByteArray("MenuOpenIso1Click") << QByteArray() << QByteArray();
    }
    void decodesWithTheCommandsCharset()
    {
        QFETCH(QByteArray, handler);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, shown);
        const QString path = page(QStringLiteral("Page.html"), bytes);
        open(handler.constData(), path);

        QCOMPARE(tabs->count(), 1);
        QVERIFY(active());
        QCOMPARE(active()->textBytes(), shown);
        // Filling the editor must not count as an edit, so there is neither a modified mark nor an
        // undo step that would empty the page.
        QVERIFY(!active()->isDocumentModified());
        QVERIFY(!active()->isUndoAvailable());
        QCOMPARE(workspace->activeDocument()->caption, QStringLiteral("Page.html"));
        QCOMPARE(workspace->windowCaption(), QStringLiteral("Page.html - Quillforge 1.0.0.0"));
        QCOMPARE(workspace->tabDirectories().value(QStringLiteral("Page.html")), dir->path() + u'/');
        QCOMPARE(dialogs->kinds(), QStringList{QStringLiteral("open")});
        // The bytes on disk are not touched by opening.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
    }

    void asksWithTheHtmlFilterFirst()
    {
        QVERIFY(registry->run(QStringLiteral("MenuOpenIso15Click")));
        QCOMPARE(dialogs->shown.size(), 1);
        const qf::docs::FileDialogRequest &r = dialogs->shown[0].request;
        QCOMPARE(r.filter, QStringLiteral("HTML Files|*.html;*.htm|All Files|*.*"));
        QCOMPARE(r.filterIndex, 1);
        QVERIFY(r.title.isEmpty());
        QVERIFY(r.initialDir.isEmpty());
    }

    void colouringFollowsTheExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("html");
        QTest::newRow(".html") << "a.html" << true;
        QTest::newRow(".htm") << "b.htm" << true;
        QTest::newRow(".HTML") << "C.HTML" << true;
        QTest::newRow(".HtM") << "d.HtM" << true;
        QTest::newRow(".css is plain here") << "e.css" << false;
        // The whole extension has to match: f.xhtml and pagehtml both end in html, yet neither has
        // the extension .html.
        QTest::newRow(".xhtml is plain here") << "f.xhtml" << false;
        QTest::newRow(".js is plain here") << "g.js" << false;
        QTest::newRow("no extension") << "README" << false;
        QTest::newRow("html without a dot") << "pagehtml" << false;
    }
    void colouringFollowsTheExtension()
    {
        QFETCH(QString, name);
        QFETCH(bool, html);
        open("MenuOpenWinClick", page(name, "<p>x</p>"));
        QVERIFY(active());
        if (html) {
            // Compares pointers: the editor must use the very lexer that highlighters hands out.
            // The casts here and below give both QCOMPARE arguments the same type.
            QCOMPARE(active()->lexer(), static_cast<QsciLexer *>(highlighters->html()));
            QVERIFY(!active()->hasPlainHighlighter());
        } else {
            QCOMPARE(active()->lexer(), static_cast<QsciLexer *>(nullptr));
            QVERIFY(active()->hasPlainHighlighter());
        }
    }

    void cancelledDialogDoesNothing()
    {
        for (const auto &c : qf::charsets::legacyOpenCommands()) {
            QVERIFY(registry->run(QString::fromLatin1(c.handler)));
        }
        // One dialog per command, so the command table must hold exactly three entries; an error
        // dialog would show up in this list as well.
        QCOMPARE(dialogs->kinds(), QStringList(3, QStringLiteral("open")));
        QCOMPARE(tabs->count(), 0);
        QVERIFY(workspace->tabDirectories().entries().isEmpty());
    }

    void unreadableFileIsReportedAndLeavesNoTab_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        // gone.html is never created. The reasons are compared word for word with the error text
        // of Unix-like systems.
        QTest::newRow("vanished") << "gone.html" << "No such file or directory";
        QTest::newRow("a directory named like a page") << "folder.html" << "Is a directory";
    }
    void unreadableFileIsReportedAndLeavesNoTab()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("folder.html")));
        // One document is open already: it must stay the active one.
        open("MenuOpenWinClick", page(QStringLiteral("kept.html"), "kept"));
        const QString path = dir->filePath(name);
        open("MenuOpenIso1Click", path);

        QCOMPARE(dialogs->kinds(), (QStringList{"open", "open", "error"}));
        // The two-argument arg() fills both places in one pass, so a percent sign in the path is
        // not taken for a place marker.
        QCOMPARE(dialogs->lastText(), QStringLiteral("Unable to open file \"%1\": %2").arg(path, reason));
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(workspace->activeDocument()->caption, QStringLiteral("kept.html"));
        QCOMPARE(workspace->windowCaption(), QStringLiteral("kept.html - Quillforge 1.0.0.0"));
        QCOMPARE(workspace->tabDirectories().entries().size(), 1);
        QCOMPARE(aborts, 0);
    }

    void sameFileTwiceGivesTwoTabsAndOneEntry()
    {
        const QString path = page(QStringLiteral("twice.htm"), "\xE9");
        open("MenuOpenWinClick", path);
        open("MenuOpenIso15Click", path);
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->currentIndex(), 1);
        // Entries read name=directory/. Both tabs share the name twice.htm, so the second open
        // adds no further entry.
        QCOMPARE(workspace->tabDirectories().entries(), QStringList{"twice.htm=" + dir->path() + u'/'});
    }

    // The real window's Tools-menu items reach these commands.
    void toolsMenuItemsOpenThroughTheWindow()
    {
        // Declared before the window so that it is destroyed after it, since the window is given
        // its address.
        FakeDialogs windowDialogs;
        qf::app::TForm1 window(&windowDialogs);
        const QString path = page(QStringLiteral("menu.html"), "\x80\xA4");
        // The same two bytes give different text in each charset, so a menu item wired to the
        // wrong command fails: 0x80 is the euro only in windows-1252, and 0xA4 only in
        // iso-8859-15.
        const QList<std::pair<const char *, QByteArray>> cases{
            {"MenuOpenWin", "\xE2\x82\xAC\xC2\xA4"},
            {"MenuOpenIso1", "\xC2\x80\xC2\xA4"},
            {"MenuOpenIso15", "\xC2\x80\xE2\x82\xAC"},
        };
        for (const auto &[item, shown] : cases) {
            auto *action = window.findChild<QAction *>(QString::fromLatin1(item));
            QVERIFY2(action, item);
            windowDialogs.openAnswers.enqueue(path);
            action->trigger();
            QCOMPARE(window.workspace().activeEditor()->textBytes(), shown);
        }
        QCOMPARE(window.pageControl2()->count(), 3);
        QCOMPARE(window.windowTitle(), QStringLiteral("menu.html - Quillforge 1.0.0.0"));
    }
};

QTEST_MAIN(LegacyOpenTest)
#include "test_legacy_open.moc"
