// What a screen reader reads from the document editor through Qt's accessibility text interface: character
// offsets, characters, caret and selection, for documents with multi-byte letters, CR LF line ends and long
// lines, edited at the start, middle and end. Offsets count code points, as the editor component counted
// them from the document start before it used its line character index. (The offscreen platform has no
// accessibility bridge, so QAccessible::isActive() stays false here and no text-changed event is sent:
// what the events carry comes from the same conversions.)

#include "DocumentEditor.h"

#include <QAccessible>
#include <QtTest>

using qf::editor::DocumentEditor;
using Sci = QsciScintillaBase;

namespace {

// The byte position where each code point of a valid UTF-8 text starts, and the text's length last.
QList<qsizetype> characterStarts(const QByteArray &utf8)
{
    QList<qsizetype> starts;
    for (qsizetype i = 0; i < utf8.size(); ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80)
            starts.append(i);
    starts.append(utf8.size());
    return starts;
}

// Offsets worth checking: all of a short text, the ends and the middle of a long one.
QList<int> sampleOffsets(int count)
{
    QList<int> out;
    for (int i = 0; i <= count; ++i)
        if (count <= 300 || i < 40 || count - i < 40 || qAbs(i - count / 2) < 20)
            out.append(i);
    return out;
}

QByteArray longLine()
{
    QByteArray line;
    for (int i = 0; i < 20000; ++i)
        line += (i % 7 == 0) ? "\xE2\x82\xAC" : (i % 3 == 0 ? "\xC3\xA9" : "x");  // € é x
    return line;
}

QAccessibleTextInterface *textInterface(DocumentEditor &e)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&e);
    return iface ? iface->textInterface() : nullptr;
}

void moveCaret(DocumentEditor &e, qsizetype position)
{
    e.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(position));
    // The caret is reported with the editor's next update of its display.
    e.viewport()->repaint();
}

}  // namespace

class EditorAccessibilityTest : public QObject {
    Q_OBJECT

    static void documents()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ASCII lines") << QByteArray("<p>one</p>\n<p>two</p>\n");
        QTest::newRow("multi-byte letters") << QByteArray("été\nΩmega ∑\n日本語\n\xF0\x9F\x98\x80 smile\n");
        QTest::newRow("CR LF") << QByteArray("one\r\ntwo été\r\n\r\nthree");
        QTest::newRow("long line between short ones") << "head\n" + longLine() + "\ntail\n";
        QTest::newRow("long last line, no line end") << "é\r\n" + longLine();
    }

private slots:
    void offsetsCharactersAndCaret_data() { documents(); }
    void offsetsCharactersAndCaret()
    {
        QFETCH(QByteArray, text);
        const QList<qsizetype> starts = characterStarts(text);
        const QList<uint> codePoints = QString::fromUtf8(text).toUcs4();
        const int count = int(starts.size()) - 1;
        QCOMPARE(codePoints.size(), count);

        DocumentEditor e;
        e.resize(500, 300);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        e.loadText(text);
        moveCaret(e, 0);
        QAccessibleTextInterface *t = textInterface(e);
        QVERIFY(t);
        QCOMPARE(t->characterCount(), count);
        QCOMPARE(t->text(0, count), QString::fromUtf8(text));

        QCOMPARE(t->cursorPosition(), 0);
        for (int i : sampleOffsets(count)) {
            moveCaret(e, starts[i]);
            QCOMPARE(t->cursorPosition(), i);

            if (i < count)
                QCOMPARE(t->text(i, i + 1), QString::fromUcs4(reinterpret_cast<const char32_t *>(&codePoints[i]), 1));
            // From offsets back to bytes: the screen reader moves the caret.
            t->setCursorPosition(i);
            QCOMPARE(e.SendScintilla(Sci::SCI_GETCURRENTPOS), long(starts[i]));
        }
        // A selection is reported in offsets too.
        if (count >= 2) {
            e.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(starts[1]), long(starts[count]));
            int start = -1, end = -1;
            t->selection(0, &start, &end);
            QCOMPARE(start, 1);
            QCOMPARE(end, count);
        }
    }

    void offsetsFollowEdits_data() { documents(); }
    void offsetsFollowEdits()
    {
        QFETCH(QByteArray, text);
        const QList<qsizetype> starts = characterStarts(text);
        const int count = int(starts.size()) - 1;
        const QByteArray inserted = "ñ€\xF0\x9F\x98\x80";  // 2-, 3- and 4-byte letters
        const QString insertedText = QString::fromUtf8(inserted);

        DocumentEditor e;
        e.resize(500, 300);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        e.loadText(text);
        QAccessibleTextInterface *t = textInterface(e);
        QVERIFY(t);

        for (int at : {0, count / 2, count}) {
            const qsizetype position = starts[at];
            e.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(position), inserted.constData());
            QCOMPARE(t->characterCount(), count + 3);
            QCOMPARE(t->text(at, at + 3), insertedText);
            if (at < count)
                QCOMPARE(t->text(at + 3, at + 4), QString::fromUtf8(text.mid(position, starts[at + 1] - position)));

            e.SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(position), long(inserted.size()));
            QCOMPARE(t->characterCount(), count);
            if (at < count)
                QCOMPARE(t->text(at, at + 1), QString::fromUtf8(text.mid(position, starts[at + 1] - position)));

            // Typed at the caret, then taken back with Backspace.
            moveCaret(e, position);
            QKeyEvent typed(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("é"));
            QCoreApplication::sendEvent(&e, &typed);
            e.viewport()->repaint();
            QCOMPARE(t->cursorPosition(), at + 1);
            QCOMPARE(t->text(at, at + 1), QString("é"));
            QCOMPARE(t->characterCount(), count + 1);
            QTest::keyClick(&e, Qt::Key_Backspace);
            e.viewport()->repaint();
            QCOMPARE(t->cursorPosition(), at);
            QCOMPARE(e.textBytes(), text);
        }
    }

    void aDocumentSetIntoTheEditorLaterGetsItsOffsets()
    {
        DocumentEditor e;
        e.loadText("first été");
        QAccessibleTextInterface *t = textInterface(e);
        QVERIFY(t);
        QCOMPARE(t->characterCount(), 9);

        const long document = e.SendScintilla(Sci::SCI_CREATEDOCUMENT);
        e.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, document);
        e.SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, document);
        e.SendScintilla(Sci::SCI_SETCODEPAGE, static_cast<unsigned long>(Sci::SC_CP_UTF8));
        e.SendScintilla(Sci::SCI_SETTEXT, "Ωmega\n日本語");
        QCOMPARE(t->characterCount(), 9);
        QCOMPARE(t->text(6, 9), QString("日本語"));
        t->setCursorPosition(7);
        QCOMPARE(e.SendScintilla(Sci::SCI_GETCURRENTPOS), 10L);
    }

    void theCaretIsRightBeforeTheDisplayUpdates()
    {
        DocumentEditor e;
        e.loadText("été\nΩmega\n");
        QAccessibleTextInterface *t = textInterface(e);
        QVERIFY(t);
        // No paint in between: nothing has tracked the caret, the interface still reads it.
        e.SendScintilla(Sci::SCI_GOTOPOS, 8UL);  // after "Ω" on the second line
        QCOMPARE(t->cursorPosition(), 5);
        e.SendScintilla(Sci::SCI_DOCUMENTEND);
        QCOMPARE(t->cursorPosition(), 10);
    }
};

QTEST_MAIN(EditorAccessibilityTest)
#include "EditorAccessibilityTest.moc"
