// Recovery copies of modified documents in the real window offscreen: written after typing pauses, removed
// once the document is saved or closed, offered back at the next start, written at once by Abort.

#include "FakeDialogs.h"
#include "TestFiles.h"

#include "DocumentEditor.h"
#include "ExternalChanges.h"
#include "RecoverySession.h"
#include "TForm1.h"
#include "Workspace.h"
#include "documents/core/DocumentCommandIds.h"
#include "files/Errors.h"
#include "shell/core/CommandRegistry.h"

#include <QAction>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

using Button = qf::shell::Dialogs::Button;
using qf::docs::RecoveryCopy;
using qf::editor::DocumentEditor;

namespace {
// The copies lying in one editor's folder of the store, by caption.
QMap<QString, RecoveryCopy> copiesIn(const QString &folder)
{
    // Keyed by caption, so two copies with the same caption would count as one. Tests that check
    // the size give their documents different captions.
    QMap<QString, RecoveryCopy> copies;
    const QDir dir(folder);
    // The folder is listed anew on each call, which lets the polling checks see copies come and
    // go. A file that cannot be opened or decoded is skipped rather than reported, so it shows up
    // as a missing entry.
    for (const QString &name : dir.entryList({QStringLiteral("*.qfr")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            if (const auto copy = qf::docs::decodeRecoveryCopy(file.readAll()))
                copies.insert(copy->caption, *copy);
    }
    return copies;
}
}  // namespace

// Plays several runs of the editor inside one process. Windows made by start() share the store
// under m_home; destroying one without closing it stands for a crash, and the next start() is the
// next run. Dialog answers must be queued before the action that asks for them. Copies are written
// from the event loop once typing pauses, so tests poll for them before ending a "crashed" window.
class RecoveryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    // Counts the calls to the abortProgram callback that start() installs; init() sets it back to
    // zero.
    int m_aborts = 0;

    // The order of the members matters: the form holds a raw pointer to the dialogs, and members
    // are destroyed in reverse order, so the form goes first while its dialogs still exist.
    struct Window {
        std::unique_ptr<FakeDialogs> dialogs = std::make_unique<FakeDialogs>();
        std::unique_ptr<qf::app::TForm1> form;
        // Empty when the form has no recovery session.
        QString folder() const { return form->recovery() ? form->recovery()->folder() : QString(); }
    };

    // The default argument is evaluated at each call, so it sees the environment that init() set
    // for the current test.
    Window start(const QString &store = qf::docs::defaultRecoveryFolder())
    {
        Window w;
        qf::app::WindowContext context;
        context.dataDir = QDir(QCoreApplication::applicationDirPath());
        context.dialogs = w.dialogs.get();
        context.recoveryFolder = store;
        // Replaces ending the program with a counter, so the test survives an Abort and can look
        // at the store afterwards. It captures the test object, not the local window, which is
        // moved out to the caller.
        context.abortProgram = [this] { ++m_aborts; };
        w.form = std::make_unique<qf::app::TForm1>(context);
        w.form->show();
        return w;
    }

    // A new tab, then `text` typed into it as an edit.
    DocumentEditor *type(Window &w, const QString &caption, const std::optional<QString> &path, const QByteArray &text)
    {
        qf::docs::Workspace::NewTab tab;
        tab.caption = caption;
        tab.path = path;
        // The loaded text is empty even when a path is given, so the file at that path is not what
        // the tab shows. The text added below is then a real edit on an unmodified document.
        tab.load = [] { return QByteArray(); };
        DocumentEditor *editor = w.form->workspace().openInNewTab(tab).editor;
        // SCI_ADDTEXT takes the length in bytes and leaves the caret behind the inserted text.
        editor->SendScintilla(QsciScintilla::SCI_ADDTEXT, text.size(), text.constData());
        return editor;
    }

    // Spelled out instead of asking defaultRecoveryFolder(), so a change of the default location
    // makes a test fail.
    QString storeFolder() const { return m_home->filePath(QStringLiteral("state/quillforge/recovery")); }

private slots:
    void init()
    {
        // Replacing the pointer deletes the previous test's folder with its copies, so no test is
        // offered documents left by another.
        m_home = std::make_unique<QTemporaryDir>();
        for (const char *name : {"XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
            qputenv(name, m_home->filePath(QString::fromLatin1(name).toLower()).toUtf8());
        // Overrides the value the loop just gave XDG_STATE_HOME, "xdg_state_home", with the
        // "state" folder that storeFolder() expects.
        qputenv("XDG_STATE_HOME", m_home->filePath(QStringLiteral("state")).toUtf8());
        m_aborts = 0;
    }

    void copyFollowsTypingAndGoesOnceSaved()
    {
        Window w = start();
        // Compares just the beginning of the path, because each window has a folder of its own
        // below the store.
        QCOMPARE(w.folder().left(storeFolder().size()), storeFolder());
        DocumentEditor *editor = type(w, QStringLiteral("page.html"), std::nullopt, "<p>typed</p>");
        // Not on every key: only once typing pauses.
        QVERIFY(copiesIn(w.folder()).isEmpty());
        // Polling runs the event loop, which lets the pause after typing elapse; the 10 seconds
        // are an upper limit, not a fixed wait.
        QTRY_COMPARE_WITH_TIMEOUT(copiesIn(w.folder()).size(), 1, 10000);
        const RecoveryCopy copy = copiesIn(w.folder()).value(QStringLiteral("page.html"));
        QCOMPARE(copy.text, QByteArray("<p>typed</p>"));
        // The caret sits behind the typed text: "<p>" (3), "typed" (5) and "</p>" (4) make 12.
        QCOMPARE(copy.caret, qint64(12));
        QVERIFY(!copy.path);

        const QString saved = m_home->filePath(QStringLiteral("page.html"));
        // The document has no path yet, so saving asks for one; the answer must be waiting by
        // then.
        w.dialogs->saveAnswers.enqueue(saved);
        QVERIFY(w.form->runCommand(qf::docs::command::save));
        QVERIFY(!editor->isDocumentModified());
        // Removal may come a little after the save, so this polls as well.
        QTRY_VERIFY_WITH_TIMEOUT(copiesIn(w.folder()).isEmpty(), 10000);
    }

    void closingDiscardedDocumentRemovesItsCopy()
    {
        Window w = start();
        type(w, QStringLiteral("a.css"), std::nullopt, "p {}");
        QTRY_COMPARE_WITH_TIMEOUT(copiesIn(w.folder()).size(), 1, 10000);
        w.dialogs->questionAnswers.enqueue(Button::No);  // do not save: discarded on purpose
        // Discarding through the close command must delete the copy, unlike a window that is
        // simply destroyed.
        QVERIFY(w.form->runCommand(qf::docs::command::closeActive));
        QCOMPARE(w.form->pageControl2()->count(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(copiesIn(w.folder()).isEmpty(), 10000);
    }

    void quittingAfterDiscardingLeavesNothingToOffer()
    {
        {
            Window w = start();
            type(w, QStringLiteral("a.html"), std::nullopt, "x");
            QTRY_COMPARE_WITH_TIMEOUT(copiesIn(w.folder()).size(), 1, 10000);
            w.dialogs->questionAnswers.enqueue(Button::No);
            // close() is the regular way out, where the question about saving is asked. The end of
            // the block then destroys the window, so the next one starts with no other editor
            // running.
            QVERIFY(w.form->close());
        }
        Window next = start();
        next.form->offerRecoveredDocuments();
        QVERIFY(next.dialogs->shownOf(QStringLiteral("question")).isEmpty());
    }

    void copiesComeBackAtTheNextStart_data()
    {
        // "tabs" is the number of documents open after the answer; "askedAgain" says whether
        // copies nobody reopened are still offered to a third window.
        QTest::addColumn<Button>("answer");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<bool>("askedAgain");
        QTest::newRow("yes reopens them all") << Button::Yes << 2 << false;
        QTest::newRow("no discards them") << Button::No << 0 << false;
        QTest::newRow("cancel keeps them for later") << Button::Cancel << 0 << true;
    }
    void copiesComeBackAtTheNextStart()
    {
        QFETCH(Button, answer);
        QFETCH(int, tabs);
        QFETCH(bool, askedAgain);
        const QString path = m_home->filePath(QStringLiteral("site.css"));
        // The file's content differs from the typed text, so the checks can tell a restored copy
        // from a file read again.
        qf::test::writeFile(path, "old\n");
        {
            // Destroyed without closing: as a crash or a kill leaves it.
            Window crashed = start();
            type(crashed, QStringLiteral("new.html"), std::nullopt, "<b>new</b>");
            DocumentEditor *second = type(crashed, QStringLiteral("site.css"), path, "body {}");
            // Moves the caret away from the end of "body {}", position 7, so finding 2 after the
            // restart proves it was stored. No event loop runs between typing and this move, so
            // the copy is made with the new position.
            second->SendScintilla(QsciScintilla::SCI_GOTOPOS, 2L);
            QTRY_COMPARE_WITH_TIMEOUT(copiesIn(crashed.folder()).size(), 2, 10000);
        }
        Window w = start();
        w.dialogs->questionAnswers.enqueue(answer);
        w.form->offerRecoveredDocuments();
        const auto asked = w.dialogs->shownOf(QStringLiteral("question"));
        QCOMPARE(asked.size(), 1);
        // The question lists the captions one per line, in the order the documents were opened.
        QVERIFY(asked.first().text.contains(QStringLiteral("new.html\nsite.css")));
        QCOMPARE(w.form->pageControl2()->count(), tabs);
        if (tabs) {
            const QList<qf::docs::Document *> documents = w.form->workspace().documents();
            QCOMPARE(documents[0]->caption, QStringLiteral("new.html"));
            QVERIFY(!documents[0]->path);
            QCOMPARE(documents[0]->editor->textBytes(), QByteArray("<b>new</b>"));
            QCOMPARE(documents[1]->caption, QStringLiteral("site.css"));
            QCOMPARE(documents[1]->path, std::optional(path));
            QCOMPARE(documents[1]->editor->textBytes(), QByteArray("body {}"));
            QCOMPARE(documents[1]->editor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS), 2L);
            for (qf::docs::Document *document : documents)
                QVERIFY(document->editor->isDocumentModified());
            // Kept by this editor now: a crash of this one loses them no more than the first crash did.
            QCOMPARE(copiesIn(w.folder()).size(), 2);
            // Restoring fills the editor alone; the file on disk keeps its old text until the user
            // saves.
            QCOMPARE(qf::test::readFile(path), QByteArray("old\n"));
        }
        // Destroys the form without closing it, a second crash. The dialogs object lives on in w.
        w.form.reset();
        Window next = start();
        next.dialogs->questionAnswers.enqueue(Button::No);
        next.form->offerRecoveredDocuments();
        // Restored documents were left modified by the window just destroyed: they are offered once more.
        QCOMPARE(next.dialogs->shownOf(QStringLiteral("question")).size(), askedAgain || tabs ? 1 : 0);
    }

    void recoveredDocumentKeepsItsFileFormAndShowsModified_data()
    {
        // Each row has a trait that the bytes saved at the end would betray if recovery lost it: a
        // byte-order mark, the kind of break, a mixture of breaks, or a missing final break.
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("crlf with a byte-order mark") << QByteArray("\xEF\xBB\xBF<p>a</p>\r\n<p>b</p>\r\n");
        QTest::newRow("cr") << QByteArray("a {}\rb {}\r");
        QTest::newRow("mixed, no final break") << QByteArray("a\r\nb\r\nc\nd");
    }
    void recoveredDocumentKeepsItsFileFormAndShowsModified()
    {
        QFETCH(QByteArray, file);
        const QString path = m_home->filePath(QStringLiteral("page.html"));
        qf::test::writeFile(path, file);
        // A line typed at the end, with the break the editor gives new lines.
        const auto typeLine = [](DocumentEditor *editor, const char *text) {
            editor->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
            // SCI_NEWLINE inserts the editor's current line break, so a recovered document set to
            // the wrong kind would save different bytes.
            editor->SendScintilla(QsciScintilla::SCI_NEWLINE);
            editor->SendScintilla(QsciScintilla::SCI_ADDTEXT, std::strlen(text), text);
        };
        {
            Window crashed = start();
            crashed.form->openDocuments({path});
            typeLine(crashed.form->workspace().activeEditor(), "typed");
            QTRY_COMPARE_WITH_TIMEOUT(copiesIn(crashed.folder()).size(), 1, 10000);
        }
        // What saving the same edits gives without a crash in between.
        Window reference = start();
        reference.form->openDocuments({path});
        typeLine(reference.form->workspace().activeEditor(), "typed");
        // Both lines are typed here, while the other path types "typed" before the crash and
        // "after" once recovered. The two files must still come out equal.
        typeLine(reference.form->workspace().activeEditor(), "after");
        // Saving changes the form it keeps (the file then ends with a break): taken before.
        const qf::docs::Document original = *reference.form->workspace().documents().at(0);
        const QString expected = m_home->filePath(QStringLiteral("expected.html"));
        reference.dialogs->saveAnswers.enqueue(expected);
        QVERIFY(reference.form->runCommand(qf::docs::command::save));

        Window w = start();
        w.dialogs->questionAnswers.enqueue(Button::Yes);
        w.form->offerRecoveredDocuments();
        // One tab, not two: the reference window is still running, and its document has been
        // saved.
        QCOMPARE(w.form->pageControl2()->count(), 1);
        const qf::docs::Document &recovered = *w.form->workspace().documents().at(0);
        QCOMPARE(recovered.lineBreaks, original.lineBreaks);
        QCOMPARE(recovered.byteOrderMark, original.byteOrderMark);
        QCOMPARE(recovered.validUtf8, original.validUtf8);
        // The tab and the window caption show it modified, as for any edited document.
        QVERIFY(!w.form->pageControl2()->tabIcon(0).isNull());
        QVERIFY(w.form->windowTitle() != w.form->workspace().windowCaption());

        typeLine(recovered.editor, "after");
        const QString saved = m_home->filePath(QStringLiteral("saved.html"));
        w.dialogs->saveAnswers.enqueue(saved);
        QVERIFY(w.form->runCommand(qf::docs::command::save));
        QCOMPARE(qf::test::readFile(saved), qf::test::readFile(expected));
    }

    // A page reopened in its charset comes back decoded from it: a reload decodes the file again rather
    // than showing its bytes, and saving writes UTF-8 with the declaration saying so.
    void aRecoveredDecodedPageComesBackDecoded()
    {
        // 東京 and 晴れ in Shift_JIS.
        const QByteArray head = "<meta charset=\"shift_jis\">\n<p>";
        const QString path = m_home->filePath(QStringLiteral("tokyo.html"));
        qf::test::writeFile(path, head + "\x93\x8C\x8B\x9E</p>\n");
        {
            Window crashed = start();
            crashed.form->openDocuments({path});
            crashed.form->findChild<QAction *>(QStringLiteral("ReopenAs_shift_jis"))->trigger();
            DocumentEditor *editor = crashed.form->workspace().activeEditor();
            // The editor holds UTF-8 whatever the file's charset, and the file's final break is
            // not part of its text.
            QCOMPARE(editor->textBytes(), head + "東京</p>");
            editor->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
            editor->SendScintilla(QsciScintilla::SCI_ADDTEXT, 1UL, static_cast<const char *>("!"));
            QTRY_COMPARE_WITH_TIMEOUT(copiesIn(crashed.folder()).size(), 1, 10000);
        }
        Window w = start();
        w.dialogs->questionAnswers.enqueue(Button::Yes);
        w.form->offerRecoveredDocuments();
        QCOMPARE(w.form->pageControl2()->count(), 1);
        qf::docs::Document &recovered = *w.form->workspace().documents().at(0);
        QCOMPARE(recovered.legacyCharset, QStringLiteral("shift_jis"));
        QCOMPARE(recovered.editor->textBytes(), head + "東京</p>!");

        // Another program changes the file; the user takes its text.
        qf::test::writeFile(path, head + "\x90\xB0\x82\xEA</p>\n");
        // Queued first, as check() asks whether to take the changed file. Calling check() directly
        // avoids waiting for the change to be noticed.
        w.dialogs->questionAnswers.enqueue(Button::Yes);
        w.form->externalChanges().check();
        // The reload drops the "!" typed before the crash along with the old text. The charset
        // must have survived recovery, or the Shift_JIS bytes would not decode to these
        // characters.
        QCOMPARE(recovered.editor->textBytes(), head + "晴れ</p>");
        QCOMPARE(recovered.legacyCharset, QStringLiteral("shift_jis"));

        recovered.editor->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
        recovered.editor->SendScintilla(QsciScintilla::SCI_ADDTEXT, 1UL, static_cast<const char *>("!"));
        w.dialogs->saveAnswers.enqueue(path);
        QVERIFY(w.form->runCommand(qf::docs::command::save));
        // Three things change on saving: the text is written as UTF-8, the declaration names utf-8
        // instead of shift_jis, and the final break returns after the "!".
        QCOMPARE(qf::test::readFile(path), QByteArray("<meta charset=\"utf-8\">\n<p>晴れ</p>!\n"));
    }

    void aRecoveredLoneBreakSavesAsItsBreak_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("lf") << QByteArray("\n");
        QTest::newRow("crlf") << QByteArray("\r\n");
        QTest::newRow("cr") << QByteArray("\r");
    }
    void aRecoveredLoneBreakSavesAsItsBreak()
    {
        // A letter typed and deleted again: the text is the file's one empty line, yet modified.
        QFETCH(QByteArray, file);
        const QString path = m_home->filePath(QStringLiteral("blank.html"));
        qf::test::writeFile(path, file);
        {
            Window crashed = start();
            crashed.form->openDocuments({path});
            DocumentEditor *editor = crashed.form->workspace().activeEditor();
            editor->SendScintilla(QsciScintilla::SCI_ADDTEXT, 1UL, static_cast<const char *>("x"));
            // The text is back to what was loaded, but the undo history has moved past the saved
            // state, so the document counts as modified and gets a copy.
            editor->SendScintilla(QsciScintilla::SCI_DELETEBACK);
            QVERIFY(editor->isDocumentModified());
            QTRY_COMPARE_WITH_TIMEOUT(copiesIn(crashed.folder()).size(), 1, 10000);
        }
        Window w = start();
        w.dialogs->questionAnswers.enqueue(Button::Yes);
        w.form->offerRecoveredDocuments();
        QCOMPARE(w.form->pageControl2()->count(), 1);
        const QString saved = m_home->filePath(QStringLiteral("saved.html"));
        w.dialogs->saveAnswers.enqueue(saved);
        QVERIFY(w.form->runCommand(qf::docs::command::save));
        // The copy's text alone cannot tell an empty file from one holding a single break. The
        // save must give exactly the original break, neither dropped nor doubled: "\r\n" stays two
        // bytes.
        QCOMPARE(qf::test::readFile(saved), file);
    }

    void aRunningEditorsCopiesAreNotOfferedToAnother()
    {
        Window first = start();
        type(first, QStringLiteral("mine.html"), std::nullopt, "mine");
        QTRY_COMPARE_WITH_TIMEOUT(copiesIn(first.folder()).size(), 1, 10000);
        // Both windows live in the same process, so telling a running editor's folder from an
        // abandoned one cannot rest on the process alone.
        Window second = start();
        second.form->offerRecoveredDocuments();
        QVERIFY(second.dialogs->shownOf(QStringLiteral("question")).isEmpty());
        // Looking for abandoned copies must leave the running editor's own copy in place.
        QCOMPARE(copiesIn(first.folder()).size(), 1);
        QVERIFY(first.folder() != second.folder());
    }

    void abortCopiesEveryModifiedDocumentFirst()
    {
        Window w = start();
        type(w, QStringLiteral("one.html"), std::nullopt, "1");
        type(w, QStringLiteral("two.html"), std::nullopt, "2");
        // Abort comes before typing paused: nothing was copied yet.
        QVERIFY(copiesIn(w.folder()).isEmpty());
        // guard() turns the thrown CommandError into an error dialog, and the queued answer picks
        // Abort in it.
        w.dialogs->errorAnswers.enqueue(Button::Abort);
        w.form->commands().guard([] { throw qf::files::CommandError(QStringLiteral("No space left on device")); });
        QCOMPARE(m_aborts, 1);
        // Read once without polling: the copies must exist by the time guard() returns, since a
        // real abort would leave no event loop to write them later.
        const auto copies = copiesIn(w.folder());
        QCOMPARE(copies.size(), 2);
        QCOMPARE(copies.value(QStringLiteral("two.html")).text, QByteArray("2"));
    }

    void anUnusableStoreLeavesTheEditorRunning()
    {
        // A path below a regular file can never become a folder, whatever rights the user running
        // the test has.
        const QString blocker = m_home->filePath(QStringLiteral("file"));
        qf::test::writeFile(blocker, "not a folder");
        Window w = start(blocker + QStringLiteral("/recovery"));
        // The trouble is told through the window's notice, which names the path, and the window
        // still starts.
        QVERIFY(w.form->notice().contains(blocker));
        type(w, QStringLiteral("a.html"), std::nullopt, "still typing");
        w.dialogs->errorAnswers.enqueue(Button::Abort);
        w.form->commands().guard([] { throw qf::files::CommandError(QStringLiteral("x")); });
        // Abort must get through to the callback even though no copy can be written.
        QCOMPARE(m_aborts, 1);
    }
};

// Supplies main() with the application object the windows need, then runs the private slots as
// tests.
QTEST_MAIN(RecoveryTest)
#include "RecoveryTest.moc"
