// Undo, redo, clipboard, delete, select all and the text search, in the real window offscreen with
// scripted dialogs.

#include "TestFiles.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using qf::editor::DocumentEditor;
using Icon = qf::shell::Dialogs::Icon;

class EditCommandsTest : public QObject, WindowFixture {
    Q_OBJECT

    QTemporaryDir *dir = nullptr;

    // A document holding `text`, opened as Open opens files.
    DocumentEditor *document(const QByteArray &text, const QString &name = QStringLiteral("doc.html"))
    {
        const QString path = dir->filePath(name);
        qf::test::writeFile(path, text);
        return openThroughDialog(path);
    }
    QByteArray selection(DocumentEditor *e) const
    {
        const long start = e->SendScintilla(DocumentEditor::SCI_GETSELECTIONSTART);
        const long end = e->SendScintilla(DocumentEditor::SCI_GETSELECTIONEND);
        return e->textBytes().mid(start, end - start);
    }
    long selectionStart(DocumentEditor *e) const { return e->SendScintilla(DocumentEditor::SCI_GETSELECTIONSTART); }
    // The last box shown, as "text|icon".
    QString lastBox() const
    {
        const FakeDialogs::Shown &s = dialogs->shown.constLast();
        return s.text + u'|' + QString::number(int(s.icon));
    }

private slots:
    void init()
    {
        dir = new QTemporaryDir;
        QVERIFY(start());
    }
    void cleanup()
    {
        stop();
        delete dir;
    }

    void editingCommandsWithoutADocumentDoNothing()
    {
        for (const char *handler : {"AnnulerClick", "btnUndoClick", "RefaireClick", "btnRedoClick", "CouperClick",
                                    "CopierClick", "CollerClick", "SupprimerClick", "SelectAllClick"}) {
            QVERIFY2(run(handler), handler);
        }
        QVERIFY(dialogs->shown.isEmpty());
    }

    void undoRedoAndTheClipboard()
    {
        DocumentEditor *e = document("<p>one</p>\n<p>two</p>");
        e->setFocus();
        e->SendScintilla(DocumentEditor::SCI_DOCUMENTEND);
        QTest::keyClicks(e, "!");
        QCOMPARE(e->textBytes(), QByteArray("<p>one</p>\n<p>two</p>!"));
        QVERIFY(run("AnnulerClick"));
        QCOMPARE(e->textBytes(), QByteArray("<p>one</p>\n<p>two</p>"));
        QVERIFY(!e->isDocumentModified());
        QVERIFY(run("btnRedoClick"));
        QCOMPARE(e->textBytes(), QByteArray("<p>one</p>\n<p>two</p>!"));
        QVERIFY(run("btnUndoClick"));
        QVERIFY(run("RefaireClick"));
        QCOMPARE(e->textBytes(), QByteArray("<p>one</p>\n<p>two</p>!"));

        QVERIFY(run("SelectAllClick"));
        QCOMPARE(selection(e), e->textBytes());
        QVERIFY(run("CopierClick"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("<p>one</p>\n<p>two</p>!"));

        e->selectRange(3, 6);  // "one"
        QVERIFY(run("CouperClick"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("one"));
        QCOMPARE(e->textBytes(), QByteArray("<p></p>\n<p>two</p>!"));
        QVERIFY(run("CollerClick"));
        QCOMPARE(e->textBytes(), QByteArray("<p>one</p>\n<p>two</p>!"));

        // Cut and copy without a selection leave the clipboard alone.
        e->SendScintilla(DocumentEditor::SCI_SETEMPTYSELECTION, 0UL);
        QVERIFY(run("CopierClick"));
        QVERIFY(run("CouperClick"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("one"));
        QCOMPARE(e->textBytes(), QByteArray("<p>one</p>\n<p>two</p>!"));
    }

    void deleteRemovesOnlyASelection()
    {
        DocumentEditor *e = document("abcdef");
        e->SendScintilla(DocumentEditor::SCI_GOTOPOS, 2UL);
        QVERIFY(run("SupprimerClick"));
        QCOMPARE(e->textBytes(), QByteArray("abcdef"));
        e->selectRange(1, 4);
        QVERIFY(run("SupprimerClick"));
        QCOMPARE(e->textBytes(), QByteArray("aef"));
        QVERIFY(e->isDocumentModified());
    }

    void pasteIsNeverAColumnBlock()
    {
        DocumentEditor *e = document("ab\ncd\nef");
        // Copy a column: "a" and "c", as a rectangular selection.
        e->SendScintilla(DocumentEditor::SCI_SETSELECTIONMODE, DocumentEditor::SC_SEL_RECTANGLE);
        e->SendScintilla(DocumentEditor::SCI_SETANCHOR, 0UL);
        e->SendScintilla(DocumentEditor::SCI_SETCURRENTPOS, 4UL);  // line 2, before "d"
        e->copy();
        QVERIFY(QApplication::clipboard()->mimeData()->formats().size() > 1);  // marked as a column block
        e->SendScintilla(DocumentEditor::SCI_SETSELECTIONMODE, DocumentEditor::SC_SEL_STREAM);
        e->SendScintilla(DocumentEditor::SCI_SETEMPTYSELECTION, 1UL);  // after "a"
        QVERIFY(run("CollerClick"));
        // As a stream: the copied lines go in at the caret as they are ("a" and "c", each with its break),
        // where a column block would have put "a" before "b" and "c" before "d".
        QCOMPARE(e->textBytes(), QByteArray("aa\nc\nb\ncd\nef"));
    }

    // --- Search ---------------------------------------------------------------------------------------

    void theSearchCommandShowsTheFindDialog()
    {
        QVERIFY(run("RechercherClick"));
        QCOMPARE(dialogs->kinds(), QStringList{"find dialog"});
        QVERIFY(run("btnRechercherClick"));
        QCOMPARE(dialogs->kinds(), (QStringList{"find dialog", "find dialog"}));
    }

    void findWithoutADocument()
    {
        QVERIFY(run("RechercherClick"));
        QVERIFY(dialogs->find("body"));
        QCOMPARE(lastBox(), QStringLiteral("Aucun onglet actif.|%1").arg(int(Icon::Warning)));
    }

    void findIgnoresCaseAndSelectsTheMatch()
    {
        DocumentEditor *e = document("<html>\n<body>\n</html>");
        QVERIFY(run("RechercherClick"));
        QVERIFY(dialogs->find("Body"));
        QCOMPARE(selection(e), QByteArray("body"));
        QCOMPARE(selectionStart(e), 8L);  // after "<html>", its line break and "<"
        QTRY_COMPARE(QApplication::focusWidget(), e);
        QCOMPARE(dialogs->kinds(), QStringList{"find dialog"});  // the dialog stays, nothing else is shown
    }

    void findContinuesAfterTheMatchThenStartsOver()
    {
        DocumentEditor *e = document("aaaa");
        QVERIFY(run("RechercherClick"));
        QVERIFY(dialogs->find("aa"));
        QCOMPARE(selectionStart(e), 0L);
        QVERIFY(dialogs->find("aa"));
        QCOMPARE(selectionStart(e), 2L);
        QVERIFY(dialogs->find("aa"));
        QCOMPARE(lastBox(), QStringLiteral("Impossible de trouver aa|%1").arg(int(Icon::Question)));
        QVERIFY(dialogs->find("aa"));
        QCOMPARE(selectionStart(e), 0L);

        // The command again: back to the top.
        QVERIFY(dialogs->find("aa"));
        QCOMPARE(selectionStart(e), 2L);
        QVERIFY(run("RechercherClick"));
        QVERIFY(dialogs->find("AA"));
        QCOMPARE(selectionStart(e), 0L);
    }

    void findOnALaterLineAndWithAnEmptyText()
    {
        DocumentEditor *e = document("first line\nSecond line\nthird");
        QVERIFY(run("RechercherClick"));
        QVERIFY(dialogs->find("second"));
        QCOMPARE(selectionStart(e), 11L);
        QCOMPARE(e->caretLine(), 2);
        QVERIFY(dialogs->find(""));
        QCOMPARE(dialogs->lastText(), QStringLiteral("Impossible de trouver "));
    }

    void findMapsPositionsExactlyWhereLowerCasingChangesLengths()
    {
        // Each İ is two bytes that lower-case to three: a search position taken from the lower-cased text
        // would land off the match, and reported "not found" while a match remained.
        DocumentEditor *e = document("\xC4\xB0\xC4\xB0\xC4\xB0 Word word");
        QVERIFY(run("RechercherClick"));
        QVERIFY(dialogs->find("WORD"));
        QCOMPARE(selection(e), QByteArray("Word"));
        QVERIFY(dialogs->find("WORD"));
        QCOMPARE(selection(e), QByteArray("word"));
        QVERIFY(run("RechercherClick"));
        QVERIFY(dialogs->find("i"));
        QCOMPARE(selection(e), QByteArray("\xC4\xB0"));  // the whole capital, not half of it
    }

    void theSearchPositionBelongsToItsDocument()
    {
        DocumentEditor *first = document("x match x", "first.html");
        DocumentEditor *second = document("match at the top", "second.html");
        window->pageControl2()->setCurrentIndex(0);
        QVERIFY(run("RechercherClick"));
        QVERIFY(dialogs->find("match"));
        QCOMPARE(selectionStart(first), 2L);
        window->pageControl2()->setCurrentIndex(1);
        QVERIFY(dialogs->find("match"));
        QCOMPARE(active(), second);
        QCOMPARE(selection(second), QByteArray("match"));
        QCOMPARE(dialogs->kinds(), QStringList{"find dialog"});
    }

    void theDialogsOptionsWorkWhenTicked()
    {
        DocumentEditor *e = document("BODY cats body cat concat");
        QVERIFY(run("RechercherClick"));
        QVERIFY(dialogs->find("body", true));  // match case
        QCOMPARE(selectionStart(e), 10L);
        QVERIFY(run("RechercherClick"));
        QVERIFY(dialogs->find("cat", false, true));  // whole word
        QCOMPARE(selectionStart(e), 15L);
        QVERIFY(dialogs->find("cat", false, true));
        QCOMPARE(dialogs->lastText(), QStringLiteral("Impossible de trouver cat"));
        // Upwards: from the end, then the one before.
        QVERIFY(run("RechercherClick"));
        QVERIFY(dialogs->find("body", false, false, true));
        QCOMPARE(selectionStart(e), 10L);
        QVERIFY(dialogs->find("body", false, false, true));
        QCOMPARE(selectionStart(e), 0L);
        QVERIFY(dialogs->find("body", false, false, true));
        QCOMPARE(dialogs->lastText(), QStringLiteral("Impossible de trouver body"));
    }

    void keystrokesFarIntoALongDocumentStillReportChanges()
    {
        // Past a few hundred kilobytes, edits hold back their per-change notices; the editor must still say
        // that its text changed, once per edit.
        QByteArray text;
        while (text.size() < 600 * 1024)
            text += "<li>item</li>\n";
        DocumentEditor *e = document(text);
        int changes = 0;
        int lineChanges = 0;
        connect(e, &QsciScintilla::textChanged, this, [&] { ++changes; });
        connect(e, &QsciScintilla::linesChanged, this, [&] { ++lineChanges; });
        e->setFocus();
        e->SendScintilla(DocumentEditor::SCI_DOCUMENTEND);
        QTest::keyClicks(e, "ab");
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(changes, 3);
        QCOMPARE(lineChanges, 1);
        QVERIFY(e->textBytes().endsWith("<li>item</li>ab\n"));
        QVERIFY(run("AnnulerClick"));  // the typing was one undo step
        QCOMPARE(changes, 4);
        QCOMPARE(e->textBytes(), text.chopped(1));
        QVERIFY(!e->isDocumentModified());
    }
};

QTEST_MAIN(EditCommandsTest)
#include "EditCommandsTest.moc"
