// Replace, find in every open document and go to line in the real window offscreen: the dialogs driven
// through their controls as a user drives them, the documents' bytes checked after.

#include "TestFiles.h"
#include "WindowFixture.h"

#include "desktop/core/UserSettings.h"
#include "editing/ui/EditorStatus.h"
#include "editing/ui/FindAllPanel.h"
#include "editing/ui/GoToLineDialog.h"
#include "editing/ui/ReplaceDialog.h"
#include "editing/ui/SearchCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using qf::editor::DocumentEditor;

// Drives the replace, find-in-documents and go-to-line dialogs of a real window and checks bytes,
// selections, notices and problem labels afterwards. Each test starts with a window and temporary
// folder of its own: document() writes a file there and opens it, fillReplace() and press() work
// the replace dialog, and selection() and textBytes() read the result. Positions are Scintilla
// byte offsets, so an accented letter such as é counts for two. Small replacements are over when
// the click returns, while the background tests must let the event loop run before they look at
// the outcome.
class SearchDialogsTest : public QObject, WindowFixture {
    Q_OBJECT

    QTemporaryDir *m_dir = nullptr;

    // A document holding `text`, opened as Open opens files.
    DocumentEditor *document(const QByteArray &text, const QString &name = QStringLiteral("doc.txt"))
    {
        // The name is relative to the test's own folder, so a test that needs several documents
        // must give each its own name; a second "doc.txt" would overwrite the first on disk.
        const QString path = m_dir->filePath(name);
        qf::test::writeFile(path, text);
        return openThroughDialog(path);
    }
    // Puts the anchor at start and the caret at end, both in bytes. Equal values make a bare
    // caret, which the rows use for "nothing selected".
    static void select(DocumentEditor *editor, long start, long end)
    {
        editor->SendScintilla(DocumentEditor::SCI_SETSEL, static_cast<unsigned long>(start), end);
    }
    // Returns the lower offset first whichever end holds the caret, so a comparison says nothing
    // about the selection's direction. A bare caret gives the same number twice.
    static QPair<long, long> selection(DocumentEditor *editor)
    {
        return {editor->SendScintilla(DocumentEditor::SCI_GETSELECTIONSTART),
                editor->SendScintilla(DocumentEditor::SCI_GETSELECTIONEND)};
    }
    // Searches the whole window by type and object name together, so a control of another class
    // under the same name is not found. The warning names the missing control before a caller that
    // uses the result directly runs into the null pointer.
    template <typename T>
    T *child(const char *name) const
    {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qWarning("no %s", name);
        return found;
    }
    // Runs the menu command only while the window has no replace dialog yet; later calls return
    // the existing one, even hidden, without showing it again. After stop() and start() the new
    // window has none, so the next call opens a fresh dialog.
    qf::editing::ReplaceDialog *replaceDialog()
    {
        if (!window->searchCommands().replaceDialog())
            run("ReplaceClick");
        return window->searchCommands().replaceDialog();
    }
    // Fills the replace dialog: `flags` holds c (match case), w (whole word), r (regular expression),
    // s (in selection), a (wrap around).
    void fillReplace(const QString &find, const QString &replace, const QString &flags)
    {
        // Sets each box on or off from the flags, so nothing is left over from an earlier fill in
        // the same test: filling with "r" and then with "" switches regular expressions off again.
        qf::editing::ReplaceDialog *dialog = replaceDialog();
        dialog->findChild<QComboBox *>("ReplaceFindText")->setEditText(find);
        dialog->findChild<QComboBox *>("ReplaceWithText")->setEditText(replace);
        const struct {
            const char *name;
            QChar flag;
        } options[] = {{"ReplaceMatchCase", u'c'},
                       {"ReplaceWholeWord", u'w'},
                       {"ReplaceRegex", u'r'},
                       {"ReplaceInSelection", u's'},
                       {"ReplaceWrapAround", u'a'}};
        for (const auto &o : options)
            dialog->findChild<QCheckBox *>(o.name)->setChecked(flags.contains(o.flag));
    }
    // Opens the dialog first if need be. The click is handled before this returns, but a
    // replacement sent to the background is then only started.
    void press(const char *button) { replaceDialog()->findChild<QPushButton *>(button)->click(); }

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // another's documents. The settings file is not in this folder and does carry over between
    // tests.
    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        QVERIFY(start());
        window->activateWindow();
    }
    // Also runs after a failed check. The window goes first because its documents come from files
    // in the folder that is deleted next.
    void cleanup()
    {
        stop();
        delete m_dir;
    }

    // Each row gives the text, the dialog's fields, the selection before the press, the button,
    // and then the bytes, notice, selection and find problem expected after it.
    void replaceCases_data()
    {
        QTest::addColumn<QByteArray>("text");  // empty: no document at all
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replace");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selEnd");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("afterStart");  // -1: the selection is not checked
        QTest::addColumn<int>("afterEnd");
        QTest::addColumn<QString>("problem");  // part of what the find field's label says

        QTest::newRow("plain") << QByteArray("cat Cat CAT cat") << "cat"
                               << "dog"
                               << "a" << 0 << 0 << "ReplaceAll" << QByteArray("dog dog dog dog") << "4 replaced" << -1
                               << -1 << "";
        QTest::newRow("match case") << QByteArray("cat Cat CAT cat") << "cat"
                                    << "dog"
                                    << "ca" << 0 << 0 << "ReplaceAll" << QByteArray("dog Cat CAT dog") << "2 replaced"
                                    << -1 << -1 << "";
        // Only the first and the last "cat" stand alone; "catalog" and "scat" contain it inside a
        // longer word, and the full stop after the last one counts as a word's end.
        QTest::newRow("whole word") << QByteArray("cat catalog scat cat.") << "cat"
                                    << "dog"
                                    << "wa" << 0 << 0 << "ReplaceAll" << QByteArray("dog catalog scat dog.")
                                    << "2 replaced" << -1 << -1 << "";
        // \w must take accented letters for "été" to match, so this row also covers Unicode
        // classes in the pattern.
        QTest::newRow("regex with groups")
            << QByteArray("<b>un</b> <b>été</b>") << "<b>(\\w+)</b>"
            << "<strong>\\1</strong>"
            << "ra" << 0 << 0 << "ReplaceAll" << QByteArray("<strong>un</strong> <strong>été</strong>") << "2 replaced"
            << -1 << -1 << "";
        QTest::newRow("swapped groups") << QByteArray("a=1;b=2") << "(\\w)=(\\d)"
                                        << "\\2:\\1"
                                        << "r" << 0 << 0 << "ReplaceAll" << QByteArray("1:a;2:b") << "2 replaced" << -1
                                        << -1 << "";
        QTest::newRow("empty replacement")
            << QByteArray("a, b, c") << ", "
            << ""
            << "" << 0 << 0 << "ReplaceAll" << QByteArray("abc") << "2 replaced" << -1 << -1 << "";
        // Bytes 4 to 11 cover the second and third "cat". Each becomes one byte longer, so the
        // selection is stretched from 4-11 to 4-13 and still covers exactly the replaced part.
        QTest::newRow("in selection") << QByteArray("cat cat cat cat") << "cat"
                                      << "lion"
                                      << "s" << 4 << 11 << "ReplaceAll" << QByteArray("cat lion lion cat")
                                      << "2 replaced" << 4 << 13 << "";
        // A bare caret is an empty scope: the press changes nothing and says so, rather than
        // falling back to the whole document.
        QTest::newRow("in selection, nothing selected") << QByteArray("cat") << "cat"
                                                        << "dog"
                                                        << "s" << 1 << 1 << "ReplaceAll" << QByteArray("cat")
                                                        << "Nothing is selected to replace in." << -1 << -1 << "";
        // The selected 0-3 is a match, so it is replaced, and the search then goes on to the "cat"
        // at 6-9 and selects it without replacing it.
        QTest::newRow("replace one, then the next")
            << QByteArray("cat x cat") << "cat"
            << "dog"
            << "a" << 0 << 3 << "ReplaceOne" << QByteArray("dog x cat") << "" << 6 << 9 << "";
        // The last match is replaced first; nothing follows byte 9, so with wrap on the selection
        // goes round to 0-3.
        QTest::newRow("replace one wraps to the start")
            << QByteArray("cat x cat") << "cat"
            << "dog"
            << "a" << 6 << 9 << "ReplaceOne" << QByteArray("cat x dog") << "" << 0 << 3 << "";
        // Same text and selection as the row before but without wrap: the replacement still
        // happens, then the caret stays behind the new word at 9 and the notice reports that no
        // further match was found.
        QTest::newRow("no wrap stops at the end")
            << QByteArray("cat x cat") << "cat"
            << "dog"
            << "" << 6 << 9 << "ReplaceOne" << QByteArray("cat x dog") << "Impossible de trouver cat" << 9 << 9 << "";
        // Bytes 4-5 hold "x", which does not match, so the first press only selects the next match
        // at 6-9; a second press would be needed to replace it.
        QTest::newRow("a selection that is no match is only moved on")
            << QByteArray("cat x cat") << "cat"
            << "dog"
            << "a" << 4 << 5 << "ReplaceOne" << QByteArray("cat x cat") << "" << 6 << 9 << "";
        // Match case is off, so the search from <p> at 2-5 finds <P> at 8-11. The empty
        // replacement must not delete anything, as this button only searches.
        QTest::newRow("find next") << QByteArray("x <p> y <P>") << "<p>"
                                   << ""
                                   << "a" << 2 << 5 << "ReplaceFindNext" << QByteArray("x <p> y <P>") << "" << 8 << 11
                                   << "";
        // The pattern does not compile, so the text stays, no notice is given and the engine's own
        // message appears by the find field.
        QTest::newRow("invalid pattern") << QByteArray("a(b") << "a(b"
                                         << "x"
                                         << "ra" << 0 << 0 << "ReplaceAll" << QByteArray("a(b") << "" << -1 << -1
                                         << "missing closing parenthesis";
        // The pattern has one group and the replacement asks for a second. The find field has no
        // problem to report here; the message by the replacement field is checked in
        // aMissingGroupIsSaidNextToTheReplacement.
        QTest::newRow("missing group") << QByteArray("ab") << "(a)b"
                                       << "\\2"
                                       << "ra" << 0 << 0 << "ReplaceAll" << QByteArray("ab") << "" << -1 << -1 << "";
        // The empty text makes replaceCases() open nothing, so the press meets a window without a
        // document.
        QTest::newRow("no document") << QByteArray() << "cat"
                                     << "dog"
                                     << "a" << 0 << 0 << "ReplaceAll" << QByteArray() << "Aucun onglet actif." << -1
                                     << -1 << "";
    }
    // Runs one row: prepare the document and selection, fill the dialog, press once, then check
    // the outcome from the bytes to the problem label.
    void replaceCases()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, find);
        QFETCH(QString, replace);
        QFETCH(QString, flags);
        QFETCH(int, selStart);
        QFETCH(int, selEnd);
        QFETCH(QString, button);
        QFETCH(QByteArray, after);
        QFETCH(QString, notice);
        QFETCH(int, afterStart);
        QFETCH(int, afterEnd);
        QFETCH(QString, problem);

        DocumentEditor *editor = text.isEmpty() ? nullptr : document(text);
        if (editor)
            select(editor, selStart, selEnd);
        // Blanks the notice so that rows expecting an empty one do not read a message left by
        // opening the document.
        window->showNotice(QString());
        fillReplace(find, replace, flags);
        // Starts the record of boxes empty, so the empty list of kinds checked at the end speaks
        // for the press alone.
        dialogs->shown.clear();
        press(button.toLatin1().constData());

        if (editor)
            QCOMPARE(editor->textBytes(), after);
        QCOMPARE(window->notice(), notice);
        // The row without a document has -1 here, which also keeps selection() from being called
        // with a null editor.
        if (afterStart >= 0)
            QCOMPARE(selection(editor), qMakePair(long(afterStart), long(afterEnd)));
        qf::editing::ReplaceDialog *dialog = replaceDialog();
        if (!problem.isEmpty())
            QVERIFY2(dialog->findProblem().contains(problem), qPrintable(dialog->findProblem()));
        else
            QCOMPARE(dialog->findProblem(), QString());
        // Faults are said next to their field, never in a box.
        QCOMPARE(dialogs->kinds(), QStringList());
        // The dialog stays open after a success as well as after a fault, so the user can go on
        // with the next replacement.
        QVERIFY(dialog->isVisible());
    }

    // Nothing is pressed here: the problem must appear and disappear as the fields change. The
    // pattern has a single group, so \2 is refused with a message naming the number 2, and \1
    // clears it.
    void aMissingGroupIsSaidNextToTheReplacement()
    {
        document("ab");
        fillReplace(QStringLiteral("(a)b"), QStringLiteral("x\\2"), QStringLiteral("r"));
        QVERIFY(replaceDialog()->replaceProblem().contains(QStringLiteral("2")));
        QVERIFY(child<QLabel>("ReplaceWithProblem")->isVisible());
        fillReplace(QStringLiteral("(a)b"), QStringLiteral("x\\1"), QStringLiteral("r"));
        QCOMPARE(replaceDialog()->replaceProblem(), QString());
        QVERIFY(!child<QLabel>("ReplaceWithProblem")->isVisible());
    }

    // Line breaks and multi-byte letters come out byte for byte, whatever the caret's place; one Undo takes
    // the whole replacement back.
    void replaceAllKeepsCrLfAndLettersAndUndoesInOneStep_data()
    {
        QTest::addColumn<bool>("caretAtEnd");
        QTest::newRow("caret at the start") << false;
        QTest::newRow("caret at the end") << true;
    }
    void replaceAllKeepsCrLfAndLettersAndUndoesInOneStep()
    {
        QFETCH(bool, caretAtEnd);
        // The editor holds the file's text without its last line break; saving writes it back.
        const QByteArray original = "Un CAFÉ\r\nDeux cafés\r\nÇa café\tœuvre";
        DocumentEditor *editor = document(original + "\r\n", QStringLiteral("crlf.txt"));
        QCOMPARE(editor->textBytes(), original);
        // Loading the file must not itself be an undo step; otherwise the undo count checked
        // further down would be off by one.
        QVERIFY(!editor->isUndoAvailable());
        editor->SendScintilla(caretAtEnd ? DocumentEditor::SCI_DOCUMENTEND : DocumentEditor::SCI_DOCUMENTSTART);
        // With no flags the search ignores case beyond ASCII too, so CAFÉ counts as a match, and
        // "cafés" gives one inside a longer word: three in all.
        fillReplace(QStringLiteral("café"), QStringLiteral("thé"), QString());
        press("ReplaceAll");
        const QByteArray replaced = "Un thé\r\nDeux thés\r\nÇa thé\tœuvre";
        QCOMPARE(editor->textBytes(), replaced);
        QCOMPARE(window->notice(), QStringLiteral("3 replaced"));

        // A second replacement on top of the first makes two undo steps. The group keeps what
        // precedes é, so "thés" becomes "[th]s".
        fillReplace(QStringLiteral("(\\w+)é"), QStringLiteral("[\\1]"), QStringLiteral("r"));
        press("ReplaceAll");
        QCOMPARE(editor->textBytes(), QByteArray("Un [th]\r\nDeux [th]s\r\nÇa [th]\tœuvre"));

        // The first undo takes back only the bracketed version and the second one the "thé"
        // version, which shows that the two replacements were not merged into one step.
        QVERIFY(run("AnnulerClick"));
        QCOMPARE(editor->textBytes(), replaced);
        QVERIFY(run("AnnulerClick"));
        QCOMPARE(editor->textBytes(), original);
        QVERIFY(!editor->isUndoAvailable());
        // Saved, the file has the editor's bytes and its line breaks.
        QVERIFY(run("RefaireClick"));
        // The fixture answers the save dialog from this queue, so the path has to be in it before
        // the command runs.
        dialogs->saveAnswers.enqueue(m_dir->filePath(QStringLiteral("crlf.txt")));
        QVERIFY(run("EnregistrerClick"));
        QCOMPARE(qf::test::readFile(m_dir->filePath(QStringLiteral("crlf.txt"))), replaced + "\r\n");
    }

    // Replace all in the background, cut into batches of a few edits, gives the same bytes as a
    // replacement in one go: whether a batch goes in as one span or edit by edit, with replacements longer
    // and shorter than their matches, groups, multi-byte letters, CR LF and a selection as scope. While it
    // runs the document takes no typing; at the end one Undo takes everything back.
    void replaceAllInTheBackground_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replace");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selEnd");

        // A line is 23 bytes: 19 characters, two of them é with a second byte, plus CR LF. The row
        // with a selection counts its offsets in these lines.
        QByteArray dense;
        for (int i = 0; i < 300; ++i)
            dense += "Un café, deux cafés\r\n";
        // Matches far apart: each goes in on its own.
        const QByteArray gap(3000, 'x');
        // Four matches with 3000 bytes between them; one is in capitals and is found because the
        // row leaves match case off.
        const QByteArray sparse = "café" + gap + "CAFÉ" + gap + "café\n" + gap + "café";
        // Selection offsets left out mean a caret at the start. The pattern and replacement are
        // read as UTF-8 because some hold accented letters.
        const auto row = [](const char *name, const QByteArray &text, const char *find, const char *replace,
                            const char *flags, int selStart = 0, int selEnd = 0) {
            QTest::newRow(name) << text << QString::fromUtf8(find) << QString::fromUtf8(replace)
                                << QString::fromLatin1(flags) << selStart << selEnd;
        };
        row("dense, longer", dense, "café", "chocolat", "");
        row("dense, shorter", dense, "café", "T", "");
        row("dense, groups", dense, "(\\w+) (\\w+)", "\\2=\\1", "r");
        row("dense, line ends", dense, "\\r\\n", "", "r");
        row("sparse", sparse, "café", "thé", "");
        row("sparse, empty", sparse, "café", "", "");
        // From the start of the third line to the end of the 180th: 178 lines with two matches
        // each, so 356 replacements, while the lines before and after must stay as they are.
        row("in a selection", dense, "café", "thé", "s", 2 * 23, 180 * 23);
        row("nothing found", dense, "zèbre", "thé", "");
    }
    // Works out the result in one go with the same search classes, runs the background version
    // through the dialog, compares the two, then walks back and forth with undo and redo.
    void replaceAllInTheBackground()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, find);
        QFETCH(QString, replace);
        QFETCH(QString, flags);
        QFETCH(int, selStart);
        QFETCH(int, selEnd);

        DocumentEditor *editor = document(text);
        // The editor drops the file's last line break, so the expectation must start from what it
        // holds: 6898 bytes for the 300 dense lines instead of the 6900 in the file.
        text = editor->textBytes();
        qf::editing::FindOptions options;
        options.regex = flags.contains(u'r');
        options.matchCase = flags.contains(u'c');
        const qf::editing::Finder finder(find, options);
        const qf::editing::TextRange scope =
            flags.contains(u's') ? qf::editing::TextRange{selStart, selEnd} : qf::editing::TextRange{0, text.size()};
        // The reference: the same search and replacement over the same scope, done directly on the
        // bytes without editor or batches.
        const qf::editing::ReplaceAllResult one =
            qf::editing::replaceAll(finder, qf::editing::Replacement(replace, finder), text, scope);
        // The result carries only the bytes of the span that changed, so the text before and after
        // it is put back around them. With no match the text itself is the expectation and the
        // span is not looked at.
        const QByteArray expected =
            one.count ? text.first(one.span.start) + one.bytes + text.sliced(one.span.end) : text;

        // Has to come before the press. It sends even these short texts to the background in small
        // batches; with the window's own settings the replacements in replaceCases() are done when
        // the click returns.
        window->searchCommands().setBackgroundReplace(0, {3, 10000, 0});
        select(editor, selStart, selEnd);
        fillReplace(find, replace, flags);
        press("ReplaceAll");
        // A guarded pointer, because the run may be deleted once it is over while the test still
        // waits for it; a null pointer then counts as finished.
        const QPointer<qf::editing::ReplaceAllRun> job = window->searchCommands().replaceAllRun();
        QVERIFY(job);
        // These checks come before the event loop has turned, so they see the state the press
        // itself leaves: the document locked, the busy cursor set and the progress still at 0%.
        QVERIFY(editor->isReadOnly());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QCOMPARE(window->notice(), QStringLiteral("Replacing… 0%"));
        // Any letter that got through would show up in the byte comparison after the run.
        QTest::keyClicks(editor, QStringLiteral("zz"));
        // Waiting this way lets the event loop run, which the batches need in order to advance.
        QTRY_VERIFY(!job || job->isDone());

        QCOMPARE(editor->textBytes(), expected);
        QCOMPARE(window->notice(), QStringLiteral("%1 replaced").arg(one.count));
        QVERIFY(!editor->isReadOnly());
        QVERIFY(!QGuiApplication::overrideCursor());
        // Modified as the component and the window see it: the window asks before closing.
        QCOMPARE(editor->isModified(), one.count > 0);
        QCOMPARE(editor->isDocumentModified(), one.count > 0);
        // The selection keeps its start and its end moves by the change in length. Each "thé" is
        // one byte shorter than "café", so 356 replacements bring the end from 4140 to 3784.
        if (flags.contains(u's'))
            QCOMPARE(selection(editor), qMakePair(long(selStart), long(selEnd + expected.size() - text.size())));
        // A run that found nothing must not leave an empty undo step behind, and there is nothing
        // to take back or redo in the rest of the test.
        if (one.count == 0) {
            QVERIFY(!editor->isUndoAvailable());
            return;
        }
        // Undo goes on from the event loop, the document read-only meanwhile, down to the text as it was;
        // Redo likewise up. The editor's own Ctrl+Z does the same.
        QVERIFY(run("AnnulerClick"));
        // Checked straight after the command, while the undo has only begun: the document is
        // locked again and still counts as modified until the last edit is taken back.
        QVERIFY(editor->isReadOnly());
        QVERIFY(editor->isDocumentModified());
        QVERIFY(editor->isModified());
        QTRY_COMPARE(editor->textBytes(), text);
        // Waited for apart from the bytes, so that the test does not depend on the lock being
        // lifted in the same turn of the event loop as the last edit.
        QTRY_VERIFY(!editor->isReadOnly());
        QVERIFY(!editor->isUndoAvailable());
        QVERIFY(!editor->isDocumentModified());
        QVERIFY(!editor->isModified());
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(run("RefaireClick"));
        QTRY_COMPARE(editor->textBytes(), expected);
        QTRY_VERIFY(!editor->isReadOnly());
        QVERIFY(!editor->isRedoAvailable());
        editor->setFocus();
        // Sent to the editor as a key instead of through the window's command, so the component's
        // own undo is seen to go back through the whole replacement too.
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(editor->textBytes(), text);
        QTRY_VERIFY(!editor->isReadOnly());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // A regular expression that the engine gives up on, in the background as at once: the text stays as it
    // was, the error box says why, and the document takes typing again.
    void aFailingBackgroundSearchChangesNothing()
    {
        // The b at the end keeps $ from matching after the run of a's, and the nested + signs can
        // split 5000 of them in so many ways that the engine stops before it has tried them all.
        const QByteArray text = QByteArray(5000, 'a') + "b";
        DocumentEditor *editor = document(text);
        window->searchCommands().setBackgroundReplace(0, {});
        fillReplace(QStringLiteral("(a+)+$"), QStringLiteral("x"), QStringLiteral("cr"));
        press("ReplaceAll");
        const QPointer<qf::editing::ReplaceAllRun> job = window->searchCommands().replaceAllRun();
        QVERIFY(job);
        QTRY_VERIFY(!job || job->isDone());
        QCOMPARE(editor->textBytes(), text);
        // The pattern compiles, so there is nothing to say next to the field beforehand; the
        // failure only appears during the search and goes to a box, unlike the faults in
        // replaceCases().
        QCOMPARE(dialogs->kinds(), QStringList{QStringLiteral("error")});
        QVERIFY(!editor->isReadOnly());
        QVERIFY(!editor->isUndoAvailable());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // A command run while a replace all goes on in the background finds it finished: Save writes the whole
    // replacement. So does a command run while its undo goes on, with the caret far into the text (where
    // the editor's edits run quietly). A window closed in the middle of a replace ends cleanly.
    void commandsFindTheBackgroundReplaceFinished()
    {
        QByteArray text;
        for (int i = 0; i < 20000; ++i)
            text += "<li>entry " + QByteArray::number(i) + "</li>\n";
        // The added line break is the one the editor drops, so it holds exactly `text` and a save
        // gives `text` plus one line break again.
        DocumentEditor *editor = document(text + "\n", QStringLiteral("list.html"));
        window->searchCommands().setBackgroundReplace(0, {2, 100, 0});
        fillReplace(QStringLiteral("entry"), QStringLiteral("record"), QString());
        press("ReplaceAll");
        // From here to the save there is no wait: the command itself has to bring the run to its
        // end before it writes, or the file would hold a mixture of both words.
        QVERIFY(window->searchCommands().replaceAllRun());
        dialogs->saveAnswers.enqueue(m_dir->filePath(QStringLiteral("list.html")));
        QVERIFY(run("EnregistrerClick"));
        QByteArray replaced = text;
        replaced.replace("entry", "record");
        QCOMPARE(qf::test::readFile(m_dir->filePath(QStringLiteral("list.html"))), replaced + "\n");
        // The count of the finished run is still shown after the save, so all the entries were
        // replaced and not just the batches that had time to run.
        QCOMPARE(window->notice(), QStringLiteral("20000 replaced"));
        QVERIFY(!editor->isReadOnly());
        QVERIFY(!QGuiApplication::overrideCursor());

        editor->SendScintilla(DocumentEditor::SCI_DOCUMENTEND);
        // With "record" in each of the 20000 lines the text is 428890 bytes long, so the caret at
        // its end is well past the 262144 asked for here.
        QVERIFY(editor->SendScintilla(DocumentEditor::SCI_GETCURRENTPOS) > 256 * 1024);
        QVERIFY(run("AnnulerClick"));
        QVERIFY(editor->isReadOnly());
        dialogs->saveAnswers.enqueue(m_dir->filePath(QStringLiteral("list.html")));
        // Saving in the middle of the undo must write the text as it was at first, again without
        // the test waiting for the undo.
        QVERIFY(run("EnregistrerClick"));
        QCOMPARE(qf::test::readFile(m_dir->filePath(QStringLiteral("list.html"))), text + "\n");
        QVERIFY(!editor->isReadOnly());
        QVERIFY(!editor->isUndoAvailable());
        QVERIFY(!QGuiApplication::overrideCursor());

        fillReplace(QStringLiteral("record"), QStringLiteral("entry"), QString());
        press("ReplaceAll");
        QTest::qWait(1);
        stop();
        // The override cursor belongs to the application and not to the window, so it would
        // outlast a closed window that had not taken it back.
        QVERIFY(!QGuiApplication::overrideCursor());
        // Gives cleanup() a running window to stop.
        QVERIFY(start());
    }

    // Newest first, each once, kept in the settings and offered again by the next window.
    void theDropDownListsKeepTheLastEntries()
    {
        // Earlier tests of this program kept their own entries: start from none.
        stop();
        // Done between stop() and start(), so the old window can no longer write its entries and
        // the new one finds none to read.
        QFile::remove(qf::desktop::defaultSettingsFile());
        QVERIFY(start());
        document("one two three");
        // The third search repeats the first word: "one" must move back to the front instead of
        // being listed twice, which leaves one, two.
        for (const char *word : {"one", "two", "one"}) {
            fillReplace(QString::fromLatin1(word), QStringLiteral("=") + QString::fromLatin1(word), QString());
            // Find next replaces nothing, yet both fields are recorded by it, the replacement
            // included.
            press("ReplaceFindNext");
        }
        const QStringList finds{QStringLiteral("one"), QStringLiteral("two")};
        const QStringList replaces{QStringLiteral("=one"), QStringLiteral("=two")};
        QCOMPARE(replaceDialog()->findHistory(), finds);
        QCOMPARE(replaceDialog()->replaceHistory(), replaces);
        // Read while the window is still open, so the entries must be stored when the button is
        // pressed and not only on closing.
        const qf::desktop::UserSettings stored;
        QCOMPARE(stored.value(qf::editing::SearchCommands::kFindHistory).toStringList(), finds);
        QCOMPARE(stored.value(qf::editing::SearchCommands::kReplaceHistory).toStringList(), replaces);

        stop();
        QVERIFY(start());
        QCOMPARE(replaceDialog()->findHistory(), finds);
        QCOMPARE(replaceDialog()->replaceHistory(), replaces);
    }

    void goToLine_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("caret");  // byte offset; -1: the caret does not move
        QTest::addColumn<QString>("caretText");
        QTest::addColumn<QString>("problem");
        // Line 3 is a tab (columns 1-4), "thé" (5-7), a space (8), "x" (9); "é" is two bytes.
        QTest::newRow("a line") << "2" << 4 << "Ln 2, Col 1"
                                << "";
        QTest::newRow("past the end") << "99" << 16 << "Ln 4, Col 1"
                                      << "";
        QTest::newRow("blanks around") << " 3 : 5 " << 9 << "Ln 3, Col 5"
                                       << "";
        // Columns count letters and not bytes: é is column 7 but takes bytes 11 and 12, so column
        // 8 is byte 13.
        QTest::newRow("after a multi-byte letter") << "3:8" << 13 << "Ln 3, Col 8"
                                                   << "";
        // Column 3 falls within the tab's width, where no caret can stand, so it goes back to the
        // tab's start at byte 8, column 1.
        QTest::newRow("inside the tab") << "3:3" << 8 << "Ln 3, Col 1"
                                        << "";
        QTest::newRow("past the line's end") << "3:99" << 15 << "Ln 3, Col 10"
                                             << "";
        QTest::newRow("letters") << "abc" << -1 << ""
                                 << "Type a line number from 1, or line:column.";
        // Numbers too high are brought back to the last line, but zero is refused like letters
        // are.
        QTest::newRow("line zero") << "0" << -1 << ""
                                   << "Type a line number from 1, or line:column.";
        QTest::newRow("bad column") << "2:x" << -1 << ""
                                    << "Type a column number from 1 after the colon.";
    }
    void goToLine()
    {
        QFETCH(QString, typed);
        QFETCH(int, caret);
        QFETCH(QString, caretText);
        QFETCH(QString, problem);
        DocumentEditor *editor = document("one\ntwo\n\tthé x\nlast");
        // The columns expected in the rows hold only for a tab four columns wide.
        QCOMPARE(editor->tabWidth(), 4);
        select(editor, 1, 1);
        QVERIFY(run("GoToLineClick"));
        auto *dialog = child<qf::editing::GoToLineDialog>("GoToLineDialog");
        QVERIFY(dialog && dialog->isVisible());
        // It opens on the caret's line.
        QCOMPARE(dialog->findChild<QLineEdit *>("GoToLineText")->text(), QStringLiteral("1"));
        dialog->findChild<QLineEdit *>("GoToLineText")->setText(typed);
        dialog->findChild<QPushButton *>("GoToLineGo")->click();
        QCOMPARE(dialog->problem(), problem);
        // The dialog closes after a jump and stays open with its message when the entry was
        // refused.
        QCOMPARE(dialog->isVisible(), !problem.isEmpty());
        QCOMPARE(selection(editor), caret < 0 ? qMakePair(1L, 1L) : qMakePair(long(caret), long(caret)));
        if (!caretText.isEmpty()) {
            // Brings the status line up to date on the spot, so its first field can be read
            // without waiting for it to follow the caret.
            window->editorStatus().refresh();
            QCOMPARE(window->editorStatus().fieldTexts().value(0), caretText);
            QTRY_COMPARE(QApplication::focusWidget(), editor);
        }
        QCOMPARE(dialogs->kinds(), QStringList());
    }

    // The hits of every open document, in tab order; choosing one brings its tab to the front with the hit
    // selected.
    void findInAllDocumentsListsAndJumps()
    {
        DocumentEditor *first = document("zebra\nno\nzebra here", QStringLiteral("a.txt"));
        // Holds no match, so it gets no row and is not counted: the summary says 2 documents
        // although three are open.
        document("none", QStringLiteral("b.txt"));
        DocumentEditor *third = document("the Zebra\n", QStringLiteral("c.txt"));
        QVERIFY(run("FindInDocumentsClick"));
        auto *panel = child<qf::editing::FindAllPanel>("FindAllPanel");
        QVERIFY(panel && panel->isVisible());
        panel->findChild<QComboBox *>("FindAllText")->setEditText(QStringLiteral("zebra"));
        panel->findChild<QPushButton *>("FindAllRun")->click();
        QTreeWidget *hits = panel->hitList();
        QStringList rows;
        for (int i = 0; i < hits->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = hits->topLevelItem(i);
            rows << item->text(0) + u'|' + item->text(1) + u'|' + item->text(2);
        }
        // Columns are the file name, the line counted from 1 and the line's text. "the Zebra" is
        // listed because match case is off unless chosen.
        QCOMPARE(rows, (QStringList{"a.txt|1|zebra", "a.txt|3|zebra here", "c.txt|1|the Zebra"}));
        QCOMPARE(panel->findChild<QLabel *>("FindAllSummary")->text(), QStringLiteral("3 found in 2 documents"));

        // Searching must not switch tabs; the document opened last is still in front until a hit
        // is chosen.
        QCOMPARE(active(), third);
        hits->setCurrentItem(hits->topLevelItem(1));
        QTest::keyClick(hits, Qt::Key_Return);
        QCOMPARE(active(), first);
        QCOMPARE(selection(first), qMakePair(9L, 14L));
        QTRY_COMPARE(QApplication::focusWidget(), first);

        hits->setCurrentItem(hits->topLevelItem(2));
        QTest::keyClick(hits, Qt::Key_Return);
        QCOMPARE(active(), third);
        QCOMPARE(selection(third), qMakePair(4L, 9L));

        // A bad pattern is said in the panel and lists nothing.
        panel->findChild<QCheckBox *>("FindAllRegex")->setChecked(true);
        panel->findChild<QComboBox *>("FindAllText")->setEditText(QStringLiteral("zeb[ra"));
        panel->findChild<QPushButton *>("FindAllRun")->click();
        QVERIFY(!panel->problem().isEmpty());
        // The hits of the earlier search must go too, so that old rows are not taken for results
        // of the refused pattern.
        QCOMPARE(hits->topLevelItemCount(), 0);
        QCOMPARE(dialogs->kinds(), QStringList{});
    }

    // Each new key reaches its command while the editor has the keyboard, and types nothing into it.
    void newShortcutsWorkFromTheEditor()
    {
        DocumentEditor *editor = document("text");
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        const struct {
            QKeySequence key;
            const char *shown;
        } keys[] = {{QKeySequence(QStringLiteral("Ctrl+Shift+H")), "ReplaceDialog"},
                    {QKeySequence(QStringLiteral("Ctrl+Alt+G")), "GoToLineDialog"},
                    {QKeySequence(QStringLiteral("Ctrl+Shift+F")), "FindAllPanel"}};
        for (const auto &k : keys) {
            // The dialog or panel opened by the previous key may hold the keyboard, so the window
            // and then the editor get it back before the next key is sent.
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            editor->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), editor);
            QTest::keySequence(editor, k.key);
            QWidget *shown = window->findChild<QWidget *>(QString::fromLatin1(k.shown));
            QVERIFY2(shown && shown->isVisible(), k.shown);
            // A key that missed its command could end up as a letter in the text.
            QCOMPARE(editor->textBytes(), QByteArray("text"));
        }
    }

    // F3 and Shift+F3 repeat whichever dialog searched last, with its options: a regular expression from
    // the replace dialog, then a plain text from the find dialog.
    void findNextRepeatsTheLastDialogsSearch()
    {
        DocumentEditor *editor = document("id=12 x id=7 x ID=345");
        fillReplace(QStringLiteral("id=[0-9]+"), QString(), QStringLiteral("cr"));
        press("ReplaceFindNext");
        QCOMPARE(selection(editor), (QPair<long, long>(0, 5)));
        // The dialog is put away and the editor focused, so F3 must work from the remembered
        // search and not from a dialog in use.
        replaceDialog()->hide();
        window->activateWindow();
        editor->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        // Match case holds: "ID=345" is not found, so the search goes round to the first match.
        const QList<QPair<long, long>> forwards = {{8, 12}, {0, 5}};
        // The first F3 moves on from 0-5 to 8-12 and the second passes over ID=345 at 15-21. It
        // goes round although the dialog's wrap box was left off, so these keys do not take that
        // option over.
        for (const auto &expected : forwards) {
            QTest::keyClick(editor, Qt::Key_F3);
            QCOMPARE(selection(editor), expected);
        }
        // Backwards from 0-5 the search goes round by the end of the text, passes over ID=345
        // again and stops at 8-12.
        QTest::keyClick(editor, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(selection(editor), (QPair<long, long>(8, 12)));

        QVERIFY(run("RechercherClick"));
        QVERIFY(dialogs->find(QStringLiteral("x")));
        // Back to the start, so the next hit is the "x" at 6-7 wherever the find dialog left the
        // caret. That it is an "x" shows that the plain search has taken the place of the regular
        // expression.
        editor->SendScintilla(DocumentEditor::SCI_GOTOPOS, 0L);
        QTest::keyClick(editor, Qt::Key_F3);
        QCOMPARE(selection(editor), (QPair<long, long>(6, 7)));
    }

    // The search dialog that was there before keeps its own way.
    void theSearchCommandStillOpensTheFindDialog()
    {
        document("abc abc");
        QVERIFY(run("RechercherClick"));
        QCOMPARE(dialogs->kinds().constLast(), QStringLiteral("find dialog"));
        // The replace dialog is made on first use, so finding none proves that the old command did
        // not open it. This test must therefore not call replaceDialog() or press(), which would
        // create one.
        QVERIFY(!window->findChild<QWidget *>(QStringLiteral("ReplaceDialog")));
    }
};

// Makes the main function with a QApplication, which the widgets need. The moc output is included
// after it because a class with Q_OBJECT declared in a .cpp file has no header from which that
// code could be built separately.
QTEST_MAIN(SearchDialogsTest)
#include "SearchDialogsTest.moc"
