// The bar an opened page gets when its charset is news: what it says for each kind of page, its reopen and
// keep buttons on a page that is not UTF-8, and the declaration fix on a UTF-8 page, undone in one step.

#include "charsets/ui/CharsetBar.h"

#include "Document.h"
#include "DocumentEditor.h"
#include "FakeDialogs.h"
#include "FileCommands.h"
#include "RecordingNotices.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "WorkspaceFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using qf::docs::Document;

// Drives the charset bar from outside: a test writes bytes to a real file, opens it through
// FileCommands, whose opened hook may add the bar to the page, then finds label and buttons by
// object name and presses them. What counts afterwards is the editor's text, the document's
// validUtf8 and legacyCharset, and the notices told. The last test does the same through a whole
// window. QObject has to stay the first base, as moc requires, with the fixture as a private
// second one.
class CharsetBarTest : public QObject, WorkspaceFixture {
    Q_OBJECT

    std::unique_ptr<qf::docs::FileCommands> files;
    // Passed both to FileCommands and to the bar, so what opening says and what a reopen says land
    // in one list, in order. The counts in reopenDecodesInTheSameTab rest on that.
    RecordingNotices notices;

    QString page(const QByteArray &bytes, const QString &name = QStringLiteral("page.html"))
    {
        return writePage(name, bytes);
    }
    // Null when the page has no bar, which is how a test sees that nothing was offered. The bar
    // has to be a direct child of the sheet to be found. Tests keep this pointer across a click
    // and then ask isHidden(), so a button may hide the bar but not delete it on the spot.
    static QWidget *barOf(const Document &document)
    {
        return document.sheet->findChild<QWidget *>(QStringLiteral("CharsetBar"), Qt::FindDirectChildrenOnly);
    }
    // Decodes the editor's bytes as UTF-8, so it suits text that is UTF-8 already. On raw legacy
    // bytes it would give replacement characters, and two different texts could compare equal;
    // tests on such pages compare toByteArray() instead.
    static QString textOf(const Document &document)
    {
        return QString::fromUtf8(document.editor->textView().toByteArray());
    }
    // Takes a bar already known not to be null. A missing button fails the test under its name and
    // returns before the pointer is used, but it returns from this helper, not from the calling
    // test.
    static void click(QWidget *bar, const char *button)
    {
        auto *b = bar->findChild<QPushButton *>(QLatin1String(button));
        QVERIFY2(b, button);
        b->click();
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so no document
    // or notice carries over. The workspace has to start first, since FileCommands is built from
    // the registry, workspace and dialogs.
    void init()
    {
        QVERIFY(startWorkspace());
        notices.clear();
        files = std::make_unique<qf::docs::FileCommands>(*registry, *workspace, *dialogs, notices);
        // Set before anything is opened: the bar comes from this hook, run with the document that
        // was opened.
        files->setOpenedHook([this](Document &document) { qf::charsets::offerCharsetBar(document, notices); });
    }
    void cleanup()
    {
        // Goes before the workspace, as it was built on the workspace's objects.
        files.reset();
        stopWorkspace();
    }

    void saysWhatThePageIs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");  // empty: no bar
        // \xE9 is é in windows-1252, while \x93 and \x94 are its curly quotes, which ISO-8859-1
        // has as control codes.
        QTest::newRow("declared windows-1252") << QByteArray("<meta charset=\"windows-1252\"><p>caf\xE9 \x93q\x94</p>")
                                               << QStringLiteral("This page is windows-1252, as it declares.");
        QTest::newRow("declares UTF-8, is windows-1252")
            << QByteArray("<meta charset=\"utf-8\"><p>caf\xE9 \x80 5</p>")
            << QStringLiteral("This page declares UTF-8 but is windows-1252.");
        QTest::newRow("undeclared latin")
            << QByteArray("<p>caf\xE9</p>") << QStringLiteral("This page is windows-1252; it declares no charset.");
        // C3 A9 is é in UTF-8 but would show as Ã© to a reader who trusts the latin1 declaration,
        // so the mismatch is worth a bar.
        QTest::newRow("UTF-8 declaring latin1") << QByteArray("<meta charset=\"latin1\"><p>caf\xC3\xA9</p>")
                                                << QStringLiteral("This page is UTF-8 but declares latin1.");
        QTest::newRow("UTF-8 declaring UTF-8") << QByteArray("<meta charset=\"utf-8\"><p>caf\xC3\xA9</p>") << QString();
        // Bytes below 0x80 read the same in latin1 and in UTF-8, so the wrong declaration changes
        // nothing here and no bar is due.
        QTest::newRow("ASCII declaring latin1") << QByteArray("<meta charset=\"latin1\"><p>cafe</p>") << QString();
        // A byte-order mark says UTF-8 even where every other byte is ASCII.
        QTest::newRow("marked ASCII declaring latin1")
            << QByteArray("\xEF\xBB\xBF<meta charset=\"latin1\"><p>cafe</p>\n")
            << QStringLiteral("This page is UTF-8 but declares latin1.");
        QTest::newRow("marked UTF-8 declaring latin1")
            << QByteArray("\xEF\xBB\xBF<meta charset=\"latin1\"><p>caf\xC3\xA9</p>\r\n")
            << QStringLiteral("This page is UTF-8 but declares latin1.");
    }
    // Qt Test runs this once for each row of the _data slot of the same name. An empty said turns
    // the check round: there must be no bar at all.
    void saysWhatThePageIs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        Document &document = files->openDocument(page(bytes), qf::docs::FileCommands::Loading::Utf8);
        QWidget *bar = barOf(document);
        if (said.isEmpty()) {
            QVERIFY(!bar);
            return;
        }
        QVERIFY(bar);
        auto *label = bar->findChild<QLabel *>(QStringLiteral("lblCharsetBar"));
        QVERIFY(label);
        QCOMPARE(label->text(), said);
        // The page still holds its one editor, which the workspace finds as before.
        QCOMPARE(workspace->activeEditor(), document.editor);
        QCOMPARE(document.sheet->findChildren<qf::editor::DocumentEditor *>().size(), 1);
    }

    // Pages in any encoding browsers know: the bar names what the page is, and its reopen decodes from it.
    // A page whose bytes are not all text in the encoding it seems to be in is not offered a reopen that
    // would show replacement characters.
    void namesAnyEncoding_data()
    {
        // The charset column is used twice in the test, in the button's caption and as the
        // document's legacyCharset, so it must be spelled exactly as the bar spells it.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("reopened");  // empty: no reopen button
        QTest::addColumn<QString>("charset");
        // Windows-1251 bytes: \xCF\xF0\xE8\xE2\xE5\xF2 is Привет.
        const QByteArray cyrillic = "<p>\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xDD\xF2\xEE "
                                    "\xF2\xE5\xF1\xF2\xEE\xE2\xE0\xFF \xF1\xF2\xF0\xE0\xED\xE8\xF6\xE0 "
                                    "\xED\xE0\xF8\xE5\xE3\xEE \xF1\xF2\xE0\xF0\xEE\xE3\xEE \xF1\xE0\xE9\xF2\xE0, "
                                    "\xED\xE0\xEF\xE8\xF1\xE0\xED\xED\xE0\xFF \xE4\xE0\xE2\xED\xEE.</p>";
        const QString cyrillicText =
            QString::fromUtf8("<p>Привет, мир! Это тестовая страница нашего старого сайта, написанная давно.</p>");
        // \x9C and \x9F are ś and ź in windows-1250 but control codes in ISO-8859-2, which tells
        // the two apart. Some literals are split because a hex escape takes in all hex digits that
        // follow: \xF3 directly before d would be read as one escape, \xF3d.
        const QByteArray polish = "<p>Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1. \xA3\xF3"
                                  "d\x9F jest trzecim co do wielko\x9C"
                                  "ci miastem w Polsce, a Krak\xF3w le\xBFy nad Wis\xB3\xB9.</p>";
        const QString polishText = QString::fromUtf8(
            "<p>Zażółć gęślą jaźń. Łódź jest trzecim co do wielkości miastem w Polsce, a Kraków leży nad Wisłą.</p>");
        // ISO-8859-2 bytes: š, ť and ž are \xB9, \xBB and \xBE here, where windows-1250 has ą, »
        // and ľ. The splits before b and d end the hex escapes.
        const QByteArray czech = "<p>P\xF8\xEDli\xB9 \xBElu\xBBou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1"
                                 "belsk\xE9 \xF3"
                                 "dy. Ka\xBE"
                                 "d\xFD \xE8tvrtek se kon\xE1 trh na n\xE1m\xECst\xED.</p>";
        const QString czechText =
            QString::fromUtf8("<p>Příliš žluťoučký kůň úpěl ďábelské ódy. Každý čtvrtek se koná trh na náměstí.</p>");
        // Shift_JIS characters may have an ASCII letter as second byte: \x8B with C is 気, \x81
        // with B is the full stop 。, \x89 with J is 雨. C and B are hex digits, so the literal is
        // split before them; J needs no split.
        const QByteArray japanese = "<p>\x93\x8C\x8B\x9E\x82\xCC\x93V\x8B"
                                    "C\x82\xCD\x90\xB0\x82\xEA\x82\xC5\x82\xB7"
                                    "\x81"
                                    "B\x96\xBE\x93\xFA\x82\xCD\x89J\x82\xC9\x82\xC8\x82\xE9\x82\xC5\x82\xB5\x82\xE5"
                                    "\x82\xA4\x81"
                                    "B</p>";
        const QString japaneseText = QString::fromUtf8("<p>東京の天気は晴れです。明日は雨になるでしょう。</p>");

        QTest::newRow("Cyrillic declared") << "<meta charset=\"windows-1251\">" + cyrillic
                                           << QStringLiteral("This page is windows-1251, as it declares.")
                                           << "<meta charset=\"windows-1251\">" + cyrillicText << "windows-1251";
        // The expected text keeps the windows-1252 declaration: a reopen decodes the page and does
        // not edit it.
        QTest::newRow("Cyrillic declaring windows-1252")
            << "<meta charset=\"windows-1252\">" + cyrillic
            << QStringLiteral("This page declares windows-1252 but is windows-1251.")
            << "<meta charset=\"windows-1252\">" + cyrillicText << "windows-1251";
        QTest::newRow("Cyrillic undeclared")
            << cyrillic << QStringLiteral("This page is windows-1251; it declares no charset.") << cyrillicText
            << "windows-1251";
        QTest::newRow("Polish declaring iso-8859-2")
            << "<meta charset=\"iso-8859-2\">" + polish
            << QStringLiteral("This page declares iso-8859-2 but is windows-1250.")
            << "<meta charset=\"iso-8859-2\">" + polishText << "windows-1250";
        QTest::newRow("Czech undeclared")
            << czech << QStringLiteral("This page is iso-8859-2; it declares no charset.") << czechText << "iso-8859-2";
        QTest::newRow("Shift_JIS declared")
            << "<meta charset=\"shift_jis\">" + japanese << QStringLiteral("This page is shift_jis, as it declares.")
            << "<meta charset=\"shift_jis\">" + japaneseText << "shift_jis";
        // The length is given because the zero bytes would end a plain C string: 2 bytes of mark
        // and 10 characters of 2 bytes make 22. The mark does not count as a declaration, and it
        // is not in the reopened text.
        QTest::newRow("UTF-16 with its byte-order mark")
            << QByteArray("\xFF\xFE<\0p\0>\0\xE9\0t\0\xE9\0<\0/\0p\0>\0", 22)
            << QStringLiteral("This page is utf-16le; it declares no charset.") << QString::fromUtf8("<p>été</p>")
            << "utf-16le";
        // \x98 has no character in windows-1251. Offsets count from 0: the meta tag takes 29 bytes
        // and <p> 3, so \xCF is at 32, \xE8 at 33 and \x98 at 34.
        QTest::newRow("declared windows-1251, a byte no character there")
            << QByteArray("<meta charset=\"windows-1251\"><p>\xCF\xE8\x98 x</p>")
            << QStringLiteral("This page seems to be windows-1251, but its byte at offset 34 is no character in "
                              "windows-1251; its bytes are kept as they are. File > Reopen with charset reads it in "
                              "another charset.")
            << QString() << QString();
        // The bytes are UTF-8 already, so there is nothing to decode again and no reopen button.
        QTest::newRow("UTF-8 declaring shift_jis")
            << QByteArray("<meta charset=\"shift_jis\"><p>caf\xC3\xA9</p>")
            << QStringLiteral("This page is UTF-8 but declares shift_jis.") << QString() << QString();
    }
    void namesAnyEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        QFETCH(QString, reopened);
        QFETCH(QString, charset);
        Document &document = files->openDocument(page(bytes), qf::docs::FileCommands::Loading::Utf8);
        QWidget *bar = barOf(document);
        QVERIFY(bar);
        QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("lblCharsetBar"))->text(), said);
        auto *reopen = bar->findChild<QPushButton *>(QStringLiteral("btnReopenCharset"));
        // The button must be there exactly when the row expects reopened text; rows without one
        // end here.
        QCOMPARE(reopen != nullptr, !reopened.isEmpty());
        if (!reopen)
            return;
        QCOMPARE(reopen->text(), QStringLiteral("Reopen as ") + charset);
        reopen->click();
        QCOMPARE(textOf(document), reopened);
        // After a reopen the editor holds UTF-8, so validUtf8 turns true, while legacyCharset
        // remembers what the file was read from. Reading again is not an edit, so the document
        // must not count as modified.
        QCOMPARE(document.legacyCharset, charset);
        QVERIFY(document.validUtf8);
        QVERIFY(!document.editor->isDocumentModified());
        QVERIFY(bar->isHidden());
    }

    // The file changed after the bar judged it: a reopen that would show replacement characters is refused
    // in the bar, and the text stays.
    void aReopenThatWouldNotDecodeIsRefused()
    {
        const QString path = page(QByteArray("<meta charset=\"windows-1251\"><p>\xCF\xF0\xE8\xE2\xE5\xF2</p>"));
        Document &document = files->openDocument(path, qf::docs::FileCommands::Loading::Utf8);
        // Compared as raw bytes, since this text is not UTF-8 yet.
        const QByteArray before = document.editor->textView().toByteArray();
        QWidget *bar = barOf(document);
        QVERIFY(bar);
        // The first content is all windows-1251 text, so the button was offered. The new one has
        // \x98 at offset 33 (29 for the meta tag, 3 for <p>, 1 for \xCF). The refusal names that
        // offset, so the click has to read the file from disk again.
        qf::test::writeFile(path, QByteArray("<meta charset=\"windows-1251\"><p>\xCF\x98</p>"));
        click(bar, "btnReopenCharset");
        QCOMPARE(document.editor->textView().toByteArray(), before);
        // A refused reopen must leave no trace on the document: no charset recorded, and the bar
        // still up to give the reason.
        QVERIFY(document.legacyCharset.isEmpty());
        QVERIFY(!bar->isHidden());
        QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("lblCharsetBar"))->text(),
                 QStringLiteral("page.html is not windows-1251: its byte at offset 33 is no character in "
                                "windows-1251. The text was not read again."));
    }

    void reopenDecodesInTheSameTab()
    {
        const QByteArray bytes("<meta charset=\"windows-1252\">\r\n<p>caf\xE9 \x80</p>\r\n");
        // Both ways of loading must end in the same decoded text, whichever way the raw bytes
        // first came in.
        for (const auto loading : {qf::docs::FileCommands::Loading::Utf8, qf::docs::FileCommands::Loading::Lines}) {
            const QString path = page(bytes);
            Document &document = files->openDocument(path, loading);
            QVERIFY(!document.validUtf8);
            QCOMPARE(notices.told.size(), 1);  // the bottom-strip notice stays beside the bar
            QWidget *bar = barOf(document);
            QVERIFY(bar);
            const int count = tabs->count();
            click(bar, "btnReopenCharset");
            QCOMPARE(tabs->count(), count);
            // Compares addresses: the reopen must refill the same Document, not put a new one in
            // its tab.
            QCOMPARE(workspace->activeDocument(), &document);
            QCOMPARE(document.caption, QStringLiteral("page.html"));
            QCOMPARE(document.path, std::optional(path));
            // \x80 is € in windows-1252. The CRLF between the lines stays, while the one that ends
            // the file is not part of the editor's text.
            QCOMPARE(textOf(document), QStringLiteral("<meta charset=\"windows-1252\">\r\n<p>café €</p>"));
            QVERIFY(document.validUtf8);
            QCOMPARE(document.legacyCharset, QStringLiteral("windows-1252"));
            QVERIFY(bar->isHidden());
            // The strip's notice follows: the one the opening gave no longer holds.
            QCOMPARE(notices.told.size(), 2);
            QCOMPARE(notices.told.last(),
                     qf::charsets::reopenedNoticeText(QStringLiteral("page.html"), QStringLiteral("windows-1252")));
            // The next round writes and opens the same path, and expects to find one notice after
            // opening.
            workspace->close(document);
            notices.clear();
        }
    }

    // Keeping is an answer, not a change: the bar goes, but the bytes stay, the page still counts
    // as not UTF-8 and there is nothing to save.
    void keepLeavesTheBytes()
    {
        const QByteArray bytes("<p>caf\xE9</p>");
        Document &document = files->openDocument(page(bytes), qf::docs::FileCommands::Loading::Lines);
        const QByteArray before = document.editor->textView().toByteArray();
        QWidget *bar = barOf(document);
        QVERIFY(bar);
        click(bar, "btnKeepBytes");
        QVERIFY(bar->isHidden());
        QCOMPARE(document.editor->textView().toByteArray(), before);
        QVERIFY(!document.validUtf8);
        QVERIFY(document.legacyCharset.isEmpty());
        QVERIFY(!document.editor->isModified());
    }

    void aFileGoneBeforeReopenLeavesTheTextAndSaysWhy()
    {
        const QString path = page(QByteArray("<p>caf\xE9</p>"));
        Document &document = files->openDocument(path, qf::docs::FileCommands::Loading::Utf8);
        const QByteArray before = document.editor->textView().toByteArray();
        QWidget *bar = barOf(document);
        QVERIFY(bar);
        // Removed after opening, so the bar was offered for a file that was there. The click then
        // fails to read, and the label has to name the path.
        QVERIFY(QFile::remove(path));
        click(bar, "btnReopenCharset");
        QCOMPARE(document.editor->textView().toByteArray(), before);
        QVERIFY(!bar->isHidden());
        QVERIFY(bar->findChild<QLabel *>(QStringLiteral("lblCharsetBar"))->text().contains(path));
    }

    void declarationFixIsOneUndoStep()
    {
        const QByteArray bytes("<html>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">\n"
                               "<p>caf\xC3\xA9</p>\n");
        Document &document = files->openDocument(page(bytes), qf::docs::FileCommands::Loading::Utf8);
        const QString before = textOf(document);
        QWidget *bar = barOf(document);
        QVERIFY(bar);
        QVERIFY(!bar->findChild<QPushButton *>(QStringLiteral("btnReopenCharset")));
        click(bar, "btnFixDeclaration");
        // Only the charset name inside the content attribute may change; the rest of the tag and
        // the page stay as they were. The copy is needed because replace() works in place and
        // before is compared again after the undo.
        QCOMPARE(textOf(document), QString(before).replace(QStringLiteral("ISO-8859-1"), QStringLiteral("utf-8")));
        QVERIFY(document.editor->isModified());
        QVERIFY(bar->isHidden());
        document.editor->undo();
        QCOMPARE(textOf(document), before);
        // With nothing left to undo, the fix was a single step, and opening the page left no step
        // of its own beneath it.
        QVERIFY(!document.editor->isUndoAvailable());
    }

    // In the real window, each way a file comes in gets the bar, and its reopen decodes in place.
    void theWindowShowsTheBarForOpenDropAndCommandLine()
    {
        const QString path = page(QByteArray("<meta charset=\"windows-1252\"><p>caf\xE9</p>"));
        WindowFixture w;
        // The lambdas read w.dialogs and w.window when called, so the array can be built before
        // start(), but no way may run until start() has succeeded.
        const std::function<void()> ways[] = {
            [&] {
                // The answer is queued first, for the file dialog that the command asks.
                w.dialogs->openAnswers.enqueue(path);
                QVERIFY(w.run("OuvrirHCClick"));
            },
            [&] { emit w.window->filesDropped({path}); },
            [&] { w.window->openDocuments({path}); },
        };
        QVERIFY(w.start());
        for (const auto &way : ways) {
            way();
            Document *document = w.window->workspace().activeDocument();
            QVERIFY(document);
            QWidget *bar = barOf(*document);
            QVERIFY(bar);
            // isVisible() is true only if all parents are shown too, so this asks more than the
            // isHidden() checks above: the user really sees the bar in the window.
            QVERIFY(bar->isVisible());
            QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("lblCharsetBar"))->text(),
                     QStringLiteral("This page is windows-1252, as it declares."));
            click(bar, "btnReopenCharset");
            QCOMPARE(textOf(*document), QStringLiteral("<meta charset=\"windows-1252\"><p>café</p>"));
            // The wording is spelled out here, while reopenDecodesInTheSameTab compares with what
            // reopenedNoticeText returns.
            QCOMPARE(w.window->notice(),
                     QStringLiteral("page.html was read again as windows-1252: saving writes it in UTF-8."));
            // Closed so that the next way has to open the page anew and earn its own bar.
            w.window->workspace().close(*document);
        }
        w.stop();
    }
};

// Makes a QApplication, which the widgets need, and runs the private slots. The .moc include after
// it is needed because a Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(CharsetBarTest)
#include "CharsetBarTest.moc"
