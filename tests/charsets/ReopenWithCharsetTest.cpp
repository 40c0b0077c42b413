// In the real window: File > Reopen with charset, saving a page decoded from another charset (UTF-8 on
// disk, its declaration made to say so in one undo step), a reload that decodes again, and a page kept as
// its bytes and typed into in UTF-8, which is never written mixed.

#include "charsets/ui/LegacyOpenCommands.h"
#include "charsets/ui/ReopenCharsetMenu.h"
#include "charsets/ui/Utf8Save.h"

#include "Document.h"
#include "ExternalChanges.h"
#include "FrenchWindow.h"
#include "Mnemonics.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "shell/core/Translation.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using qf::charsets::ReadCharset;
using qf::charsets::WebEncoding;
using qf::docs::Document;
using Button = qf::shell::Dialogs::Button;

namespace {

// A short Russian page in windows-1251, and the same text in UTF-8.
const QByteArray kCyrillic = "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xDD\xF2\xEE "
                             "\xF2\xE5\xF1\xF2\xEE\xE2\xE0\xFF \xF1\xF2\xF0\xE0\xED\xE8\xF6\xE0 "
                             "\xED\xE0\xF8\xE5\xE3\xEE \xF1\xF2\xE0\xF0\xEE\xE3\xEE \xF1\xE0\xE9\xF2\xE0, "
                             "\xED\xE0\xEF\xE8\xF1\xE0\xED\xED\xE0\xFF \xE4\xE0\xE2\xED\xEE.";
const QByteArray kCyrillicUtf8 = "Привет, мир! Это тестовая страница нашего старого сайта, написанная давно.";

QByteArray textOf(const Document &document)
{
    return document.editor->textView().toByteArray();
}

}  // namespace

class ReopenWithCharsetTest : public QObject, WindowFixture {
    Q_OBJECT

    QTemporaryDir dir;

    QString page(const QByteArray &bytes, const QString &name = QStringLiteral("page.html"))
    {
        const QString path = dir.filePath(name);
        qf::test::writeFile(path, bytes);
        return path;
    }
    Document &open(const QString &path)
    {
        openThroughDialog(path);
        return *window->workspace().activeDocument();
    }
    QAction *item(const char *encoding) const
    {
        return window->findChild<QAction *>(QStringLiteral("ReopenAs_") + QLatin1String(encoding));
    }
    static QWidget *bar(const Document &document, const char *name)
    {
        return document.sheet->findChild<QWidget *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    }
    static void click(QWidget *bar, const char *button)
    {
        QVERIFY(bar);
        auto *b = bar->findChild<QPushButton *>(QLatin1String(button));
        QVERIFY2(b, button);
        b->click();
    }
    bool save(const QString &path)
    {
        dialogs->saveAnswers.enqueue(path);
        return run("EnregistrerClick");
    }
    // Types `text` at the end of the document, as the keyboard does.
    void typeAtEnd(Document &document, const QString &text)
    {
        document.editor->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
        document.editor->setFocus();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(document.editor, &press);
        }
    }

private slots:
    void init() { QVERIFY(start()); }
    void cleanup() { stop(); }

    // Every encoding browsers decode pages with is offered once, UTF-8 first, and every item of the submenu
    // and its groups has an access key of its own.
    void menuListsEveryEncodingOnce()
    {
        auto *menu = window->findChild<QMenu *>(QStringLiteral("ReopenCharset"));
        QVERIFY(menu);
        QMenu *fileMenu = window->parts().menus.value(QStringLiteral("Fichier"));
        QVERIFY(fileMenu->actions().contains(menu->menuAction()));
        QCOMPARE(menu->actions().first(), item("utf-8"));
        QSet<int> listed;
        int items = 0;
        for (QAction *action : menu->findChildren<QAction *>()) {
            if (!action->objectName().startsWith(QLatin1String("ReopenAs_")))
                continue;
            ++items;
            listed.insert(action->data().toInt());
            QCOMPARE(qf::test::withoutMnemonic(action->text()), action->objectName().mid(9));
        }
        QSet<int> expected;
        for (const WebEncoding encoding : qf::charsets::allWebEncodings())
            if (encoding != WebEncoding::Replacement && encoding != WebEncoding::XUserDefined)
                expected.insert(int(encoding));
        QCOMPARE(listed, expected);
        QCOMPARE(items, expected.size());
        const QStringList problems = qf::test::mnemonicProblems(fileMenu->actions(), QStringLiteral("File"));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        // Without a document there is nothing to read again.
        emit fileMenu->aboutToShow();
        QVERIFY(!menu->menuAction()->isEnabled());
        open(page("<p>x</p>"));
        emit fileMenu->aboutToShow();
        QVERIFY(menu->menuAction()->isEnabled());
    }

    // The French captions have French access keys, again one per item within each level.
    void frenchCaptionsKeepTheirOwnKeys()
    {
        FrenchWindow french;
        QVERIFY(french.install());
        stop();
        QVERIFY(start());
        QMenu *fileMenu = window->parts().menus.value(QStringLiteral("Fichier"));
        auto *menu = window->findChild<QMenu *>(QStringLiteral("ReopenCharset"));
        QCOMPARE(menu->title(), QString::fromUtf8("Rouvrir &avec un jeu de caractères"));
        const QStringList problems = qf::test::mnemonicProblems(fileMenu->actions(), QStringLiteral("Fichier"));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void reopensTheActiveDocument()
    {
        const QByteArray bytes = "<meta charset=\"windows-1251\">\n<p>" + kCyrillic + "</p>\n";
        const QString path = page(bytes);
        Document &document = open(path);
        QVERIFY(!document.validUtf8);
        QVERIFY(bar(document, "CharsetBar"));

        // Unmodified: read again at once, the bar that offered it gone.
        item("windows-1251")->trigger();
        QCOMPARE(textOf(document), "<meta charset=\"windows-1251\">\n<p>" + kCyrillicUtf8 + "</p>");
        QCOMPARE(document.legacyCharset, QStringLiteral("windows-1251"));
        QVERIFY(document.validUtf8);
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(!bar(document, "CharsetBar"));
        // The notice of the opening (bytes kept as they are) gives way.
        QCOMPARE(window->notice(),
                 QStringLiteral("page.html was read again as windows-1251: saving writes it in UTF-8."));

        // Modified: asked first; No and Cancel keep the text as it is.
        typeAtEnd(document, QStringLiteral("x"));
        const QByteArray typed = textOf(document);
        QVERIFY(typed.endsWith("</p>x"));
        for (const Button answer : {Button::No, Button::Cancel}) {
            dialogs->questionAnswers.enqueue(answer);
            item("koi8-r")->trigger();
            QCOMPARE(dialogs->shown.size(), 1);
            QCOMPARE(dialogs->shown[0].kind, QStringLiteral("question"));
            QCOMPARE(dialogs->shown[0].text,
                     QStringLiteral("page.html has been modified. Reopen it as koi8-r and lose the changes?"));
            dialogs->shown.clear();
            QCOMPARE(textOf(document), typed);
            QCOMPARE(document.legacyCharset, QStringLiteral("windows-1251"));
            QVERIFY(document.editor->isDocumentModified());
        }
        dialogs->questionAnswers.enqueue(Button::Yes);
        item("koi8-r")->trigger();
        QCOMPARE(document.legacyCharset, QStringLiteral("koi8-r"));
        QVERIFY(!document.editor->isDocumentModified());
        QVERIFY(!textOf(document).contains(kCyrillicUtf8));

        // UTF-8 reads the file as Open does: its bytes, kept as they are.
        item("utf-8")->trigger();
        QCOMPARE(textOf(document), bytes.chopped(1));
        QVERIFY(document.legacyCharset.isEmpty());
        QVERIFY(!document.validUtf8);
        // The file is never touched by reading it.
        QCOMPARE(qf::test::readFile(path), bytes);
    }

    // Replacement characters would take the place of bytes that are no text in the encoding chosen: the
    // reopen is refused with a message naming the first such byte, and the text stays.
    void aFileThatDoesNotDecodeIsRefused()
    {
        Document &document = open(page("<p>\xCF\x98</p>"));
        const QByteArray before = textOf(document);
        item("windows-1251")->trigger();
        QCOMPARE(textOf(document), before);
        QVERIFY(document.legacyCharset.isEmpty());
        QCOMPARE(dialogs->shown.size(), 1);
        QCOMPARE(dialogs->shown[0].kind, QStringLiteral("error"));
        QCOMPARE(dialogs->shown[0].text, QStringLiteral("page.html is not windows-1251: its byte at offset 4 is no "
                                                        "character in windows-1251. The text was not read again."));
    }

    void savingADecodedPageWritesUtf8DeclaredSo_data()
    {
        QTest::addColumn<QByteArray>("before");  // the page's text around the Russian line
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("said");
        QTest::newRow("declared: the label is rewritten")
            << QByteArray("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
                          "</head>\n<body><p>")
            << QByteArray("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                          "</head>\n<body><p>")
            << QStringLiteral("The declaration now says UTF-8: the page is saved in UTF-8.");
        QTest::newRow("undeclared: a meta element after <head>")
            << QByteArray("<!DOCTYPE html>\n<html>\n<head>\n  <title>x</title>\n</head>\n<body><p>")
            << QByteArray("<!DOCTYPE html>\n<html>\n<head>\n  <meta charset=\"utf-8\">\n  <title>x</title>\n</head>\n"
                          "<body><p>")
            << QStringLiteral("The page now declares UTF-8 (<meta charset=\"utf-8\">): it is saved in UTF-8.");
    }
    void savingADecodedPageWritesUtf8DeclaredSo()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, said);
        const QString path = page(before + kCyrillic + "</p></body></html>\r\n");
        Document &document = open(path);
        item("windows-1251")->trigger();
        const QByteArray decoded = textOf(document);
        QCOMPARE(decoded, before + kCyrillicUtf8 + "</p></body></html>");

        QVERIFY(save(path));
        QCOMPARE(qf::test::readFile(path), after + kCyrillicUtf8 + "</p></body></html>\r\n");
        QVERIFY(document.legacyCharset.isEmpty());
        QVERIFY(!document.editor->isDocumentModified());
        QWidget *saved = bar(document, "Utf8SavedBar");
        QVERIFY(saved);
        QVERIFY(saved->isVisible());
        QCOMPARE(saved->findChild<QLabel *>(QStringLiteral("lblUtf8SavedBar"))->text(), said);
        // The bottom strip no longer says the page was read in another charset.
        QCOMPARE(window->notice(), QStringLiteral("page.html is saved in UTF-8."));

        // The declaration changed in one undo step of its own.
        document.editor->undo();
        QCOMPARE(textOf(document), decoded);
        QVERIFY(!document.editor->isUndoAvailable());

        // The next save is an ordinary one: the text as it is, no bar again.
        click(saved, "btnHideUtf8SavedBar");
        QVERIFY(saved->isHidden());
        QVERIFY(save(path));
        QCOMPARE(qf::test::readFile(path), decoded + "\r\n");
    }

    // A page decoded from a charset and changed by another program is decoded again, not shown as bytes.
    void aReloadDecodesAgain()
    {
        const QString path = page("<p>" + kCyrillic + "</p>");
        Document &document = open(path);
        item("windows-1251")->trigger();
        qf::test::writeFile(path, "<p>" + kCyrillic + "!</p>\n");
        window->externalChanges().check();
        QCOMPARE(textOf(document), "<p>" + kCyrillicUtf8 + "!</p>");
        QCOMPARE(document.legacyCharset, QStringLiteral("windows-1251"));
        QVERIFY(document.validUtf8);
    }

    // Kept bytes of windows-1252 and an é typed in UTF-8 beside them: no charset reads that file, so the
    // save asks; only Yes writes, the whole page in UTF-8 declared so.
    void keptBytesTypedIntoAreNeverWrittenMixed_data()
    {
        QTest::addColumn<Button>("answer");
        QTest::newRow("Cancel") << Button::Cancel;
        QTest::newRow("No") << Button::No;
        QTest::newRow("Yes") << Button::Yes;
    }
    void keptBytesTypedIntoAreNeverWrittenMixed()
    {
        QFETCH(Button, answer);
        const QByteArray bytes = "<meta charset=\"windows-1252\">\n<p>caf\xE9 \x93quoted\x94</p>\n";
        const QString path = page(bytes);
        Document &document = open(path);
        click(bar(document, "CharsetBar"), "btnKeepBytes");
        QVERIFY(!document.validUtf8);
        typeAtEnd(document, QString::fromUtf8("é"));
        const QByteArray mixed = textOf(document);
        QVERIFY(mixed.endsWith("</p>\xC3\xA9"));

        dialogs->questionAnswers.enqueue(answer);
        dialogs->saveAnswers.enqueue(path);
        QVERIFY(run("EnregistrerClick"));
        QCOMPARE(dialogs->kinds(), (QStringList{"save", "question"}));
        QCOMPARE(dialogs->shown[1].text,
                 QStringLiteral("page.html is written in windows-1252 but now holds characters typed in UTF-8: "
                                "saved as it is, it would mix two encodings. Save it in UTF-8? Its text is converted "
                                "from windows-1252, what was typed is kept, and its declaration is made to say UTF-8 "
                                "(one undo step). No or Cancel saves nothing."));
        if (answer != Button::Yes) {
            QCOMPARE(qf::test::readFile(path), bytes);
            QCOMPARE(textOf(document), mixed);
            QVERIFY(document.editor->isDocumentModified());
            QVERIFY(!document.validUtf8);
            return;
        }
        QCOMPARE(qf::test::readFile(path), QByteArray("<meta charset=\"utf-8\">\n<p>café “quoted”</p>é\n"));
        QVERIFY(document.validUtf8);
        QVERIFY(!document.editor->isDocumentModified());
        QVERIFY(bar(document, "Utf8SavedBar"));
        QCOMPARE(bar(document, "Utf8SavedBar")->findChild<QLabel *>()->text(),
                 QStringLiteral("The page is saved in UTF-8, converted from windows-1252, and declares UTF-8."));
        // One undo step gives back the text as it was typed.
        document.editor->undo();
        QCOMPARE(textOf(document), mixed);
    }

    // Kept bytes nobody typed UTF-8 into are written back as they were read, without a question; so is a
    // file's own UTF-8 pair among its legacy bytes.
    void keptBytesAloneAreWrittenAsTheyAre()
    {
        const QByteArray bytes = "<p>\xAB"
                                 "CAF\xC9\xBB et caf\xE9</p>\n";
        const QString path = page(bytes);
        Document &document = open(path);
        typeAtEnd(document, QStringLiteral("!"));
        QVERIFY(save(path));
        QCOMPARE(dialogs->kinds(), QStringList{"save"});
        QCOMPARE(qf::test::readFile(path), QByteArray(bytes).insert(bytes.size() - 1, "!"));
        QVERIFY(!bar(document, "Utf8SavedBar"));
    }

    // The file another program rewrote says nothing of what was read: every UTF-8 sequence of the text
    // counts as typed, even one the new file holds too.
    void aFileRewrittenMeanwhileDoesNotHideTypedUtf8()
    {
        const QString path = page("<p>caf\xE9</p>\n");
        Document &document = open(path);
        typeAtEnd(document, QString::fromUtf8("é"));
        const QByteArray rewritten = "<p>caf\xE9</p>\xC3\xA9\n";
        qf::test::writeFile(path, rewritten);
        dialogs->questionAnswers.enqueue(Button::Yes);  // overwrite the changed file
        dialogs->questionAnswers.enqueue(Button::Cancel);
        dialogs->saveAnswers.enqueue(path);
        QVERIFY(run("EnregistrerClick"));
        QCOMPARE(dialogs->kinds(), (QStringList{"save", "question", "question"}));
        QVERIFY(dialogs->shown[2].text.contains(QStringLiteral("would mix two encodings")));
        QCOMPARE(qf::test::readFile(path), rewritten);
    }

    // A kept page that does not decode in its charset cannot be converted without losing a byte: nothing is
    // written, and the message says which byte.
    void keptBytesThatDoNotDecodeAreNotWritten()
    {
        const QByteArray bytes = "<meta charset=\"windows-1251\"><p>\x98\xCF</p>\n";
        const QString path = page(bytes);
        Document &document = open(path);
        typeAtEnd(document, QString::fromUtf8("é"));
        dialogs->saveAnswers.enqueue(path);
        QVERIFY(run("EnregistrerClick"));
        QCOMPARE(dialogs->kinds(), (QStringList{"save", "message"}));
        QVERIFY(dialogs->shown[1].text.contains(QStringLiteral("byte at offset 32 is no character in windows-1251")));
        QCOMPARE(qf::test::readFile(path), bytes);
        QVERIFY(document.editor->isDocumentModified());
    }

    // A page of ASCII alone declaring a legacy charset reads the same in UTF-8; a letter typed beyond ASCII
    // would be saved in UTF-8 under the legacy declaration, so the declaration is made to say UTF-8. A page
    // that was UTF-8 already is saved as the user left it.
    void typingBeyondAsciiIntoAnAsciiPageDeclaringLegacy_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<bool>("announced");
        QTest::newRow("ASCII declaring iso-8859-1, é typed")
            << QByteArray("<meta charset=\"iso-8859-1\">\n<p>cafe</p>\n") << QString::fromUtf8("é")
            << QByteArray("<meta charset=\"utf-8\">\n<p>cafe</p>é\n") << true;
        QTest::newRow("ASCII declaring koi8-r, Cyrillic typed")
            << QByteArray("<meta charset=\"koi8-r\">\n<p>x</p>\n") << QString::fromUtf8("д")
            << QByteArray("<meta charset=\"utf-8\">\n<p>x</p>д\n") << true;
        QTest::newRow("ASCII declaring iso-8859-1, ASCII typed")
            << QByteArray("<meta charset=\"iso-8859-1\">\n<p>cafe</p>\n") << QStringLiteral("!")
            << QByteArray("<meta charset=\"iso-8859-1\">\n<p>cafe</p>!\n") << false;
        QTest::newRow("UTF-8 declaring latin1, left so")
            << QByteArray("<meta charset=\"latin1\">\n<p>caf\xC3\xA9</p>\n") << QString::fromUtf8("é")
            << QByteArray("<meta charset=\"latin1\">\n<p>caf\xC3\xA9</p>\xC3\xA9\n") << false;
    }
    void typingBeyondAsciiIntoAnAsciiPageDeclaringLegacy()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, typed);
        QFETCH(QByteArray, saved);
        QFETCH(bool, announced);
        const QString path = page(file);
        Document &document = open(path);
        typeAtEnd(document, typed);
        const QByteArray before = textOf(document);
        QVERIFY(save(path));
        QCOMPARE(dialogs->kinds(), QStringList{"save"});
        QCOMPARE(qf::test::readFile(path), saved);
        QCOMPARE(bar(document, "Utf8SavedBar") != nullptr, announced);
        if (announced) {
            document.editor->undo();
            QCOMPARE(textOf(document), before);
        }
    }

    // What counts as typed and how the kept bytes around it are decoded.
    void mixedToUtf8_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<int>("typed");
        QTest::addColumn<QByteArray>("converted");  // empty: not converted
        QTest::newRow("typed beside windows-1252") << QByteArray("caf\xE9 \xC3\xA9") << QByteArray("caf\xE9 ")
                                                   << QByteArray("windows-1252") << 1 << QByteArray("café é");
        // «CAFÉ» in windows-1252 holds C9 BB, a UTF-8 pair of the file's own: it stays windows-1252.
        QTest::newRow("the file's own pair is not typed") << QByteArray("\xAB"
                                                                        "CAF\xC9\xBB \xC3\xA9")
                                                          << QByteArray("\xAB"
                                                                        "CAF\xC9\xBB ")
                                                          << QByteArray("windows-1252") << 1 << QByteArray("«CAFÉ» é");
        QTest::newRow("the same pair typed once more is typed")
            << QByteArray("\xC9\xBB\xC9\xBB") << QByteArray("\xC9\xBB") << QByteArray("windows-1252") << 1
            << QByteArray("É»\xC9\xBB");
        QTest::newRow("Shift_JIS kept, kana typed")
            << QByteArray("\x93\x8C\x8B\x9E \xE3\x81\x82") << QByteArray("\x93\x8C\x8B\x9E ") << QByteArray("shift_jis")
            << 1 << QByteArray("東京 あ");
        QTest::newRow("iso-8859-1 keeps its controls") << QByteArray("\x80\xE2\x82\xAC") << QByteArray("\x80")
                                                       << QByteArray("iso-8859-1") << 1 << QByteArray("\xC2\x80€");
        QTest::newRow("a byte no character in the charset") << QByteArray("\xCF\x98 \xC3\xA9") << QByteArray("\xCF\x98")
                                                            << QByteArray("windows-1251") << 1 << QByteArray();
        QTest::newRow("nothing typed") << QByteArray("caf\xE9") << QByteArray("caf\xE9") << QByteArray("windows-1252")
                                       << 0 << QByteArray("café");
    }
    void mixedToUtf8()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, charset);
        QFETCH(int, typed);
        QFETCH(QByteArray, converted);
        const std::string_view t(text.constData(), std::size_t(text.size()));
        const std::string_view f(file.constData(), std::size_t(file.size()));
        QCOMPARE(int(qf::charsets::typedUtf8Sequences(t, f)), typed);
        const std::optional<ReadCharset> named = qf::charsets::readCharsetNamed(QString::fromLatin1(charset));
        QVERIFY(named);
        const qf::charsets::MixedToUtf8 out = qf::charsets::mixedToUtf8(t, f, *named);
        QCOMPARE(!out.undecodable, !converted.isEmpty());
        QCOMPARE(QByteArray::fromStdString(out.text), converted);
    }

    // What Document::legacyCharset names is read back as the same decoding: the Western charsets by their
    // own decoders (ISO-8859-1 is not windows-1252 there), any other by what browsers call it.
    void charsetNamesReadBack()
    {
        using qf::charsets::LegacyCharset;
        QCOMPARE(qf::charsets::readCharsetNamed(QStringLiteral("iso-8859-1")), ReadCharset(LegacyCharset::Iso8859_1));
        QCOMPARE(qf::charsets::readCharsetNamed(QStringLiteral("windows-1252")),
                 ReadCharset(LegacyCharset::Windows1252));
        QCOMPARE(qf::charsets::readCharsetNamed(QStringLiteral("iso-8859-15")), ReadCharset(LegacyCharset::Iso8859_15));
        QCOMPARE(qf::charsets::readCharsetNamed(QStringLiteral("shift_jis")), ReadCharset(WebEncoding::ShiftJis));
        QCOMPARE(qf::charsets::readCharsetNamed(QStringLiteral("utf-16le")), ReadCharset(WebEncoding::Utf16Le));
        QVERIFY(!qf::charsets::readCharsetNamed(QStringLiteral("utf-7")));
        for (const WebEncoding encoding : qf::charsets::allWebEncodings()) {
            if (encoding == WebEncoding::Replacement)
                continue;
            const QString name = qf::charsets::readCharsetName(encoding);
            QCOMPARE(qf::charsets::readCharsetNamed(name), qf::charsets::westernWherePossible(encoding));
        }
    }
};

QTEST_MAIN(ReopenWithCharsetTest)
#include "ReopenWithCharsetTest.moc"
