// Files changed or deleted by another program while their documents are open, in the real window offscreen.

#include "ExternalChanges.h"
#include "TestFiles.h"
#include "WindowFixture.h"

#include "documents/core/DocumentCommandIds.h"

#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

using Button = qf::shell::Dialogs::Button;
using qf::test::readFile;
using qf::test::writeFile;

// Opens files in the window, alters them on disk as another program would, and checks the
// reaction: a reload, a question, a marked tab or nothing. Most tests call check() themselves
// right after the alteration, so they don't have to wait for the file watch; one test leaves it to
// the watch. A save looks at the file too, and may ask before it writes. Answers to questions and
// save dialogs must be queued before the check or command that needs them. Each test has a new
// temporary directory, which the state and configuration paths point into before the window
// starts.
class ExternalChangesTest : public QObject, WindowFixture {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Writes the file, opens it through the open command with the path as the queued dialog
    // answer, and returns the document then in front. The reference is usable while that document
    // stays open.
    qf::docs::Document &open(const QString &name, const QByteArray &bytes)
    {
        writeFile(path(name), bytes);
        dialogs->openAnswers.enqueue(path(name));
        run(qf::docs::command::open.name());
        return *window->workspace().activeDocument();
    }
    QString tabText() const { return window->pageControl2()->tabText(window->pageControl2()->currentIndex()); }

private slots:
    void init()
    {
        // Assigning the new directory deletes the one of the previous test. The two variables must
        // be set before start(), so that a window reading them finds paths inside this directory
        // and not the user's own.
        m_dir = std::make_unique<QTemporaryDir>();
        for (const char *name : {"XDG_STATE_HOME", "XDG_CONFIG_HOME"})
            qputenv(name, m_dir->filePath(QString::fromLatin1(name)).toUtf8());
        QVERIFY(start());
    }
    // The window is stopped while the directory still exists, as that is replaced in the next
    // init().
    void cleanup() { stop(); }

    void anUnmodifiedDocumentFollowsItsFile()
    {
        qf::docs::Document &document = open(QStringLiteral("a.html"), "one\ntwo\nthree\n");
        // The caret is put at a known place to show that the reload keeps its line and column,
        // though the text around it changes.
        document.editor->setCaretLineColumn(2, 3);
        // Changes three things at once: the line breaks, the second line and the number of lines.
        writeFile(path(QStringLiteral("a.html")), "one\r\nTWO!\r\nthree\r\nfour\r\n");
        window->externalChanges().check();
        // The editor's text leaves out the last line break of the file. The save below must put it
        // back, and as CR LF.
        QCOMPARE(document.editor->textBytes(), QByteArray("one\r\nTWO!\r\nthree\r\nfour"));
        QVERIFY(!document.editor->isDocumentModified());
        QCOMPARE(document.editor->caretLine(), 2);
        QCOMPARE(document.editor->caretColumn(), 3);
        QVERIFY(window->notice().contains(QStringLiteral("a.html")));
        QVERIFY(dialogs->shownOf(QStringLiteral("question")).isEmpty());
        // Saved back the way the file is now written.
        dialogs->saveAnswers.enqueue(path(QStringLiteral("a.html")));
        run(qf::docs::command::save.name());
        QCOMPARE(readFile(path(QStringLiteral("a.html"))), QByteArray("one\r\nTWO!\r\nthree\r\nfour\r\n"));
    }

    void theWatchNoticesAChangeWithoutBeingAsked()
    {
        qf::docs::Document &document = open(QStringLiteral("w.css"), "p {}\n");
        writeFile(path(QStringLiteral("w.css")), "p { color: red }\n");
        // Nothing calls check() here, so the new text can arrive through the watch alone, within
        // five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(document.editor->textBytes(), QByteArray("p { color: red }"), 5000);
    }

    void aModifiedDocumentAsks_data()
    {
        QTest::addColumn<Button>("answer");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("yes reloads") << Button::Yes << QByteArray("theirs");
        QTest::newRow("no keeps mine") << Button::No << QByteArray("mine: base");
        // Cancel has to act like No: the user's own text stays and is still modified.
        QTest::newRow("cancel keeps mine") << Button::Cancel << QByteArray("mine: base");
    }
    void aModifiedDocumentAsks()
    {
        QFETCH(Button, answer);
        QFETCH(QByteArray, text);
        qf::docs::Document &document = open(QStringLiteral("b.html"), "base\n");
        document.editor->SendScintilla(QsciScintilla::SCI_INSERTTEXT, 0UL, static_cast<const char *>("mine: "));
        writeFile(path(QStringLiteral("b.html")), "theirs\n");
        dialogs->questionAnswers.enqueue(answer);
        window->externalChanges().check();
        QCOMPARE(dialogs->shownOf(QStringLiteral("question")).size(), 1);
        QVERIFY(dialogs->lastText().contains(QStringLiteral("b.html")));
        QCOMPARE(document.editor->textBytes(), text);
        // After a reload the text equals the file, so the document is no longer modified. With the
        // other answers it still differs from the file.
        QCOMPARE(document.editor->isDocumentModified(), answer != Button::Yes);
        // Asked once for one change of the file, not at every check.
        window->externalChanges().check();
        // One answer was queued and has been used. The count staying at 1 shows that the refusal
        // is remembered for this state of the file.
        QCOMPARE(dialogs->shownOf(QStringLiteral("question")).size(), 1);
    }

    void saveOverAFileChangedSinceReadAsks_data()
    {
        QTest::addColumn<Button>("answer");
        QTest::addColumn<QByteArray>("onDisk");
        QTest::newRow("yes overwrites") << Button::Yes << QByteArray("mine: base\n");
        QTest::newRow("no keeps theirs") << Button::No << QByteArray("theirs, longer\n");
    }
    // No check() runs between the change and the save, so the save itself has to notice the other
    // program's bytes.
    void saveOverAFileChangedSinceReadAsks()
    {
        QFETCH(Button, answer);
        QFETCH(QByteArray, onDisk);
        qf::docs::Document &document = open(QStringLiteral("c.html"), "base\n");
        document.editor->SendScintilla(QsciScintilla::SCI_INSERTTEXT, 0UL, static_cast<const char *>("mine: "));
        writeFile(path(QStringLiteral("c.html")), "theirs, longer\n");
        dialogs->saveAnswers.enqueue(path(QStringLiteral("c.html")));
        dialogs->questionAnswers.enqueue(answer);
        run(qf::docs::command::save.name());
        // The order matters: the question comes after the save dialog, once the target path is
        // known.
        QCOMPARE(dialogs->kinds(),
                 (QStringList{QStringLiteral("open"), QStringLiteral("save"), QStringLiteral("question")}));
        QCOMPARE(readFile(path(QStringLiteral("c.html"))), onDisk);
        // Refusing to overwrite leaves their file as it is and the user's text unsaved, so the
        // document has to stay modified.
        QCOMPARE(document.editor->isDocumentModified(), answer != Button::Yes);
    }

    void saveOverAnUnchangedFileDoesNotAsk()
    {
        qf::docs::Document &document = open(QStringLiteral("d.html"), "base\n");
        document.editor->SendScintilla(QsciScintilla::SCI_INSERTTEXT, 0UL, static_cast<const char *>("x"));
        dialogs->saveAnswers.enqueue(path(QStringLiteral("d.html")));
        run(qf::docs::command::save.name());
        QCOMPARE(readFile(path(QStringLiteral("d.html"))), QByteArray("xbase\n"));
        QVERIFY(dialogs->shownOf(QStringLiteral("question")).isEmpty());
    }

    void onlyOtherBytesCountAsAChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("changed");
        QTest::newRow("touched") << "touch" << false;
        QTest::newRow("mode changed") << "chmod" << false;
        QTest::newRow("same bytes renamed over it") << "replace-same" << false;
        // In this row and the next, neither size nor modification time gives the change away; the
        // bytes have to be compared.
        QTest::newRow("rewritten, same size and time") << "rewrite" << true;
        QTest::newRow("renamed over, same size and time") << "replace" << true;
    }
    void onlyOtherBytesCountAsAChange()
    {
        QFETCH(QString, change);
        QFETCH(bool, changed);
        // Both texts are 12 bytes long and differ in letter case alone, so the size can't tell
        // them apart.
        const QByteArray base = "<p>base</p>\n", theirs = "<p>BASE</p>\n";
        // The other program's work, with the file's modification time set back as `touch -d` does.
        auto apply = [&](const QString &name) {
            const QByteArray native = QFile::encodeName(path(name));
            struct stat before {};
            QCOMPARE(::stat(native.constData(), &before), 0);
            if (change == "touch") {
                // A null pointer for the times sets both to now, giving a newer file with the same
                // bytes.
                QCOMPARE(::utimensat(AT_FDCWD, native.constData(), nullptr, 0), 0);
                return;
            }
            if (change == "chmod") {
                QCOMPARE(::chmod(native.constData(), 0600), 0);
                return;
            }
            if (change == "rewrite") {
                writeFile(path(name), theirs);
            } else {
                // The new file is written beside the old one and renamed over it, so the path
                // leads to a different file, where "rewrite" keeps the same file and changes its
                // contents.
                writeFile(path(name) + ".new", change == "replace" ? theirs : base);
                QCOMPARE(::rename(QFile::encodeName(path(name) + ".new").constData(), native.constData()), 0);
            }
            // With the same bytes the new modification time is left in place, so this row shows
            // that a newer time and another file don't count as a change by themselves.
            if (change != "replace-same") {
                // The system call expects the access time first and the modification time second.
                const timespec times[2] = {before.st_atim, before.st_mtim};
                QCOMPARE(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
            }
        };

        // An unmodified document follows other bytes, and nothing else.
        qf::docs::Document &unmodified = open(QStringLiteral("u.html"), base);
        apply(QStringLiteral("u.html"));
        window->externalChanges().check();
        // Trimmed because the editor's text lacks the final line break.
        QCOMPARE(unmodified.editor->textBytes(), (changed ? theirs : base).trimmed());
        QCOMPARE(window->notice().contains(QStringLiteral("u.html")), changed);
        // A modified one is asked about other bytes only: by the window's check, and when saved over them.
        qf::docs::Document &modified = open(QStringLiteral("m.html"), base);
        modified.editor->SendScintilla(QsciScintilla::SCI_INSERTTEXT, 0UL, static_cast<const char *>("mine"));
        apply(QStringLiteral("m.html"));
        // Two answers, one for the check and one for the save. In rows without a real change both
        // stay unused.
        dialogs->questionAnswers.enqueue(Button::No);
        dialogs->questionAnswers.enqueue(Button::No);
        window->externalChanges().check();
        QCOMPARE(dialogs->shownOf(QStringLiteral("question")).size(), changed ? 1 : 0);
        dialogs->saveAnswers.enqueue(path(QStringLiteral("m.html")));
        run(qf::docs::command::save.name());
        // The count runs over the whole test, so the second question belongs to the save: a No
        // given to the check doesn't permit overwriting later.
        QCOMPARE(dialogs->shownOf(QStringLiteral("question")).size(), changed ? 2 : 0);
        // Refused, the save leaves their bytes on disk. Without a change it writes straight away,
        // and the file holds "mine" before the base text.
        QCOMPARE(readFile(path(QStringLiteral("m.html"))), changed ? theirs : "mine" + base);
    }

    void aDeletedFileMarksItsTabAndSaveWritesItBack()
    {
        qf::docs::Document &document = open(QStringLiteral("e.html"), "kept\n");
        QVERIFY(QFile::remove(path(QStringLiteral("e.html"))));
        window->externalChanges().check();
        QCOMPARE(tabText(), QStringLiteral("e.html (supprimé)"));
        QVERIFY(window->notice().contains(QStringLiteral("e.html")));
        // The text must outlive its file, since the editor now holds the remaining copy that the
        // save writes back.
        QCOMPARE(document.editor->textBytes(), QByteArray("kept"));
        dialogs->saveAnswers.enqueue(path(QStringLiteral("e.html")));
        run(qf::docs::command::save.name());
        QCOMPARE(readFile(path(QStringLiteral("e.html"))), QByteArray("kept\n"));
        // Once the file exists again, a further check must leave the caption without its suffix.
        window->externalChanges().check();
        QCOMPARE(tabText(), QStringLiteral("e.html"));
    }
};

QTEST_MAIN(ExternalChangesTest)
#include "ExternalChangesTest.moc"
