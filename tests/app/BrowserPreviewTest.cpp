// Preview in the web browser, through the real window with a fake browser: which page the browser is
// handed, that it shows the editor's text, and that every temporary copy is gone again afterwards.

#include "TestFiles.h"
#include "WindowFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QTemporaryDir>
#include <QtTest>

using qf::test::readFile;
using qf::test::writeFile;

class BrowserPreviewTest : public QObject, WindowFixture {
    Q_OBJECT

    QTemporaryDir m_site;

    // The preview copies lying in a folder (hidden files named after the document).
    static QStringList copiesIn(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".preview."));
    }
    QString openPage(const char *name, const QByteArray &bytes)
    {
        const QString path = m_site.filePath(QString::fromLatin1(name));
        writeFile(path, bytes);
        window->openDocuments({path});
        return path;
    }
    void type(const QByteArray &text)
    {
        active()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        active()->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, text.size(), text.constData());
    }

private slots:
    void init() { QVERIFY(start()); }
    void cleanup() { stop(); }

    void theButtonTheMenuItemAndF12AllPreview()
    {
        const QString page = openPage("index.html", "<p>saved</p>\n");
        window->parts().buttons.value(QStringLiteral("btnApercu"))->click();
        QAction *item = window->parts().actions.value(QStringLiteral("ApercuNavigateur"));
        QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F12));
        item->trigger();
        QCOMPARE(browser->shown.size(), 2);
        // Saved and unchanged: the document's own file, and no copy anywhere.
        for (const FakeWebBrowser::Shown &shown : browser->shown)
            QCOMPARE(shown.page, QUrl::fromLocalFile(page));
        QVERIFY(copiesIn(m_site.path()).isEmpty());
        QVERIFY(window->notice().isEmpty());
    }

    void unsavedChangesAreShownFromACopyBesideTheDocumentThatGoesAgain()
    {
        const QString page = openPage("page.html", "<p>saved</p>\n");
        type("<img src=\"logo.png\">");
        QVERIFY(run("ApercuNavigateurClick"));
        QCOMPARE(browser->shown.size(), 1);
        const QString first = browser->shown[0].page.toLocalFile();
        // Beside the document, so that logo.png resolves; the editor's text, not the file's.
        QCOMPARE(QFileInfo(first).absolutePath(), m_site.path());
        QCOMPARE(browser->shown[0].bytes, QByteArray("<p>saved</p><img src=\"logo.png\">"));
        QCOMPARE(readFile(page), QByteArray("<p>saved</p>\n"));  // the user's file stays as saved
        QCOMPARE(copiesIn(m_site.path()).size(), 1);

        // Previewing again replaces the copy.
        type("!");
        QVERIFY(run("ApercuNavigateurClick"));
        const QString second = browser->shown[1].page.toLocalFile();
        QVERIFY(browser->shown[1].bytes.endsWith("\">!"));
        QVERIFY(!QFileInfo::exists(first));
        QCOMPARE(copiesIn(m_site.path()), QStringList{QFileInfo(second).fileName()});

        // Closing the document takes its copy away.
        dialogs->questionAnswers.enqueue(qf::shell::Dialogs::Button::No);
        QVERIFY(run("FermerClick"));
        QVERIFY(window->workspace().documents().isEmpty());
        QVERIFY(copiesIn(m_site.path()).isEmpty());
        QCOMPARE(readFile(page), QByteArray("<p>saved</p>\n"));
    }

    void aNeverSavedDocumentIsShownFromATemporaryFolderUntilTheWindowEnds()
    {
        QVERIFY(run("NouveauCSSClick"));
        type("p { color: red }");
        QVERIFY(run("btnApercuClick"));
        QCOMPARE(browser->shown.size(), 1);
        const QString copy = browser->shown[0].page.toLocalFile();
        QVERIFY2(copy.startsWith(QDir::tempPath()), qPrintable(copy));
        QVERIFY(copy.endsWith(QStringLiteral(".css")));
        QVERIFY(browser->shown[0].bytes.endsWith("p { color: red }"));
        const QString folder = QFileInfo(copy).absolutePath();
        stop();  // the window ends
        QVERIFY(!QFileInfo::exists(copy));
        QVERIFY2(!QFileInfo::exists(folder), "the private folder goes with it");
        QVERIFY(start());
    }

    void aFolderThatCannotBeWrittenFallsBackAndSaysSo()
    {
        const QString page = openPage("away.html", "<p>x</p>\n");
        type("<p>y</p>");
        // The folder is gone (a removed USB stick, a lost share): nothing can be written beside the page.
        QVERIFY(QFile::remove(page));
        QVERIFY(QDir(m_site.path()).removeRecursively());
        QVERIFY(run("ApercuNavigateurClick"));
        QCOMPARE(browser->shown.size(), 1);
        QVERIFY(browser->shown[0].page.toLocalFile().startsWith(QDir::tempPath()));
        QVERIFY(browser->shown[0].bytes.endsWith("<p>y</p>"));
        QVERIFY2(window->notice().contains(QStringLiteral("away.html")), qPrintable(window->notice()));
        QVERIFY2(window->notice().contains(QStringLiteral("temporary")), qPrintable(window->notice()));
        QVERIFY(QDir().mkpath(m_site.path()));
    }

    void noBrowserIsSaidInTheBottomStrip()
    {
        openPage("b.html", "<p>b</p>\n");
        browser->fails = true;
        QVERIFY(run("ApercuNavigateurClick"));
        QCOMPARE(window->notice(), QStringLiteral("no browser"));
        QVERIFY2(dialogs->shown.isEmpty(), "no box to dismiss");
    }

    void withoutADocumentNothingHappens()
    {
        QVERIFY(run("ApercuNavigateurClick"));
        QVERIFY(browser->shown.isEmpty());
        QVERIFY(dialogs->shown.isEmpty());
    }
};

QTEST_MAIN(BrowserPreviewTest)
#include "BrowserPreviewTest.moc"
