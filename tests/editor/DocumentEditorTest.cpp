// The document editor's loading of long texts in pieces and its colouring settings, offscreen.

#include "DocumentEditor.h"
#include "Highlighters.h"

#include <Qsci/qscilexerhtml.h>

#include <QtTest>
#include <stdexcept>

using qf::editor::DocumentEditor;

class DocumentEditorTest : public QObject {
    Q_OBJECT

    qf::editor::Highlighters *highlighters = nullptr;

    static void loadInPieces(DocumentEditor &e, const QList<QByteArray> &pieces)
    {
        qint64 size = 0;
        for (const QByteArray &p : pieces)
            size += p.size();
        e.loadPieces(size, [&](const DocumentEditor::TextSink &sink) {
            for (const QByteArray &p : pieces)
                sink(p);
        });
    }

private slots:
    void init() { highlighters = new qf::editor::Highlighters; }
    void cleanup() { delete highlighters; }

    void piecesBecomeOneUnmodifiedColouredDocument()
    {
        DocumentEditor e;
        e.setLexer(highlighters->html());
        e.resize(600, 400);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        QTest::keyClicks(&e, "old text");
        loadInPieces(e, {"<html>\n<bo", "dy>", QByteArray("\0\xE9\n", 3), "\tx"});

        QCOMPARE(e.textBytes(), QByteArray("<html>\n<body>\0\xE9\n\tx", 18));
        QCOMPARE(e.textView(), QByteArrayView(e.textBytes()));
        QCOMPARE(e.documentLineCount(), 3);
        QVERIFY(!e.isDocumentModified());
        QVERIFY(!e.isUndoAvailable());
        QCOMPARE(e.caretLine(), 1);
        // The document keeps the editor's settings and colouring.
        QCOMPARE(e.SendScintilla(DocumentEditor::SCI_GETCODEPAGE), long(DocumentEditor::SC_CP_UTF8));
        QCOMPARE(e.SendScintilla(DocumentEditor::SCI_GETEOLMODE), long(DocumentEditor::SC_EOL_LF));
        QCOMPARE(e.SendScintilla(DocumentEditor::SCI_GETTABWIDTH), 4L);
        QCOMPARE(e.lexer(), static_cast<QsciLexer *>(highlighters->html()));
        e.SendScintilla(DocumentEditor::SCI_COLOURISE, 0UL, -1L);
        QCOMPARE(e.SendScintilla(DocumentEditor::SCI_GETSTYLEAT, 1UL), long(QsciLexerHTML::Tag));

        // An ordinary document from here on.
        e.SendScintilla(DocumentEditor::SCI_DOCUMENTEND);
        QTest::keyClicks(&e, "y");
        QVERIFY(e.isDocumentModified());
        e.undo();
        QVERIFY(!e.isDocumentModified());
        QVERIFY(e.textBytes().endsWith("\tx"));
    }

    void aFailedLoadKeepsThePreviousText()
    {
        DocumentEditor e;
        e.loadText("kept");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, e.loadPieces(10, [](const DocumentEditor::TextSink &sink) {
            sink("partial");
            throw std::runtime_error("read error");
        }));
        QCOMPARE(e.textBytes(), QByteArray("kept"));
        QVERIFY(!e.isDocumentModified());
    }

    void foldLevelsOnlyWhileAFoldMarginShowsThem()
    {
        DocumentEditor e;
        e.setLexer(highlighters->html());
        loadInPieces(e, {"<div>\n<p>x</p>\n</div>"});
        e.SendScintilla(DocumentEditor::SCI_COLOURISE, 0UL, -1L);
        QCOMPARE(e.SendScintilla(DocumentEditor::SCI_GETFOLDLEVEL, 0UL) & DocumentEditor::SC_FOLDLEVELHEADERFLAG, 0L);

        e.setFolding(QsciScintilla::BoxedTreeFoldStyle);
        e.SendScintilla(DocumentEditor::SCI_COLOURISE, 0UL, -1L);
        QVERIFY(e.SendScintilla(DocumentEditor::SCI_GETFOLDLEVEL, 0UL) & DocumentEditor::SC_FOLDLEVELHEADERFLAG);
    }
};

QTEST_MAIN(DocumentEditorTest)
#include "DocumentEditorTest.moc"
