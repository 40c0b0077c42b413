// What the window keeps between runs, driven through the real window: its settings (and a damaged
// settings file), the recent files of the File menu, and the session reopened at the next start.

#include "TestFiles.h"
#include "WindowFixture.h"
#include "desktop/core/UserSettings.h"
#include "desktop/ui/DesktopState.h"

#include "shell/ui/QtDialogs.h"

#include <QAction>
#include <QColorDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using qf::test::writeFile;

// Checks what outlives a run by ending the window and starting another within one test. init()
// clears the stored configuration and state and starts a window, the test changes something,
// restart() closes that window and starts a new one, and the test looks at what came back.
// Reopening the session is a separate step: it happens in startUp(), which takes the files named
// at the start, so the session tests call it after restart(). The folder for test documents is
// shared by all cases, while settings and state are cleared before each.
class DesktopWindowTest : public QObject, WindowFixture {
    Q_OBJECT

    QTemporaryDir m_files;

    // Writes the file anew on each call, so a name already used by an earlier case, such as
    // kept.html, starts with known content again.
    QString file(const char *name, const QByteArray &bytes = "<p>text</p>\n")
    {
        const QString path = m_files.filePath(QString::fromLatin1(name));
        writeFile(path, bytes);
        return path;
    }
    // Closes the window as the user does (which saves what is kept) and starts a fresh one.
    bool restart()
    {
        // close() has to come before stop(), since closing is what saves. Pointers taken from the
        // window before this call, such as its actions, must be fetched again afterwards.
        window->close();
        stop();
        return start();
    }
    QList<QAction *> recentItems() const
    {
        QMenu *menu = window->desktop().recentMenu();
        // The menu is never opened on screen here, so the signal is sent by hand to let it bring
        // its entries up to date before they are read.
        emit menu->aboutToShow();
        QList<QAction *> items;
        // The entry that clears the list has a name starting with RecentFile too, so it has to be
        // left out explicitly.
        for (QAction *action : menu->actions())
            if (action->objectName().startsWith(QLatin1String("RecentFile")) &&
                action->objectName() != u"RecentFilesClear")
                items << action;
        return items;
    }

private slots:
    void init()
    {
        // Every case starts as a first run.
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/quillforge")).removeRecursively();
        // Both folders must be gone before start(), or the new window would load what the previous
        // case left. The removal is recursive, so the two XDG variables have to point to the
        // tests' own folders by this time.
        QDir(qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/quillforge")).removeRecursively();
        QVERIFY(start());
    }
    void cleanup() { stop(); }

    void aDamagedSettingsFileStillStartsAndSaysSo()
    {
        // init() has already started a window; it is ended first so that the next one reads the
        // file prepared here.
        stop();
        const QString conf = qf::desktop::defaultSettingsFile();
        // The explicit length keeps the zero bytes: 14 bytes of text and 4 zeros make 18. Without
        // it the array would end at the first zero and the file would look intact.
        writeFile(conf, QByteArray("[view]\nzoom=4\n\0\0\0\0", 18));
        QVERIFY(start());
        QVERIFY2(window->notice().contains(QStringLiteral("damaged")), qPrintable(window->notice()));
        QVERIFY(QFileInfo::exists(conf + QStringLiteral(".damaged")));
    }

    void aSettingsFileThatCannotBeWrittenStillStartsAndSaysSo()
    {
        stop();
        // A file where the settings folder should be.
        const QString folder = QFileInfo(qf::desktop::defaultSettingsFile()).absolutePath();
        QDir(folder).removeRecursively();
        writeFile(folder, "not a folder");
        // The outcome is stored and the blocking file removed before anything is verified. A
        // failing QVERIFY leaves the function at once and would otherwise leave the file in place
        // for the cases that follow.
        const bool started = start();
        const QString notice = window->notice();
        QFile::remove(folder);
        QVERIFY(started);
        QVERIFY2(notice.contains(QStringLiteral("cannot be written")), qPrintable(notice));
    }

    void theDialogsFolderAndCustomColoursSurviveARestart()
    {
        QCOMPARE(dialogs->remembered.lastFolder, QString());
        QVERIFY(dialogs->remembered.customColours.isEmpty());
        const QList<QColor> colours{QColor(0x12, 0x34, 0x56), QColor(Qt::white), QColor(0xAB, 0xCD, 0xEF)};
        dialogs->remembered = {m_files.path(), colours};
        QVERIFY(restart());
        QCOMPARE(dialogs->remembered.lastFolder, m_files.path());
        QCOMPARE(dialogs->remembered.customColours, colours);

        // The colour picker itself behaves as before: it opens on black with the colours it was handed.
        QVERIFY(run("NouveauHTMLClick"));
        QVERIFY(run("btnColorClick"));
        // If no picker was shown, value(0) gives a default entry instead of reading past the end,
        // and the comparison with black then fails.
        QCOMPARE(dialogs->shownOf(QStringLiteral("color")).value(0).initialColour, QColor(Qt::black));
    }

    void theRealDialogsGiveBackWhatTheyAreHanded()
    {
        qf::shell::QtDialogs real(window, QStringLiteral("Quillforge"));
        QCOMPARE(real.memory().lastFolder, QString());
        QVERIFY2(real.memory().customColours.isEmpty(), "slots the user never saw are not remembered");
        QList<QColor> colours;
        // Every slot gets a different colour, so mixed-up slots would be noticed; slot 3, checked
        // below, is (30, 225, 7).
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            colours << QColor::fromRgb(i * 10, 255 - i * 10, 7);
        real.restoreMemory({m_files.path(), colours});
        QCOMPARE(real.memory().lastFolder, m_files.path());
        QCOMPARE(real.memory().customColours, colours);
        // QColorDialog keeps its custom colours for the whole process, so restoring has to reach
        // that shared store and not just the object's own copy.
        QCOMPARE(QColorDialog::customColor(3), colours[3]);

        // A folder that vanished since is not where the next dialog opens.
        qf::shell::QtDialogs again(window, QStringLiteral("Quillforge"));
        again.restoreMemory({m_files.filePath(QStringLiteral("gone")), {}});
        QCOMPARE(again.memory().lastFolder, QString());
    }

    void theSessionSwitchIsCheckedByDefaultAndRemembered()
    {
        QAction *item = window->parts().actions.value(QStringLiteral("RouvrirSession"));
        QVERIFY(item->isCheckable());
        QVERIFY(item->isChecked());
        const QString a = file("kept.html");
        window->openDocuments({a});
        item->trigger();
        QVERIFY(!item->isChecked());
        QVERIFY(!window->desktop().restoresSession());
        QVERIFY(restart());
        window->startUp({});
        QVERIFY2(window->workspace().documents().isEmpty(), "switched off: nothing reopens");
        // The earlier action belonged to the window that restart() ended, so it is looked up again
        // in the new one.
        item = window->parts().actions.value(QStringLiteral("RouvrirSession"));
        QVERIFY(!item->isChecked());

        // Through the command as well as the menu, and back on.
        QVERIFY(run("RouvrirSessionClick"));
        QVERIFY(item->isChecked());
        window->openDocuments({a});
        QVERIFY(restart());
        window->startUp({});
        QCOMPARE(window->workspace().documents().size(), 1);
    }

    void theWindowsPlaceSurvivesARestart()
    {
        window->showNormal();
        window->resize(640, 480);
        QVERIFY(restart());
        // The call returns false here although the size does come back, so its result doesn't tell
        // whether a place was restored.
        QVERIFY(!window->desktop().restoreWindow());
        QCOMPARE(window->size(), QSize(640, 480));
    }

    void recentFilesNewestFirstMissingOnesGreyed()
    {
        const QString a = file("a.html"), b = file("b.css");
        // a is opened before b, so b is the newer one and must come first.
        window->openDocuments({a, b});
        QList<QAction *> items = recentItems();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0]->data().toString(), b);
        QCOMPARE(items[1]->data().toString(), a);

        // Deleted between the two runs. The entry stays in the list at its place and is only
        // disabled.
        QFile::remove(a);
        QVERIFY(restart());
        items = recentItems();
        QCOMPARE(items.size(), 2);
        QVERIFY(items[0]->isEnabled());
        QVERIFY2(!items[1]->isEnabled(), "a vanished file is shown greyed");

        // Choosing an entry opens it.
        items[0]->trigger();
        QVERIFY(window->workspace().activeDocument());
        QCOMPARE(*window->workspace().activeDocument()->path, b);

        window->desktop().recentMenu()->findChild<QAction *>(QStringLiteral("RecentFilesClear"))->trigger();
        QVERIFY(recentItems().isEmpty());
    }

    void aSavedFileBecomesRecent()
    {
        QVERIFY(run("NouveauHTMLClick"));
        const QString saved = m_files.filePath(QStringLiteral("saved.html"));
        // Queued beforehand as the fake dialog's answer, because saving a document that has no
        // path yet asks for one.
        dialogs->saveAnswers.enqueue(saved);
        QVERIFY(run("EnregistrerClick"));
        QCOMPARE(window->desktop().recentFiles().paths().value(0), saved);
    }

    void theSessionReopensWithCaretsAndTheActiveTab()
    {
        const QString a = file("one.html", "0123456789\nabcdefghij\n"), b = file("two.css", "p { }\n");
        window->openDocuments({a, b});
        QVERIFY(run("NouveauHTMLClick"));  // never saved: not part of the session
        // The first line takes 11 bytes with its line feed, so position 14 is on the second line,
        // three characters in, before the d.
        window->workspace().documents()[0]->editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 14);
        // The caret is set in the first document and its tab is chosen last, so a restored session
        // that simply activates the last file opened would fail.
        window->pageControl2()->setCurrentIndex(0);
        QVERIFY(restart());
        window->startUp({});
        const QList<qf::docs::Document *> documents = window->workspace().documents();
        QCOMPARE(documents.size(), 2);
        QCOMPARE(*documents[0]->path, a);
        QCOMPARE(*documents[1]->path, b);
        QCOMPARE(window->workspace().activeDocument(), documents[0]);
        QCOMPARE(documents[0]->editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 14);
    }

    void aVanishedFileIsSkippedAndNamed()
    {
        const QString a = file("kept.html"), b = file("gone.html");
        window->openDocuments({a, b});
        QVERIFY(restart());
        // Removed after the new window has started but before startUp(), which is the step that
        // opens the session's files and has to cope with the gap.
        QFile::remove(b);
        window->startUp({});
        QCOMPARE(window->workspace().documents().size(), 1);
        QCOMPARE(*window->workspace().activeDocument()->path, a);
        QVERIFY2(window->notice().contains(QStringLiteral("gone.html")), qPrintable(window->notice()));
    }

    void filesNamedAtStartComeInsteadOfTheSession()
    {
        const QString a = file("session.html"), named = file("named.html");
        window->openDocuments({a});
        QVERIFY(restart());
        window->startUp({named});
        // A single document shows that the named file replaces the saved session and isn't added
        // to it.
        QCOMPARE(window->workspace().documents().size(), 1);
        QCOMPARE(*window->workspace().activeDocument()->path, named);
    }
};

QTEST_MAIN(DesktopWindowTest)
#include "DesktopWindowTest.moc"
