/*
 * Runs the colour command on a real editor widget, with a fake dialog that takes its answers from
 * a queue and records each request. A test queues answers, runs the command, then compares the
 * document, the focus and the recorded requests. Each test builds its own dialogs and commands, so
 * the remembered colour starts afresh, while the editor is shared and has to be put back with
 * reset.
 */
#include "EditorPane.h"
#include "FakeDialogs.h"
#include "snippets/ui/SnippetCommands.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace qf::snippets;

// QObject has to stay the first base, as moc requires. EditorPane supplies the editor, the second
// widget that can hold the focus, and document().
class ColourPickerTest : public QObject, EditorPane {
    Q_OBJECT

private:
    // Puts the caret at the end and the focus on the other widget, so a test can tell whether the
    // command moved the focus.
    void reset(const char *text = "")
    {
        m_editor->setText(text);
        m_editor->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
        m_elsewhere->setFocus();
    }

private slots:
    // If the pane cannot be shown, Qt Test skips the remaining tests, which need a visible window
    // for focus.
    void initTestCase() { QVERIFY(showPane()); }

    void insertsTheChosenColourRedFirst_data()
    {
        QTest::addColumn<QColor>("chosen");
        QTest::addColumn<QByteArray>("inserted");
        // Each component is below 16, so a missing leading zero would shorten the text. The orange
        // row below tells the byte order apart: reversed, it would read #0080FF.
        QTest::newRow("every digit pair padded") << QColor(10, 11, 12) << QByteArray("#0A0B0C");
        QTest::newRow("orange") << QColor(255, 128, 0) << QByteArray("#FF8000");
        QTest::newRow("black") << QColor(Qt::black) << QByteArray("#000000");
        QTest::newRow("white") << QColor(Qt::white) << QByteArray("#FFFFFF");
        QTest::newRow("pure red") << QColor(255, 0, 0) << QByteArray("#FF0000");
        QTest::newRow("pure blue") << QColor(0, 0, 255) << QByteArray("#0000FF");
    }

    void insertsTheChosenColourRedFirst()
    {
        QFETCH(QColor, chosen);
        QFETCH(QByteArray, inserted);
        FakeDialogs dialogs;
        SnippetCommands commands(dialogs);
        reset("color: ;");
        // Offset 7 is between the space and the semicolon.
        m_editor->setCursorPosition(0, 7);
        // The answer must be queued before the command runs, because the dialog is answered during
        // the call.
        dialogs.colourAnswers.enqueue(chosen);
        QVERIFY(commands.run(std::string_view("btnColorClick"), m_editor));
        QCOMPARE(document(), "color: " + inserted + ";");
        int line = -1;
        int index = -1;
        m_editor->getCursorPosition(&line, &index);
        // Seven characters inserted at 7 leave the caret at 14, before the semicolon.
        QCOMPARE(index, 14);
        QVERIFY(m_editor->hasFocus());
    }

    // Uses one SnippetCommands for all four runs, since that object carries the colour from one
    // request to the next.
    void opensOnBlackThenOnTheLastConfirmedColour()
    {
        FakeDialogs dialogs;
        SnippetCommands commands(dialogs);
        reset();
        dialogs.colourAnswers.enqueue(QColor(10, 11, 12));
        dialogs.colourAnswers.enqueue(std::nullopt);
        dialogs.colourAnswers.enqueue(QColor(255, 128, 0));
        commands.run(std::string_view("btnColor"), m_editor);
        commands.run(std::string_view("btnColor"), m_editor);
        commands.run(std::string_view("btnColor"), m_editor);
        commands.run(std::string_view("btnColor"), m_editor);  // unscripted: cancelled

        const QList<FakeDialogs::Shown> requests = dialogs.shownOf(QStringLiteral("color"));
        QCOMPARE(requests.size(), 4);
        QCOMPARE(requests[0].initialColour, QColor(Qt::black));
        QCOMPARE(requests[1].initialColour, QColor(10, 11, 12));
        QCOMPARE(requests[2].initialColour, QColor(10, 11, 12));  // a cancel keeps the colour
        QCOMPARE(requests[3].initialColour, QColor(255, 128, 0));
        // The two confirmed colours stand side by side: the first insertion left the caret after
        // its text, and the cancelled runs added nothing.
        QCOMPARE(document(), QByteArray("#0A0B0C#FF8000"));

        // The same sixteen slots must be offered each time; confirming a colour does not alter
        // them.
        const QList<QColor> slotsAtoP{
            QColor(0, 0, 0),       QColor(128, 0, 0),   QColor(0, 128, 0),   QColor(128, 128, 0),
            QColor(0, 0, 128),     QColor(128, 0, 128), QColor(0, 128, 128), QColor(128, 128, 128),
            QColor(192, 192, 192), QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(255, 255, 0),
            QColor(0, 0, 255),     QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 255, 255),
        };
        for (const auto &request : requests)
            QCOMPARE(request.customColours, slotsAtoP);
    }

    void cancelInsertsNothingAndLeavesTheFocus()
    {
        FakeDialogs dialogs;
        SnippetCommands commands(dialogs);
        reset("keep");
        dialogs.colourAnswers.enqueue(std::nullopt);
        commands.run(std::string_view("btnColorClick"), m_editor);
        // Proves the dialog did open, so the unchanged document is due to the cancel and not to a
        // command that never ran.
        QCOMPARE(dialogs.shownOf(QStringLiteral("color")).size(), 1);
        QCOMPARE(document(), QByteArray("keep"));
        QCOMPARE(QApplication::focusWidget(), m_elsewhere);
        QCOMPARE(commands.colourChoice().initial(), ColourValue{0});
    }

    void noDocumentOpensNoDialog()
    {
        FakeDialogs dialogs;
        SnippetCommands commands(dialogs);
        dialogs.colourAnswers.enqueue(QColor(Qt::red));
        // The command counts as handled even without an editor, so run returns true. The direct
        // call below has to be just as quiet.
        QVERIFY(commands.run(std::string_view("btnColorClick"), nullptr));
        commands.chooseColour(nullptr);
        QVERIFY(dialogs.shown.isEmpty());
    }
};

// Supplies the QApplication that widgets need. The moc file is included because the Q_OBJECT class
// is declared in a source file.
QTEST_MAIN(ColourPickerTest)
#include "ColourPickerTest.moc"
