// EditorText's byte positions over multi-byte and invalid UTF-8, ranges at the document's end, several
// selections, and the edits and flags it passes on, in a document editor offscreen.

#include "editor/EditorText.h"
#include "DocumentEditor.h"

#include <QListWidget>
#include <QtTest>

using qf::editor::ByteRange;
using qf::editor::DocumentEditor;
using qf::editor::EditorText;
using Sci = QsciScintillaBase;

namespace {

// a, é (2 bytes), € (3), an emoji (4), a tab, b, CR LF; x, an invalid byte, LF; "end" without a break.
const QByteArray kText = QByteArray("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\tb\r\nx\xFF\nend");

}  // namespace

// Makes ByteRange known to Qt's meta-type system, which the data tables below go through when they
// store a range in a column and QFETCH reads it back.
Q_DECLARE_METATYPE(ByteRange)

class EditorTextTest : public QObject {
    Q_OBJECT

private slots:
    // The byte layout behind the numbers here and in the later tests: a at 0, é at 1 and 2, € from
    // 3 to 5, the emoji from 6 to 9, the tab at 10, b at 11, CR at 12, LF at 13, x at 14, the
    // invalid byte at 15, LF at 16 and "end" from 17 to 19. That makes 20 bytes.
    void linesAndBytesAreByteOffsets()
    {
        DocumentEditor e;
        e.loadText(kText);
        const EditorText text(e);
        QCOMPARE(text.length(), 20L);
        QCOMPARE(text.lineAt(13), 0L);  // the LF of CR LF
        QCOMPARE(text.lineAt(14), 1L);
        // Position 20 is one past the last byte and still belongs to the last line, since no break
        // follows "end".
        QCOMPARE(text.lineAt(20), 2L);
        QCOMPARE(text.lineStart(1), 14L);
        QCOMPARE(text.lineEnd(0), 12L);  // before the CR
        QCOMPARE(text.lineStart(2), 17L);
        QCOMPARE(text.lineEnd(2), 20L);
        QCOMPARE(text.byteAt(1), 0xC3);
        // Bytes come back unsigned: a sign-extended 0xFF would read as -1.
        QCOMPARE(text.byteAt(15), 0xFF);
        // Reading at the length itself is allowed and gives 0.
        QCOMPARE(text.byteAt(20), 0);
    }

    void charactersAndColumnsCountCharactersNotBytes_data()
    {
        QTest::addColumn<ByteRange>("range");
        QTest::addColumn<long>("characters");
        // Twelve bytes, 1 + 2 + 3 + 4 + 1 + 1, make six characters; the range stops before the CR.
        QTest::newRow("first line") << ByteRange{0, 12} << 6L;
        QTest::newRow("one emoji") << ByteRange{6, 10} << 1L;
        // x, the stray 0xFF and the LF count one each, so a line break inside a range is counted
        // too.
        QTest::newRow("invalid byte counts as one") << ByteRange{14, 17} << 3L;
        QTest::newRow("up to the end") << ByteRange{17, 20} << 3L;
        QTest::newRow("empty at the end") << ByteRange{20, 20} << 0L;
    }
    void charactersAndColumnsCountCharactersNotBytes()
    {
        QFETCH(ByteRange, range);
        QFETCH(long, characters);
        DocumentEditor e;
        e.loadText(kText);
        QCOMPARE(EditorText(e).characterCount(range), characters);
    }

    void columnsExpandTabsAndMapBackToBytes()
    {
        DocumentEditor e;
        e.loadText(kText);
        // The expected columns hold for this width only: the tab starts at column 4 and reaches to
        // the next multiple of 8.
        e.setTabWidth(8);
        const EditorText text(e);
        QCOMPARE(text.columnOf(6), 3L);   // after a, é and €
        QCOMPARE(text.columnOf(10), 4L);  // the tab
        QCOMPARE(text.columnOf(11), 8L);  // after it
        QCOMPARE(text.columnOf(12), 9L);
        QCOMPARE(text.positionAtColumn(0, 3), 6L);
        // Columns 4 to 7 all lie within the tab, and no byte starts at column 6, so the position
        // falls back to byte 10.
        QCOMPARE(text.positionAtColumn(0, 6), 10L);  // inside the tab: its start
        QCOMPARE(text.positionAtColumn(0, 8), 11L);
        QCOMPARE(text.positionAtColumn(0, 100), 12L);
        QCOMPARE(text.positionAtColumn(2, 100), 20L);
    }

    void rangesReadInPlaceOrCopied_data()
    {
        QTest::addColumn<ByteRange>("range");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("two-byte character") << ByteRange{1, 3} << QByteArray("\xC3\xA9");
        QTest::newRow("across a break") << ByteRange{11, 15} << QByteArray("b\r\nx");
        QTest::newRow("invalid byte") << ByteRange{15, 16} << QByteArray("\xFF");
        QTest::newRow("up to the end") << ByteRange{17, 20} << QByteArray("end");
        QTest::newRow("empty at the end") << ByteRange{20, 20} << QByteArray();
    }
    void rangesReadInPlaceOrCopied()
    {
        QFETCH(ByteRange, range);
        QFETCH(QByteArray, bytes);
        DocumentEditor e;
        e.loadText(kText);
        const EditorText text(e);
        // Both ways of reading must give the same bytes, undecoded: a detour through a QString
        // would not bring 0xFF back.
        QCOMPARE(text.bytesInPlace(range).toByteArray(), bytes);
        QCOMPARE(QByteArray::fromStdString(text.copyOf(range)), bytes);
    }

    void severalSelections()
    {
        DocumentEditor e;
        e.loadText(kText);
        e.SendScintilla(Sci::SCI_SETMULTIPLESELECTION, 1UL);
        EditorText text(e);
        e.SendScintilla(Sci::SCI_SETSELECTION, 3UL, 1L);  // caret 3, anchor 1: é selected
        QCOMPARE(text.selectionCount(), 1);
        QCOMPARE(text.selection(), (ByteRange{1, 3}));
        QVERIFY(!text.selectionEmpty());

        e.SendScintilla(Sci::SCI_ADDSELECTION, 17UL, 17L);  // a second caret, now the main one
        QCOMPARE(text.selectionCount(), 2);
        QCOMPARE(text.caret(), 17L);
        QCOMPARE(text.selection(), (ByteRange{17, 17}));
        // selection() reports the main selection, while selectionEmpty() takes all of them into
        // account, so an empty main one is not enough.
        QVERIFY(!text.selectionEmpty());  // the first still holds é

        // Moving the caret drops the additional selection as well and leaves a single empty one at
        // the target.
        text.moveCaret(6);
        QCOMPARE(text.selectionCount(), 1);
        QCOMPARE(text.selection(), (ByteRange{6, 6}));
        QVERIFY(text.selectionEmpty());
    }

    void caretInVirtualSpace()
    {
        DocumentEditor e;
        e.loadText(kText);
        e.SendScintilla(Sci::SCI_SETVIRTUALSPACEOPTIONS, static_cast<unsigned long>(Sci::SCVS_USERACCESSIBLE));
        EditorText text(e);
        // Virtual space lies beyond a line's last character, so the caret goes to the end of "end"
        // first; standing there does not count as being in it.
        text.moveCaret(20);
        QVERIFY(!text.caretInVirtualSpace());
        // Puts the caret of selection 0 three spaces past the line's end, without adding any text.
        e.SendScintilla(Sci::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, 3L);
        QVERIFY(text.caretInVirtualSpace());
    }

    void editsKeepBytesAndMoveTheCaret()
    {
        DocumentEditor e;
        e.loadText(kText);
        EditorText text(e);
        text.moveCaret(17);
        // The explicit length is needed because the literal starts with a NUL, where a plain C
        // string would end.
        text.replace({1, 3}, QByteArrayView("\0z\0", 3));  // é becomes three bytes, NULs included
        QCOMPARE(e.textBytes(), kText.left(1) + QByteArray("\0z\0", 3) + kText.mid(3));
        // The caret stays with its text: two bytes became three before it, so 17 moves to 18, and
        // the two bytes inserted next at 0 take it to 20.
        QCOMPARE(text.caret(), 18L);

        text.insert(0, "<>");
        QCOMPARE(text.caret(), 20L);
        text.remove({0, 1});
        QCOMPARE(e.textBytes().left(2), QByteArray(">a"));
        // 20 bytes, plus 1 from the replacement, plus 2 inserted, minus 1 removed.
        QCOMPARE(text.length(), 22L);

        // Selects ">a", so the first deletion takes the selection and leaves the caret at 0, in
        // front of the NUL.
        e.SendScintilla(Sci::SCI_SETSEL, 0UL, 2L);
        text.deleteForward();
        QCOMPARE(e.textBytes().left(3), QByteArray("\0z\0", 3));
        text.deleteForward();  // nothing selected: the character after the caret
        // The NUL went as one character; 0xE2 is the first byte of €, which has moved up to third
        // place.
        QCOMPARE(e.textBytes().left(3), QByteArray("z\0\xE2", 3));
    }

    void undoMarkersAreToldWhenUndoneAndRedone()
    {
        DocumentEditor e;
        e.loadText("text");
        EditorText text(e);
        QList<std::pair<EditorText::Modification, int>> told;
        // The notification's type is a set of flags that modificationOf() decodes; the token is
        // the number given to addUndoMarker(). Other modifications, such as the insertion below,
        // are filtered out.
        connect(&e, &Sci::SCN_MODIFIED, &e, [&told](int, int type, const char *, int, int, int, int, int, int token) {
            const EditorText::Modification m = EditorText::modificationOf(type);
            if (m.marker)
                told.append({m, token});
        });
        text.insert(4, "!");
        text.addUndoMarker(42);
        // Adding a marker reports nothing; undoing or redoing it does.
        QVERIFY(told.isEmpty());
        QVERIFY(e.isDocumentModified());

        e.undo();
        QCOMPARE(told.size(), 1);
        QVERIFY(told[0].first.undone && !told[0].first.redone && !told[0].first.textChanged);
        QCOMPARE(told[0].second, 42);
        QCOMPARE(e.textBytes(), QByteArray("text!"));  // the marker is a step of its own

        e.redo();
        QCOMPARE(told.size(), 2);
        QVERIFY(told[1].first.redone && !told[1].first.undone);
        QCOMPARE(told[1].second, 42);
    }

    void textChangesAreTold()
    {
        // Scintilla combines the kind of change with its origin in one value, so the text flag
        // must be found whether the user or an undo caused it.
        QVERIFY(EditorText::modificationOf(Sci::SC_MOD_INSERTTEXT | Sci::SC_PERFORMED_USER).textChanged);
        QVERIFY(EditorText::modificationOf(Sci::SC_MOD_DELETETEXT | Sci::SC_PERFORMED_UNDO).textChanged);
        QVERIFY(!EditorText::modificationOf(Sci::SC_MOD_CHANGESTYLE).textChanged);
        QVERIFY(!EditorText::modificationOf(Sci::SC_MOD_CHANGEFOLD).marker);
    }

    // Read-only holds the text still but leaves input methods as they were, unlike setReadOnly().
    void documentReadOnlyLeavesInputMethodsOn()
    {
        DocumentEditor e;
        e.loadText("text");
        EditorText text(e);
        // Checked beforehand, so that the same check after the switch shows the attribute was
        // kept.
        QVERIFY(e.testAttribute(Qt::WA_InputMethodEnabled));
        text.setDocumentReadOnly(true);
        QVERIFY(text.documentReadOnly());
        QVERIFY(e.isReadOnly());
        QVERIFY(e.testAttribute(Qt::WA_InputMethodEnabled));
        // While the document is read-only the insertion is dropped and the text stays as it was;
        // the same call works once the flag is cleared.
        text.insert(0, "more ");
        QCOMPARE(e.textBytes(), QByteArray("text"));
        text.setDocumentReadOnly(false);
        QVERIFY(!text.documentReadOnly());
        text.insert(0, "more ");
        QCOMPARE(e.textBytes(), QByteArray("more text"));
    }

    // Entries with spaces stay whole, in the order asked for.
    void listShowsEntriesWhole_data()
    {
        QTest::addColumn<EditorText::ListOrder>("order");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("as given") << EditorText::ListOrder::AsGiven << QStringList{"nav a", "b", "a b"};
        QTest::newRow("sorted") << EditorText::ListOrder::Sorted << QStringList{"a b", "b", "nav a"};
    }
    void listShowsEntriesWhole()
    {
        QFETCH(EditorText::ListOrder, order);
        QFETCH(QStringList, shown);
        DocumentEditor e;
        e.loadText("x");
        e.resize(400, 300);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        EditorText text(e);
        text.moveCaret(1);
        text.showList({"nav a", "b", "a b"}, 0, order, 4);
        QVERIFY(e.isListActive());
        QCOMPARE(text.listOrder(), order);
        // The list is looked up as a QListWidget directly under the editor, to read what is really
        // displayed.
        const auto lists = e.findChildren<QListWidget *>(Qt::FindDirectChildrenOnly);
        QVERIFY(!lists.isEmpty());
        QStringList entries;
        // Reading row by row checks splitting and order together: entries cut at their spaces
        // would give five rows instead of three.
        for (int row = 0; row < lists.last()->count(); ++row)
            entries << lists.last()->item(row)->text();
        QCOMPARE(entries, shown);
        e.cancelList();
    }
};

// Supplies a main() with a QApplication, which the editor widgets need; the moc file is included
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(EditorTextTest)
#include "EditorTextTest.moc"
