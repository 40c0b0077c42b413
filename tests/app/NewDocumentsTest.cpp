// The ten "new document" commands in the real window, offscreen, with scripted dialogs.

#include "ExpectedTitle.h"
#include "Highlighters.h"
#include "TestFiles.h"
#include "WindowFixture.h"

#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerxml.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using qf::editor::DocumentEditor;

// Runs the creation commands against a live window and compares the resulting tab with the
// template file it came from. A command name goes through run(), the template in the data folder's
// "ressources" gains a creation-date line, and the tests read the outcome back from the active
// editor, the tab control, the window title and the scripted dialogs. Each test function and data
// row gets a fresh window from init(), and cleanup() stops it. Tests that need their own templates
// write them into a temporary data folder first and then replace that window through
// restartWithDataIn().
class NewDocumentsTest : public QObject, WindowFixture {
    Q_OBJECT

    QString startDir;

    // Splits on LF alone, so a leftover CR would stay at the end of an entry and break the
    // comparisons. A text ending in a break yields a last empty entry: "a\n" gives "a" and "".
    QStringList activeLines() const { return QString::fromUtf8(active()->textBytes()).split(u'\n'); }
    // A new window whose data folder is `dataDir`, in place of the one init() made.
    bool restartWithDataIn(const QString &dataDir)
    {
        // init() has already started a window, so it must be stopped before another takes its
        // place. cleanup() later stops the replacement. Callers must check the result, since a
        // failed start leaves nothing to test.
        stop();
        return start(dataDir);
    }

private slots:
    // Taken once, before init() starts the first window. Read any later, it could already hold a
    // folder the window had switched to, and the comparison would prove nothing.
    void initTestCase() { startDir = QDir::currentPath(); }
    // Qt Test calls this before each test function and each data row; when the check fails, that
    // test body is skipped.
    void init() { QVERIFY(start()); }
    // Also runs after a failed check has returned early from a test, so the next row does not
    // inherit this window.
    void cleanup() { stop(); }

    void startsWithNoDocumentAndLeavesTheWorkingFolder()
    {
        // The data folder is handed to the window; the working folder stays the user's.
        QCOMPARE(QDir::currentPath(), startDir);
        QCOMPARE(window->windowTitle(), expectedTitle());
        QCOMPARE(window->pageControl2()->count(), 0);
    }

    void newDocument_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("lexer");
        QTest::addColumn<int>("dateLine");  // 1-based line of the creation-date line
        QTest::addColumn<QString>("datePrefix");
        QTest::addColumn<int>("caretLine");  // 0: the caret stays at line 1
        QTest::newRow("menu html") << "NouveauHTMLClick"
                                   << "SansNom.html"
                                   << "SynHTMLSyn1" << 2 << "<!-- Creation date : " << 0;
        QTest::newRow("menu xhtml") << "NouveauXHTMLClick"
                                    << "SansNom.xhtml"
                                    << "SynHTMLSyn1" << 3 << "  <!-- Creation date : " << 0;
        QTest::newRow("menu css") << "NouveauCSSClick"
                                  << "SansNom.css"
                                  << "SynCssSyn1" << 3 << "/*Creation date : " << 0;
        QTest::newRow("menu xml") << "NouceauXMLClick"
                                  << "SansNom.xml"
                                  << "SynXMLSyn1" << 3 << "<!-- Creation date : " << 0;
        QTest::newRow("menu js") << "MenuItem2Click"
                                 << "SansNom.js"
                                 << "SynJScriptSyn1" << 2 << "<!-- Creation date : " << 0;
        // The caret lines of the button rows count the inserted date line, because the caret is
        // checked in the finished text.
        QTest::newRow("button html") << "btnNouveauHtmlClick"
                                     << "SansNom.html"
                                     << "SynHTMLSyn1" << 2 << "<!-- Creation date : " << 15;
        QTest::newRow("button xhtml") << "btnNouveauXHtmlClick"
                                      << "SansNom.xhtml"
                                      << "SynHTMLSyn1" << 3 << "  <!-- Creation date : " << 16;
        QTest::newRow("button css") << "btnNouveauCssClick"
                                    << "SansNom.css"
                                    << "SynCssSyn1" << 2 << "/*Creation date : " << 4;
        QTest::newRow("button xml") << "btnNouveauXmlClick"
                                    << "SansNom.xml"
                                    << "SynXMLSyn1" << 2 << "<!-- Creation date : " << 4;
        QTest::newRow("button js") << "btnJSClick"
                                   << "SansNom.js"
                                   << "SynJScriptSyn1" << 2 << "<!-- Creation date : " << 4;
    }
    void newDocument()
    {
        QFETCH(QString, handler);
        QFETCH(QString, caption);
        QFETCH(QString, lexer);
        QFETCH(int, dateLine);
        QFETCH(QString, datePrefix);
        QFETCH(int, caretLine);

        // The expected text is read from the template itself, beside the test executable, so
        // editing a template needs no change here unless its date or caret line moves.
        QFile templ(QCoreApplication::applicationDirPath() + QStringLiteral("/ressources/") + caption);
        QVERIFY(templ.open(QIODevice::ReadOnly));
        QStringList expected = QString::fromUtf8(templ.readAll()).split(u'\n');
        // A template "a\nb\n" splits into "a", "b" and "", and the editor's text holds just "a"
        // and "b". A template without a final break would lose a real line here.
        expected.removeLast();  // the template's final break ends its last line

        QVERIFY(run(handler));
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(window->pageControl2()->count(), 1);
        QCOMPARE(window->pageControl2()->tabText(0), caption);
        QCOMPARE(window->windowTitle(), expectedTitle(caption));
        DocumentEditor *editor = active();
        QVERIFY(editor);
        QVERIFY(editor->lexer());
        QCOMPARE(editor->lexer()->objectName(), lexer);

        QStringList lines = activeLines();
        const QString dateLineText = lines.takeAt(dateLine - 1);
        QVERIFY2(dateLineText.startsWith(datePrefix), qPrintable(dateLineText));
        QVERIFY(dateLineText.endsWith(caption.endsWith(".css") ? QStringLiteral("*/") : QStringLiteral(" -->")));
        QCOMPARE(lines, expected);

        QVERIFY(!editor->isDocumentModified());
        QVERIFY(window->workspace().tabDirectories().entries().isEmpty());
        if (caretLine) {
            QCOMPARE(editor->caretLine(), caretLine);
            QCOMPARE(editor->caretColumn(), 1);
            // Focus may arrive through the event loop, so the check polls instead of looking once.
            QTRY_COMPARE(QApplication::focusWidget(), editor);
        } else {
            QCOMPARE(editor->caretLine(), 1);
            // Whatever command made it, the new document takes the keyboard: the next key is not lost.
            QTRY_COMPARE(QApplication::focusWidget(), editor);
        }

        // The creation-date line is not an edit: undo cannot take it back.
        editor->undo();
        QCOMPARE(activeLines().at(dateLine - 1), dateLineText);
        QVERIFY(!editor->isDocumentModified());
    }

    void theCreationDateLineHoldsTheDate()
    {
        QVERIFY(run("btnNouveauHtmlClick"));
        const QString line = activeLines().at(1);
        // Uses the default locale's short format, so the expected text follows the machine the
        // test runs on.
        const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        QVERIFY2(line.contains(today), qPrintable(line));
    }

    void editsAfterCreationUndoCleanly()
    {
        QVERIFY(run("btnNouveauHtmlClick"));
        DocumentEditor *editor = active();
        const QByteArray before = editor->textBytes();
        QTest::keyClicks(editor, "abc");
        QVERIFY(editor->isDocumentModified());
        // One undo takes back all three letters, since consecutive typing forms a single undo
        // step. It lands on the state the document was created in, so the modified flag clears
        // too.
        editor->undo();
        QCOMPARE(editor->textBytes(), before);
        QVERIFY(!editor->isDocumentModified());
    }

    void sameCommandTwiceGivesTwoTabs()
    {
        QVERIFY(run("NouveauHTMLClick"));
        QVERIFY(run("NouveauHTMLClick"));
        QCOMPARE(window->pageControl2()->count(), 2);
        QCOMPARE(window->pageControl2()->currentIndex(), 1);
        QCOMPARE(window->pageControl2()->tabText(1), QStringLiteral("SansNom.html"));
        // Two editors share one highlighter object.
        auto *first = window->workspace().documentOf(window->pageControl2()->widget(0))->editor;
        // Compares pointers, not settings: a change made to the lexer for one tab shows in the
        // other.
        QCOMPARE(first->lexer(), active()->lexer());
    }

    void captionFollowsTheActiveTab()
    {
        QVERIFY(run("btnNouveauCssClick"));
        QVERIFY(run("NouveauHTMLClick"));
        QCOMPARE(window->windowTitle(), expectedTitle(QStringLiteral("SansNom.html")));
        window->pageControl2()->setCurrentIndex(0);
        QCOMPARE(window->windowTitle(), expectedTitle(QStringLiteral("SansNom.css")));
        // Closing the CSS tab moves the HTML tab from index 1 to index 0, so the second close
        // below also asks for widget 0.
        window->workspace().close(*window->workspace().documentOf(window->pageControl2()->widget(0)));
        QCOMPARE(window->windowTitle(), expectedTitle(QStringLiteral("SansNom.html")));
        window->workspace().close(*window->workspace().documentOf(window->pageControl2()->widget(0)));
        QCOMPARE(window->windowTitle(), expectedTitle());
    }

    void theButtonsAndMenuItemsRunTheCommands()
    {
        // Goes through the real widget and its signal connection, which run() with a handler name
        // does not show to be wired. findChild() returns null for an unknown object name, hence
        // the check before the click.
        auto *button = window->findChild<QAbstractButton *>("btnNouveauXml");
        QVERIFY(button);
        button->click();
        QCOMPARE(window->pageControl2()->tabText(0), QStringLiteral("SansNom.xml"));
        auto *item = window->findChild<QAction *>("MenuItem2");
        QVERIFY(item);
        item->trigger();
        QCOMPARE(window->pageControl2()->tabText(1), QStringLiteral("SansNom.js"));
    }

    void badTemplates_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");  // empty with isNull: no file at all; "DIR": a folder
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // QByteArray() is null and means no file, while QByteArray("") in the "empty html" row is
        // empty but not null and creates a file of zero bytes.
        QTest::newRow("missing") << "NouveauHTMLClick"
                                 << "SansNom.html" << QByteArray() << "message"
                                 << "Pas de fichier de référence.";
        QTest::newRow("folder") << "btnJSClick"
                                << "SansNom.js" << QByteArray("DIR") << "message"
                                << "Pas de fichier de référence.";
        // The index in the message is the 0-based place of the date line. It may equal the number
        // of lines but not exceed it: with no lines, index 1 fails, and with one line, index 2
        // fails.
        QTest::newRow("empty html") << "btnNouveauHtmlClick"
                                    << "SansNom.html" << QByteArray("") << "error"
                                    << "Invalid stringlist index 1";
        QTest::newRow("one-line xhtml") << "NouveauXHTMLClick"
                                        << "SansNom.xhtml" << QByteArray("<html>\n") << "error"
                                        << "Invalid stringlist index 2";
        QTest::newRow("one-line css menu") << "NouveauCSSClick"
                                           << "SansNom.css" << QByteArray("a{}") << "error"
                                           << "Invalid stringlist index 2";
    }
    void badTemplates()
    {
        QFETCH(QString, handler);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("ressources"));
        const QString path = dir.filePath("ressources/" + file);
        if (content == "DIR")
            QVERIFY(QDir().mkdir(path));
        else if (!content.isNull())
            qf::test::writeFile(path, content);
        // The window starts after the template folder is complete, so it sees the bad template
        // from the beginning.
        QVERIFY(restartWithDataIn(dir.path()));

        QVERIFY(run(handler));
        // Compares the whole list, so a second dialog after the first would fail as well.
        QCOMPARE(dialogs->kinds(), QStringList{kind});
        QCOMPARE(dialogs->lastText(), text);
        // Nothing half-made is left behind.
        QCOMPARE(window->pageControl2()->count(), 0);
        QCOMPARE(window->windowTitle(), expectedTitle());
    }

    void shortTemplatesThatFitStillWork()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("ressources"));
        qf::test::writeFile(dir.filePath("ressources/SansNom.html"), "<p>only</p>");
        qf::test::writeFile(dir.filePath("ressources/SansNom.css"), "a{}\r\nb{}");
        QVERIFY(restartWithDataIn(dir.path()));

        // One template line and a date at index 1: the index equals the line count, so the date is
        // appended as the last line.
        QVERIFY(run("NouveauHTMLClick"));
        QStringList lines = activeLines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("<p>only</p>"));
        QVERIFY(lines[1].startsWith("<!-- Creation date : "));

        // The button asks for line 4, the document has 3: the caret stops on the last line.
        QVERIFY(run("btnNouveauCssClick"));
        lines = activeLines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[2], QStringLiteral("b{}"));
        QCOMPARE(active()->caretLine(), 3);
    }

    void templatesAreReadByteForByte()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("ressources"));
        // The 14 bytes are a byte-order mark (3), "<p>" (3), a lone E9 (1), "</p>" (4), CR LF (2)
        // and "x" (1). E9 followed by "<" is not valid UTF-8.
        qf::test::writeFile(dir.filePath("ressources/SansNom.html"), QByteArray("\xEF\xBB\xBF<p>\xE9</p>\r\nx", 14));
        QVERIFY(restartWithDataIn(dir.path()));
        QVERIFY(run("NouveauHTMLClick"));
        // Works on raw bytes because activeLines() decodes UTF-8 and would replace the E9. CR LF
        // becoming LF is the one change expected in the template's own bytes.
        const QByteArray text = active()->textBytes();
        QVERIFY(text.startsWith(QByteArray("\xEF\xBB\xBF<p>\xE9</p>\n<!-- Creation date : ")));
        QVERIFY(text.endsWith(" -->\nx"));
    }
};

QTEST_MAIN(NewDocumentsTest)
#include "NewDocumentsTest.moc"
