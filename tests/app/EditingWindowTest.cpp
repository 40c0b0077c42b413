// Daily editing in the real window: the status fields of the bottom strip, the modified mark on the tabs,
// and the keyboard going to the editor after every command that brings a document to the front.

#include "TestFiles.h"
#include "WindowFixture.h"
#include "editing/ui/EditorStatus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using qf::editor::DocumentEditor;

// Drives the real window as a user would and checks what it shows: the caret and selection fields,
// the mark on modified tabs, keyboard focus, repeated searches and switching between tabs. The
// usual path is that file() writes a document to disk, its path is queued as the answer of the
// open dialog, a command run by its handler name takes that answer, and active() gives the editor
// to act on. The answer has to be queued before the command runs. The window is started and
// stopped around each test, while the temporary directory is shared by them all, so a file written
// under a used name replaces the earlier one.
class EditingWindowTest : public QObject, WindowFixture {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Returns the full path so that the result can go straight into a queue of dialog answers.
    // Data rows reuse names such as page.txt, which works because the bytes are written again on
    // each call.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString p = m_dir.filePath(name);
        qf::test::writeFile(p, bytes);
        return p;
    }
    // Refreshes by hand first, so the result doesn't depend on when the strip would update by
    // itself. Tests that check the automatic update read fieldTexts() directly instead. The order
    // is caret, selection, line breaks, encoding, insert mode.
    QStringList fields()
    {
        window->editorStatus().refresh();
        return window->editorStatus().fieldTexts();
    }
    // Puts the keyboard on something that is not the editor, as clicking a toolbar button does.
    void focusAButton()
    {
        // The lookup goes by object name, so the window must hold a button called btnOuvrir.
        auto *button = window->findChild<QAbstractButton *>("btnOuvrir");
        button->setFocus();
        // Waiting until the button really has the focus gives the later checks their meaning: if
        // the editor has it afterwards, the command moved it there.
        QTRY_COMPARE(QApplication::focusWidget(), button);
    }

private slots:
    // Runs before each test and each data row. The window is activated because Qt reports a focus
    // widget only while one of the application's windows is active, and many tests here wait on
    // that.
    void init()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(start());
        window->activateWindow();
    }
    void cleanup() { stop(); }

    // Columns count characters with tabs expanded to the next stop; the selection counts characters.
    void statusFieldsFollowTheCaretOverTabsAndMultiByteLetters_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("caret");   // byte offset
        QTest::addColumn<int>("anchor");  // byte offset
        QTest::addColumn<QString>("caretText");
        QTest::addColumn<QString>("selectionText");
        QTest::newRow("start") << QByteArray("ab\ncd") << 0 << 0 << "Ln 1, Col 1"
                               << "";
        QTest::newRow("second line") << QByteArray("ab\ncd") << 4 << 4 << "Ln 2, Col 2"
                                     << "";
        // The expected columns rest on tab stops four apart: a tab at column 1 moves the caret to
        // column 5.
        QTest::newRow("after a tab") << QByteArray("\tx") << 1 << 1 << "Ln 1, Col 5"
                                     << "";
        // The letter takes column 1 and the tab fills columns 2 to 4, so the caret stands in
        // column 5 again. A tab counted as a fixed four columns would give 6.
        QTest::newRow("tab after a letter") << QByteArray("a\tx") << 2 << 2 << "Ln 1, Col 5"
                                            << "";
        // Five bytes hold three letters of 2, 1 and 2 bytes, so the caret is in column 4, not 6.
        QTest::newRow("after two-byte letters") << QByteArray("\xc3\xa9t\xc3\xa9") << 5 << 5 << "Ln 1, Col 4"
                                                << "";
        // The first letter is four bytes in UTF-8 and two units in a QString, yet counts as one
        // column: one for it, one for the x, caret in column 3.
        QTest::newRow("after a four-byte letter") << QByteArray("\xf0\x9f\x98\x80x") << 5 << 5 << "Ln 1, Col 3"
                                                  << "";
        QTest::newRow("selection of letters") << QByteArray("\xc3\xa9t\xc3\xa9!") << 5 << 0 << "Ln 1, Col 4"
                                              << "Sel 3";
        // The two bytes of the line break count as two characters: a, CR, LF and b make 4.
        QTest::newRow("selection over a CR LF") << QByteArray("a\r\nb") << 4 << 0 << "Ln 2, Col 2"
                                                << "Sel 4";
    }
    void statusFieldsFollowTheCaretOverTabsAndMultiByteLetters()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, caret);
        QFETCH(int, anchor);
        QFETCH(QString, caretText);
        QFETCH(QString, selectionText);
        dialogs->openAnswers.enqueue(file(QStringLiteral("page.txt"), text));
        QVERIFY(run("OuvrirHCClick"));
        DocumentEditor *editor = active();
        QVERIFY(editor);
        // The anchor comes first, then the caret, and the caret's end is the one the line and
        // column describe. Equal values leave an empty selection, for which the second field must
        // be empty.
        editor->SendScintilla(DocumentEditor::SCI_SETSEL, static_cast<unsigned long>(anchor), static_cast<long>(caret));
        const QStringList shown = fields();
        QCOMPARE(shown.value(0), caretText);
        QCOMPARE(shown.value(1), selectionText);
    }

    void statusFieldsShowBreaksBytesAndInsertMode()
    {
        dialogs->openAnswers.enqueue(file(QStringLiteral("crlf.html"), "<p>a</p>\r\n<p>b</p>\r\n"));
        QVERIFY(run("OuvrirHCClick"));
        // Skips the caret and selection fields and compares the last three.
        QCOMPARE(fields().mid(2), (QStringList{"CR LF", "UTF-8", "INS"}));
        // The byte E9 opens a three-byte sequence in UTF-8, but a line break follows it, so the
        // file can't be read as UTF-8.
        dialogs->openAnswers.enqueue(file(QStringLiteral("latin.html"), "caf\xe9\n"));
        QVERIFY(run("OuvrirHCClick"));
        QCOMPARE(fields().mid(2), (QStringList{"LF", "Not UTF-8, kept as is", "INS"}));
        DocumentEditor *editor = active();
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        QTest::keyClick(editor, Qt::Key_Insert);
        // Read without fields(), so the strip has to notice the Insert key on its own.
        QTRY_COMPARE(window->editorStatus().fieldTexts().value(4), QStringLiteral("OVR"));
        // Back on the first document, the fields are its own.
        window->pageControl2()->setCurrentIndex(0);
        // The second document has LF breaks, so a value left over from it would show here.
        QCOMPARE(fields().value(2), QStringLiteral("CR LF"));
    }

    // Checks that typing alone updates the strip, with no call to refresh(). On the second line b
    // takes column 1, the tab runs to the stop at column 5, x and y take 5 and 6, and the caret
    // ends in column 7.
    void typingRefreshesTheFieldsOnTheTimer()
    {
        dialogs->openAnswers.enqueue(file(QStringLiteral("typed.txt"), "a\nb"));
        QVERIFY(run("OuvrirHCClick"));
        DocumentEditor *editor = active();
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        editor->SendScintilla(DocumentEditor::SCI_DOCUMENTEND);
        QTest::keyClicks(editor, "\txy");
        QTRY_COMPARE(window->editorStatus().fieldTexts().value(0), QStringLiteral("Ln 2, Col 7"));
    }

    // Far along a long line the column is counted on from where it was known; an edit before that place, in
    // the line or above it, or another tab width, counts it again.
    void theColumnFarAlongALineFollowsEditsBeforeIt()
    {
        // The line is plain ASCII without tabs, so an offset of n bytes into it means column n +
        // 1. It must be longer than 45,000 bytes, the farthest offset used below.
        QByteArray line;
        for (int k = 0; line.size() < 50000; ++k)
            line += "<b>" + QByteArray::number(k) + "</b>";
        dialogs->openAnswers.enqueue(file(QStringLiteral("long.txt"), "top\n" + line));
        QVERIFY(run("OuvrirHCClick"));
        DocumentEditor *editor = active();
        QVERIFY(editor);
        // The first line, "top" and its break, is four bytes, so the second line starts at
        // position 4.
        const long start = 4;
        const auto caretAt = [&](long offset) {
            editor->SendScintilla(DocumentEditor::SCI_GOTOPOS, static_cast<unsigned long>(start + offset));
            return fields().value(0);
        };
        QCOMPARE(caretAt(40000), QStringLiteral("Ln 2, Col 40001"));
        QCOMPARE(caretAt(45000), QStringLiteral("Ln 2, Col 45001"));
        // The insertion lies between the two places just asked for. The caret goes back to the
        // same byte offset, which still has 45,000 one-column characters before it, so the column
        // stays 45001.
        editor->SendScintilla(DocumentEditor::SCI_INSERTTEXT, static_cast<unsigned long>(start + 44990), "xy");
        QCOMPARE(caretAt(45000), QStringLiteral("Ln 2, Col 45001"));
        // A tab 10 characters in: 44,999 letters and the tab before the caret.
        const auto withTab = [](int tab) { return QStringLiteral("Ln 2, Col %1").arg(1 + 44999 + tab - 10 % tab); };
        editor->SendScintilla(DocumentEditor::SCI_INSERTTEXT, static_cast<unsigned long>(start + 10), "\t");
        // With a width of 4, the tab after 10 characters fills 4 - 10 % 4 = 2 columns, giving
        // column 45002. With 8 it fills 6, giving 45006.
        QCOMPARE(caretAt(45000), withTab(editor->tabWidth()));
        // Picks a width that differs from the current one, so that a column kept from before the
        // change would be wrong.
        const int otherWidth = editor->tabWidth() == 4 ? 8 : 4;
        editor->setTabWidth(otherWidth);
        QCOMPARE(caretAt(45000), withTab(otherWidth));
        editor->SendScintilla(DocumentEditor::SCI_DELETERANGE, static_cast<unsigned long>(start + 10), 1L);
        QCOMPARE(caretAt(45000), QStringLiteral("Ln 2, Col 45001"));
        editor->SendScintilla(DocumentEditor::SCI_INSERTTEXT, 0UL, "a\tb");  // above: the line starts later
        QCOMPARE(caretAt(3 + 45000), QStringLiteral("Ln 2, Col 45001"));
    }

    void noticesStayBesideTheFields()
    {
        QVERIFY(run("NouveauHTMLClick"));
        window->showNotice(QStringLiteral("Saved"));
        QCOMPARE(window->notice(), QStringLiteral("Saved"));
        QVERIFY(!fields().value(0).isEmpty());
    }

    // Closing the sole document must leave five empty fields, not a shorter list and not the
    // values of the closed document.
    void fieldsAreEmptyWithoutADocument()
    {
        QVERIFY(run("NouveauHTMLClick"));
        QVERIFY(!fields().value(0).isEmpty());
        window->workspace().close(*window->workspace().activeDocument());
        QCOMPARE(fields(), (QStringList{"", "", "", "", ""}));
    }

    // The tab of a document with unsaved changes carries a mark; its caption stays the document's name.
    void modifiedDocumentsAreMarkedOnTheirTab()
    {
        const QString path = file(QStringLiteral("mark.html"), "<p>x</p>\n");
        dialogs->openAnswers.enqueue(path);
        QVERIFY(run("OuvrirHCClick"));
        QTabWidget *tabs = window->pageControl2();
        QVERIFY(tabs->tabIcon(0).isNull());
        active()->SendScintilla(DocumentEditor::SCI_DOCUMENTEND);
        QTest::keyClicks(active(), "y");
        QVERIFY(!tabs->tabIcon(0).isNull());
        QCOMPARE(tabs->tabText(0), QStringLiteral("mark.html"));
        // Saving asks for a path, so the file's own path is queued to save it in place.
        dialogs->saveAnswers.enqueue(path);
        QVERIFY(run("EnregistrerClick"));
        QVERIFY(tabs->tabIcon(0).isNull());
        // The save made the text with the y the unmodified state. Undoing the y moves away from
        // what is on disk, so the mark has to come back.
        QTest::keyClick(active(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!tabs->tabIcon(0).isNull());
    }

    // After each command that brings a document to the front, what the user types goes into it.
    void theEditorHasTheKeyboardAfterEveryDocumentCommand_data()
    {
        QTest::addColumn<QString>("command");
        // Most rows are handler names given to run(). The rows "drop" and "startup" are not: the
        // test below acts them out through a signal and a direct call.
        for (const char *command :
             {"NouveauHTMLClick", "NouveauXHTMLClick", "NouveauCSSClick", "NouceauXMLClick", "MenuItem2Click",
              "btnNouveauHtmlClick", "btnNouveauXHtmlClick", "btnNouveauCssClick", "btnNouveauXmlClick", "btnJSClick",
              "OuvrirHCClick", "btnOuvrirClick", "drop", "startup", "FermerClick", "btnFermerClick"})
            QTest::newRow(command) << QString::fromLatin1(command);
    }
    void theEditorHasTheKeyboardAfterEveryDocumentCommand()
    {
        QFETCH(QString, command);
        const QString a = file(QStringLiteral("a.html"), "<p>a</p>\n");
        const QString b = file(QStringLiteral("b.html"), "<p>b</p>\n");
        if (command.startsWith(u'F') || command.startsWith(QLatin1String("btnFermer"))) {
            // Closing the tab in front brings the other one forward.
            window->openDocuments({a, b});
            // The focus is taken away after the files are opened, since opening them brings the
            // keyboard to the editor by itself.
            focusAButton();
            QVERIFY(run(command));
        } else if (command == QLatin1String("drop")) {
            focusAButton();
            emit window->filesDropped({a});
        } else if (command == QLatin1String("startup")) {
            focusAButton();
            window->openDocuments({a, b});
        } else {
            // Queued for all commands of this branch, so that those asking for a file find an
            // answer.
            dialogs->openAnswers.enqueue(a);
            focusAButton();
            QVERIFY(run(command));
        }
        DocumentEditor *editor = active();
        QVERIFY(editor);
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        const QByteArray before = editor->textBytes();
        // The key goes to whichever widget has the focus, not to the editor by name. Comparing the
        // length alone lets the check serve new documents too, whatever they contain and wherever
        // their caret is.
        QTest::keyClicks(QApplication::focusWidget(), "z");
        QCOMPARE(editor->textBytes().size(), before.size() + 1);
    }

    // F3 and Shift+F3 repeat the find dialog's last search from the caret, round the document's ends.
    void findNextAndPreviousRepeatTheLastSearchFromTheCaret()
    {
        // With case matched, the text holds "two" once, at bytes 8 to 11. "Two" and "TWO" are
        // there to be passed over.
        dialogs->openAnswers.enqueue(file(QStringLiteral("find.txt"), "Two one two\nTWO"));
        QVERIFY(run("OuvrirHCClick"));
        DocumentEditor *editor = active();
        QVERIFY(run("RechercherClick"));
        QVERIFY(dialogs->find(QStringLiteral("two"), /*matchCase=*/true));
        QCOMPARE(editor->selectedText(), QStringLiteral("two"));
        editor->SendScintilla(DocumentEditor::SCI_GOTOPOS, 0L);
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        const auto selection = [editor] {
            return QPair<long, long>(editor->SendScintilla(DocumentEditor::SCI_GETSELECTIONSTART),
                                     editor->SendScintilla(DocumentEditor::SCI_GETSELECTIONEND));
        };
        // From position 0 a search that ignored case would stop at "Two". Reaching 8 shows that F3
        // repeats the options as well as the text.
        QTest::keyClick(editor, Qt::Key_F3);
        QCOMPARE(selection(), (QPair<long, long>(8, 11)));
        // Only match: going on finds it again round the end, and backwards round the start.
        QTest::keyClick(editor, Qt::Key_F3);
        QCOMPARE(selection(), (QPair<long, long>(8, 11)));
        editor->SendScintilla(DocumentEditor::SCI_GOTOPOS, 0L);
        QTest::keyClick(editor, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(selection(), (QPair<long, long>(8, 11)));
        // Nothing to find: a notice, no box, the caret where it was.
        QVERIFY(dialogs->find(QStringLiteral("absent")));
        // Counted after the failed search in the dialog, which may show a box of its own; F3 must
        // add none.
        const int shownBefore = int(dialogs->shown.size());
        editor->SendScintilla(DocumentEditor::SCI_GOTOPOS, 2L);
        QTest::keyClick(editor, Qt::Key_F3);
        QCOMPARE(int(dialogs->shown.size()), shownBefore);
        QVERIFY(window->notice().contains(QStringLiteral("absent")));
        QCOMPARE(selection(), (QPair<long, long>(2, 2)));
    }

    void ctrlPageDownAndUpSwitchDocumentsRoundTheEnds()
    {
        window->openDocuments({file(QStringLiteral("1.html"), "1"), file(QStringLiteral("2.html"), "2"),
                               file(QStringLiteral("3.html"), "3")});
        QTabWidget *tabs = window->pageControl2();
        QCOMPARE(tabs->currentIndex(), 2);
        // Starting from the last tab, index 2, the steps go round the end to 0, on to 1, back to
        // 0, and round the start to 2.
        const QList<QPair<Qt::Key, int>> steps = {
            {Qt::Key_PageDown, 0}, {Qt::Key_PageDown, 1}, {Qt::Key_PageUp, 0}, {Qt::Key_PageUp, 2}};
        for (const auto &[key, expected] : steps) {
            // The active editor changes with each step, so the focus must have followed before the
            // next key is sent.
            QTRY_COMPARE(QApplication::focusWidget(), active());
            QTest::keyClick(active(), key, Qt::ControlModifier);
            QCOMPARE(tabs->currentIndex(), expected);
        }
        QTRY_COMPARE(QApplication::focusWidget(), active());
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included below it.
QTEST_MAIN(EditingWindowTest)
#include "EditingWindowTest.moc"
