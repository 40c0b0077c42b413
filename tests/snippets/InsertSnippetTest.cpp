/*
 * Runs the insertion commands on a real QScintilla editor and checks the bytes, caret, focus and
 * undo history that result. Tests first call load to get a known document with the focus
 * elsewhere, then run a command by name through SnippetCommands and read the state back with
 * Scintilla messages. Those messages count positions in bytes and columns in characters, which is
 * why some expectations are measured in the editor and not computed. The dialogs and commands
 * objects are shared by the whole class; the document is replaced by each load.
 */
#include "snippets/ui/InsertSnippet.h"
#include "EditorPane.h"
#include "ExpectedLandings.h"
#include "FakeDialogs.h"
#include "snippets/core/Catalogue.h"
#include "snippets/core/Palette.h"
#include "snippets/ui/SnippetCommands.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace qf::snippets;

namespace {

// Passes the length explicitly, so the view need not end in a zero byte.
QByteArray bytes(std::string_view text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Both fields count from 0, and the column is the one Scintilla reports, with tabs expanded.
struct Caret {
    long line;
    long column;
};

}  // namespace

class InsertSnippetTest : public QObject, EditorPane {
    Q_OBJECT

private:
    // Declared before the commands, which are constructed with a reference to it; members are
    // initialised in this order.
    FakeDialogs m_dialogs;
    SnippetCommands m_commands{m_dialogs};

    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const
    {
        return m_editor->SendScintilla(message, wParam, lParam);
    }

    // A freshly loaded document: no undo history, caret at `caret`, keyboard focus elsewhere.
    void load(const QByteArray &bytes, long caret, QsciScintilla::EolMode eol)
    {
        // The mode decides which break an inserted block gets: the snippets hold CR LF, and a Unix
        // document must receive LF.
        m_editor->setEolMode(eol);
        // With collection off, loading the text is not recorded. Clearing the buffer afterwards
        // removes the steps of earlier tests, so any undo step found later belongs to the command.
        send(QsciScintilla::SCI_SETUNDOCOLLECTION, 0);
        m_editor->SendScintilla(QsciScintilla::SCI_SETTEXT, 0UL, bytes.constData());
        send(QsciScintilla::SCI_SETUNDOCOLLECTION, 1);
        send(QsciScintilla::SCI_EMPTYUNDOBUFFER);
        send(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(caret));
        m_elsewhere->setFocus();
        // A failure here returns from load only: the test is marked as failed, but its body goes
        // on.
        QCOMPARE(QApplication::focusWidget(), m_elsewhere);
    }

    long caretPos() const { return send(QsciScintilla::SCI_GETCURRENTPOS); }
    Caret caretAt(long pos) const
    {
        return {send(QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos)),
                send(QsciScintilla::SCI_GETCOLUMN, static_cast<unsigned long>(pos))};
    }

private slots:
    void initTestCase() { QVERIFY(showPane()); }

    // Every HTML and CSS command, into an empty CR LF document and into the middle of an indented LF
    // line: the right bytes land, the caret ends where the command says, the focus goes to the editor.
    void everyCommandLandsWhereItSays_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("crlf");
        for (const auto table : {htmlCatalogue(), cssCatalogue()}) {
            for (const CatalogueEntry &entry : table) {
                const QString control = QString::fromUtf8(bytes(entry.control));
                QTest::addRow("%s empty", entry.control.data()) << control << QByteArray() << QByteArray() << true;
                // The caret goes between abc and def, on a line indented with a tab and spaces, so
                // text on both sides must survive and the column differs from the byte offset.
                QTest::addRow("%s indented", entry.control.data())
                    << control << QByteArray("<body>\n\t  <div>abc") << QByteArray("def</div>\n</body>") << false;
            }
        }
    }

    void everyCommandLandsWhereItSays()
    {
        QFETCH(QString, control);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(bool, crlf);
        const std::string name = control.toStdString();
        const Snippet snippet = snippetForCommand(name).value();

        load(before + after, before.size(), crlf ? QsciScintilla::EolWindows : QsciScintilla::EolUnix);
        // Taken before the command runs, since the insertion moves the caret.
        const Caret start = caretAt(before.size());
        QVERIFY(m_commands.run(control, m_editor));

        QByteArray inserted = bytes(snippet.text);
        if (!crlf)
            inserted.replace("\r\n", "\n");
        QCOMPARE(document(), before + inserted + after);

        // Works on a copy with LF breaks, so one split serves both kinds of document.
        const QList<QByteArray> lines = QByteArray(inserted).replace("\r\n", "\n").split('\n');
        long line = 0;
        long column = 0;
        QByteArray precededBy;
        QByteArray followedBy;
        if (const auto landing = test::findExpectedLanding(name)) {
            line = landing->line - 1;
            column = landing->column - 1;
            precededBy = bytes(landing->precededBy);
            followedBy = bytes(landing->followedBy);
        } else {
            line = lines.size() - 1;
            // Decoded first because columns count characters, while the array's size counts bytes.
            column = QString::fromUtf8(lines.last()).size();
            precededBy = lines.last().right(8);
            // Whatever followed the caret must now follow the block: "def</div>" in the indented
            // case, nothing in the empty one.
            followedBy = after.left(after.indexOf('\n'));
        }
        // Only a landing on the block's first line is pushed right by the text already there;
        // later lines start at column 0.
        if (line == 0)
            column += start.column;
        const Caret caret = caretAt(caretPos());
        QCOMPARE(caret.line, start.line + line);
        QCOMPARE(caret.column, column);

        // The line's end excludes its break, so the two context checks look at the caret's own
        // line only.
        const long lineStart = send(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(caret.line));
        const long lineEnd = send(QsciScintilla::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(caret.line));
        QVERIFY2(range(lineStart, caretPos()).endsWith(precededBy), precededBy.constData());
        QVERIFY2(range(caretPos(), lineEnd).startsWith(followedBy), followedBy.constData());

        QCOMPARE(QApplication::focusWidget(), snippet.focusEditor ? static_cast<QWidget *>(m_editor) : m_elsewhere);
    }

    void oneUndoTakesBackTheWholeBlock()
    {
        load("<body>\n</body>", 7, QsciScintilla::EolUnix);
        QVERIFY(m_commands.run(std::string_view("btnFooterHTMLClick"), m_editor));
        // The caret was at byte 7, the start of the second line. A block of 17 lines adds 16
        // breaks to a document of 2 lines, giving 18.
        QCOMPARE(send(QsciScintilla::SCI_GETLINECOUNT), 18L);
        m_editor->undo();
        QCOMPARE(document(), QByteArray("<body>\n</body>"));
        // An empty history shows that the block was a single step, not one whose undo merely
        // happened to restore the text.
        QVERIFY(!m_editor->isUndoAvailable());
    }

    // Each insertion is its own undo step: neither merged with the one before nor with the typing after.
    void insertionsAndTypingUndoSeparately()
    {
        load("", 0, QsciScintilla::EolUnix);
        QVERIFY(m_commands.run(std::string_view("btnBrClick"), m_editor));
        QVERIFY(m_commands.run(std::string_view("btnBrClick"), m_editor));
        QTest::keyClicks(m_editor, "ab");
        QCOMPARE(document(), QByteArray("<br><br>ab"));
        // The two typed letters go in one step, and the break inserted just before them stays.
        m_editor->undo();
        QCOMPARE(document(), QByteArray("<br><br>"));
        m_editor->undo();
        QCOMPARE(document(), QByteArray("<br>"));
        m_editor->undo();
        QCOMPARE(document(), QByteArray());
    }

    // The text goes in at the caret end of the selection; the selected text is neither replaced nor wrapped.
    void selectionStaysInTheDocument_data()
    {
        QTest::addColumn<long>("anchor");
        QTest::addColumn<long>("caret");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<long>("caretAfter");
        // The caret is at 11, after "world". The snippet goes in there and "<b>" moves the caret
        // on by three, to 14.
        QTest::newRow("caret after the selection") << 6L << 11L << QByteArray("hello world<b></b>!") << 14L;
        QTest::newRow("caret before the selection") << 11L << 6L << QByteArray("hello <b></b>world!") << 9L;
    }

    void selectionStaysInTheDocument()
    {
        QFETCH(long, anchor);
        QFETCH(long, caret);
        QFETCH(QByteArray, expected);
        QFETCH(long, caretAfter);
        load("hello world!", 0, QsciScintilla::EolUnix);
        // The first argument is the anchor and the second the caret; swapping them selects the
        // same text but moves the insertion point.
        send(QsciScintilla::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
        QVERIFY(m_commands.run(std::string_view("btnGras"), m_editor));
        QCOMPARE(document(), expected);
        QCOMPARE(caretPos(), caretAfter);
    }

    void headingTwiceNests()
    {
        load("", 0, QsciScintilla::EolUnix);
        QVERIFY(m_commands.run(std::string_view("btnH1Click"), m_editor));
        QVERIFY(m_commands.run(std::string_view("Titreh1Click"), m_editor));
        QCOMPARE(document(), QByteArray("<h1><h1></h1></h1>"));
        // The first heading leaves the caret at 4, between its tags. The second goes in there and
        // moves it four further.
        QCOMPARE(caretPos(), 8L);
    }

    void focusGoesToTheEditorButForTheBreakMenuItem_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("editorFocused");
        QTest::newRow("br menu item") << "brClick" << false;
        QTest::newRow("br button") << "btnBrClick" << true;
        QTest::newRow("heading menu item") << "Titreh1Click" << true;
        QTest::newRow("palette") << "btnnbspClick" << true;
        QTest::newRow("css") << "GrasCSSClick" << true;
    }

    void focusGoesToTheEditorButForTheBreakMenuItem()
    {
        QFETCH(QString, command);
        QFETCH(bool, editorFocused);
        load("x", 1, QsciScintilla::EolUnix);
        QVERIFY(m_commands.run(command, m_editor));
        QCOMPARE(m_editor->hasFocus(), editorFocused);
        // Checked as well as the editor, so focus lost to some third widget does not pass.
        QCOMPARE(m_elsewhere->hasFocus(), !editorFocused);
    }

    void noDocumentNothingHappens()
    {
        load("keep", 2, QsciScintilla::EolUnix);
        // The colour command is added by hand, as neither table lists it.
        QStringList names{"btnColor", "btnColorClick"};
        for (const auto table : {htmlCatalogue(), cssCatalogue()}) {
            for (const CatalogueEntry &entry : table)
                names << QString::fromUtf8(bytes(entry.command.name())) << QString::fromUtf8(bytes(handlerOf(entry)));
        }
        for (const PaletteEntry &entry : palette())
            names << QString::fromUtf8(bytes(entry.control));
        for (const QString &name : names)
            QVERIFY2(m_commands.run(name, nullptr), qPrintable(name));
        // insertSnippet must accept a null editor itself, not just behind the commands object.
        insertSnippet(nullptr, Snippet{"<p></p>", CaretPlacement::backOnLine(4)});

        QCOMPARE(document(), QByteArray("keep"));
        QCOMPARE(caretPos(), 2L);
        QCOMPARE(QApplication::focusWidget(), m_elsewhere);
        QVERIFY(m_dialogs.shown.isEmpty());
    }

    void unknownCommandIsRefused()
    {
        load("keep", 2, QsciScintilla::EolUnix);
        QVERIFY(!SnippetCommands::handles("btnOuvrirClick"));
        QVERIFY(SnippetCommands::handles("btnColor"));
        QVERIFY(SnippetCommands::handles("btnmicro1Click"));
        // An unknown name returns false even with an editor present, and neither text nor focus
        // may change.
        QVERIFY(!m_commands.run(std::string_view("btnOuvrirClick"), m_editor));
        QVERIFY(!m_commands.run(QStringLiteral(""), m_editor));
        QCOMPARE(document(), QByteArray("keep"));
        QCOMPARE(QApplication::focusWidget(), m_elsewhere);
    }
};

QTEST_MAIN(InsertSnippetTest)
#include "InsertSnippetTest.moc"
