// The welcome view of the empty window, driven through its own buttons: it starts a document or opens one
// with one click, lists the recent files, steps aside when a document opens and comes back when the last
// one closes.

#include "WelcomeView.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "desktop/ui/DesktopState.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using qf::test::writeFile;

// Every case gets a new window from the fixture and works on it through the view's named buttons,
// while answers for the file dialogs are queued in advance. The directory of test files is shared
// by all cases, but the stored settings are wiped before each start.
class WelcomeViewTest : public QObject, WindowFixture {
    Q_OBJECT

    QTemporaryDir m_files;

    QWidget *view() const { return &window->welcome(); }
    // Searches again on each call and returns null when there is no such button, which the cases
    // use to check that a recent file is not listed.
    QPushButton *button(const QString &name) const { return view()->findChild<QPushButton *>(name); }
    bool showing() const { return view()->isVisible(); }
    QString file(const char *name)
    {
        const QString path = m_files.filePath(QString::fromLatin1(name));
        writeFile(path, "<p>x</p>\n");
        return path;
    }

private slots:
    void init()
    {
        // Has to come before start(), so that the new window finds no recent files kept by an
        // earlier case.
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/quillforge")).removeRecursively();
        QVERIFY(start());
    }
    void cleanup() { stop(); }

    void eachStartButtonOpensItsDocumentAndTheViewStepsAside_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("new HTML") << "WelcomeNewHtml"
                                  << ".html";
        QTest::newRow("new CSS") << "WelcomeNewCss"
                                 << ".css";
    }
    void eachStartButtonOpensItsDocumentAndTheViewStepsAside()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QVERIFY(showing());
        QVERIFY(button(name)->isVisible());
        // The view must fill the document area exactly, starting at its top left corner.
        QCOMPARE(view()->geometry(), window->pageControl2()->rect());
        QTest::mouseClick(button(name), Qt::LeftButton);
        QCOMPARE(window->workspace().documents().size(), 1);
        // Only the ending is checked, so the rest of a new document's name may change freely.
        QVERIFY2(window->workspace().activeDocument()->caption.endsWith(extension),
                 qPrintable(window->workspace().activeDocument()->caption));
        QVERIFY(!showing());
        // The keyboard goes straight to the new editor, so the user can type without clicking
        // first.
        QCOMPARE(QApplication::focusWidget(), active());

        // The last document closes: the welcome is back.
        QVERIFY(run("FermerClick"));
        QVERIFY(window->workspace().documents().isEmpty());
        QVERIFY(showing());
    }

    void openAsksForAFileAndOpensIt()
    {
        const QString page = file("chosen.html");
        // Queued before the click, because mouseClick() returns only after the button's handler
        // has run and asked for the file.
        dialogs->openAnswers.enqueue(page);
        QTest::mouseClick(button(QStringLiteral("WelcomeOpen")), Qt::LeftButton);
        // Exactly one dialog was shown: no question or error came with it.
        QCOMPARE(dialogs->kinds(), QStringList{"open"});
        QCOMPARE(*window->workspace().activeDocument()->path, page);
        QVERIFY(!showing());

        // A cancelled dialog leaves the welcome where it is.
        QVERIFY(run("FermerClick"));
        // The only queued answer was used up above, so this time the dialog returns no file.
        QTest::mouseClick(button(QStringLiteral("WelcomeOpen")), Qt::LeftButton);
        QVERIFY(window->workspace().documents().isEmpty());
        QVERIFY(showing());
    }

    void recentFilesAreListedNewestFirstAndOpenWithOneClick()
    {
        QVERIFY(button(QStringLiteral("WelcomeRecent1")) == nullptr);
        QVERIFY(view()->findChild<QWidget *>(QStringLiteral("WelcomeNoRecent"))->isVisible());
        // The ampersand in the second name is there to test how button captions treat it.
        const QString a = file("a.html"), b = file("b&c.css"), gone = file("gone.html");
        // Opened in the order gone, a, b, so newest first gives b, a, gone. The first file is
        // deleted only afterwards, so that it gets into the list and then vanishes.
        window->openDocuments({gone, a, b});
        QFile::remove(gone);
        QVERIFY(run("FermerAllClick"));
        QVERIFY(showing());
        // Replaced buttons live on until their deferred deletion is delivered. Without this, a
        // search could return an old button that has the same name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QPushButton *first = button(QStringLiteral("WelcomeRecent1"));
        QPushButton *second = button(QStringLiteral("WelcomeRecent2"));
        QPushButton *third = button(QStringLiteral("WelcomeRecent3"));
        QVERIFY(first && second && third);
        // A single ampersand in a button's text would mark an access key and disappear, so
        // "b&c.css" has to be written "b&&c.css". The tooltip carries the plain path.
        QVERIFY(first->text().startsWith(QStringLiteral("b&&c.css")));
        QCOMPARE(first->toolTip(), b);
        QCOMPARE(second->toolTip(), a);
        QVERIFY2(!third->isEnabled(), "a vanished file is shown greyed");
        QVERIFY(!view()->findChild<QWidget *>(QStringLiteral("WelcomeNoRecent")));

        QTest::mouseClick(second, Qt::LeftButton);
        QCOMPARE(*window->workspace().activeDocument()->path, a);
        QVERIFY(!showing());
        // Opening it made it the newest: the list follows.
        QVERIFY(run("FermerClick"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The order was b, a; opening a moved it to the front without listing it twice, so b is
        // now second.
        QCOMPARE(button(QStringLiteral("WelcomeRecent1"))->toolTip(), a);
        QCOMPARE(button(QStringLiteral("WelcomeRecent2"))->toolTip(), b);

        // Clearing the list from the File menu empties it here too.
        window->desktop().clearRecentFiles();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(button(QStringLiteral("WelcomeRecent1")) == nullptr);
    }

    void itFollowsTheDocumentAreasSize()
    {
        // Leaves any maximized state first, so that the size set next takes effect.
        window->showNormal();
        window->resize(900, 700);
        // Retries for a while, since the new size may reach the view only after further events are
        // handled.
        QTRY_COMPARE(view()->geometry(), window->pageControl2()->rect());
    }
};

QTEST_MAIN(WelcomeViewTest)
#include "WelcomeViewTest.moc"
