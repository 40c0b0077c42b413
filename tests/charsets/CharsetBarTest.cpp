// The bar an opened page gets when its charset is news: what it says for each kind of page, its reopen and
// keep buttons on a page that is not UTF-8, and the declaration fix on a UTF-8 page, undone in one step.

#include "charsets/ui/CharsetBar.h"

#include "Document.h"
#include "DocumentEditor.h"
#include "FakeDialogs.h"
#include "FileCommands.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "WorkspaceFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using qf::docs::Document;

class CharsetBarTest : public QObject, WorkspaceFixture {
    Q_OBJECT

    std::unique_ptr<qf::docs::FileCommands> files;
    QStringList notices;

    QString page(const QByteArray &bytes, const QString &name = QStringLiteral("page.html"))
    {
        return writePage(name, bytes);
    }
    static QWidget *barOf(const Document &document)
    {
        return document.sheet->findChild<QWidget *>(QStringLiteral("CharsetBar"), Qt::FindDirectChildrenOnly);
    }
    static QString textOf(const Document &document)
    {
        return QString::fromUtf8(document.editor->textView().toByteArray());
    }
    static void click(QWidget *bar, const char *button)
    {
        auto *b = bar->findChild<QPushButton *>(QLatin1String(button));
        QVERIFY2(b, button);
        b->click();
    }

private slots:
    void init()
    {
        QVERIFY(startWorkspace());
        notices.clear();
        files = std::make_unique<qf::docs::FileCommands>(*registry, *workspace, *dialogs,
                                                         [this](const QString &text) { notices << text; });
        files->setOpenedHook([](Document &document) { qf::charsets::offerCharsetBar(document); });
    }
    void cleanup()
    {
        files.reset();
        stopWorkspace();
    }

    void saysWhatThePageIs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");  // empty: no bar
        QTest::newRow("declared windows-1252") << QByteArray("<meta charset=\"windows-1252\"><p>caf\xE9 \x93q\x94</p>")
                                               << QStringLiteral("This page is windows-1252, as it declares.");
        QTest::newRow("declares UTF-8, is windows-1252")
            << QByteArray("<meta charset=\"utf-8\"><p>caf\xE9 \x80 5</p>")
            << QStringLiteral("This page declares UTF-8 but is windows-1252.");
        QTest::newRow("undeclared latin")
            << QByteArray("<p>caf\xE9</p>") << QStringLiteral("This page is windows-1252; it declares no charset.");
        QTest::newRow("UTF-8 declaring latin1") << QByteArray("<meta charset=\"latin1\"><p>caf\xC3\xA9</p>")
                                                << QStringLiteral("This page is UTF-8 but declares latin1.");
        QTest::newRow("UTF-8 declaring UTF-8") << QByteArray("<meta charset=\"utf-8\"><p>caf\xC3\xA9</p>") << QString();
        QTest::newRow("ASCII declaring latin1") << QByteArray("<meta charset=\"latin1\"><p>cafe</p>") << QString();
        // A byte-order mark says UTF-8 even where every other byte is ASCII.
        QTest::newRow("marked ASCII declaring latin1")
            << QByteArray("\xEF\xBB\xBF<meta charset=\"latin1\"><p>cafe</p>\n")
            << QStringLiteral("This page is UTF-8 but declares latin1.");
        QTest::newRow("marked UTF-8 declaring latin1")
            << QByteArray("\xEF\xBB\xBF<meta charset=\"latin1\"><p>caf\xC3\xA9</p>\r\n")
            << QStringLiteral("This page is UTF-8 but declares latin1.");
    }
    void saysWhatThePageIs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        Document &document = files->openDocument(page(bytes), qf::docs::FileCommands::Loading::Utf8);
        QWidget *bar = barOf(document);
        if (said.isEmpty()) {
            QVERIFY(!bar);
            return;
        }
        QVERIFY(bar);
        auto *label = bar->findChild<QLabel *>(QStringLiteral("lblCharsetBar"));
        QVERIFY(label);
        QCOMPARE(label->text(), said);
        // The page still holds its one editor, which the workspace finds as before.
        QCOMPARE(workspace->activeEditor(), document.editor);
        QCOMPARE(document.sheet->findChildren<qf::editor::DocumentEditor *>().size(), 1);
    }

    void reopenDecodesInTheSameTab()
    {
        const QByteArray bytes("<meta charset=\"windows-1252\">\r\n<p>caf\xE9 \x80</p>\r\n");
        for (const auto loading : {qf::docs::FileCommands::Loading::Utf8, qf::docs::FileCommands::Loading::Lines}) {
            const QString path = page(bytes);
            Document &document = files->openDocument(path, loading);
            QVERIFY(!document.validUtf8);
            QCOMPARE(notices.size(), 1);  // the bottom-strip notice stays beside the bar
            QWidget *bar = barOf(document);
            QVERIFY(bar);
            const int count = tabs->count();
            click(bar, "btnReopenCharset");
            QCOMPARE(tabs->count(), count);
            QCOMPARE(workspace->activeDocument(), &document);
            QCOMPARE(document.caption, QStringLiteral("page.html"));
            QCOMPARE(document.path, std::optional(path));
            QCOMPARE(textOf(document), QStringLiteral("<meta charset=\"windows-1252\">\r\n<p>café €</p>"));
            QVERIFY(document.validUtf8);
            QCOMPARE(document.legacyCharset, QStringLiteral("windows-1252"));
            QVERIFY(bar->isHidden());
            workspace->close(document);
            notices.clear();
        }
    }

    void keepLeavesTheBytes()
    {
        const QByteArray bytes("<p>caf\xE9</p>");
        Document &document = files->openDocument(page(bytes), qf::docs::FileCommands::Loading::Lines);
        const QByteArray before = document.editor->textView().toByteArray();
        QWidget *bar = barOf(document);
        QVERIFY(bar);
        click(bar, "btnKeepBytes");
        QVERIFY(bar->isHidden());
        QCOMPARE(document.editor->textView().toByteArray(), before);
        QVERIFY(!document.validUtf8);
        QVERIFY(document.legacyCharset.isEmpty());
        QVERIFY(!document.editor->isModified());
    }

    void aFileGoneBeforeReopenLeavesTheTextAndSaysWhy()
    {
        const QString path = page(QByteArray("<p>caf\xE9</p>"));
        Document &document = files->openDocument(path, qf::docs::FileCommands::Loading::Utf8);
        const QByteArray before = document.editor->textView().toByteArray();
        QWidget *bar = barOf(document);
        QVERIFY(bar);
        QVERIFY(QFile::remove(path));
        click(bar, "btnReopenCharset");
        QCOMPARE(document.editor->textView().toByteArray(), before);
        QVERIFY(!bar->isHidden());
        QVERIFY(bar->findChild<QLabel *>(QStringLiteral("lblCharsetBar"))->text().contains(path));
    }

    void declarationFixIsOneUndoStep()
    {
        const QByteArray bytes("<html>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">\n"
                               "<p>caf\xC3\xA9</p>\n");
        Document &document = files->openDocument(page(bytes), qf::docs::FileCommands::Loading::Utf8);
        const QString before = textOf(document);
        QWidget *bar = barOf(document);
        QVERIFY(bar);
        QVERIFY(!bar->findChild<QPushButton *>(QStringLiteral("btnReopenCharset")));
        click(bar, "btnFixDeclaration");
        QCOMPARE(textOf(document), QString(before).replace(QStringLiteral("ISO-8859-1"), QStringLiteral("utf-8")));
        QVERIFY(document.editor->isModified());
        QVERIFY(bar->isHidden());
        document.editor->undo();
        QCOMPARE(textOf(document), before);
        QVERIFY(!document.editor->isUndoAvailable());
    }

    // In the real window, each way a file comes in gets the bar, and its reopen decodes in place.
    void theWindowShowsTheBarForOpenDropAndCommandLine()
    {
        const QString path = page(QByteArray("<meta charset=\"windows-1252\"><p>caf\xE9</p>"));
        WindowFixture w;
        const std::function<void()> ways[] = {
            [&] {
                w.dialogs->openAnswers.enqueue(path);
                QVERIFY(w.run("OuvrirHCClick"));
            },
            [&] { emit w.window->filesDropped({path}); },
            [&] { w.window->openDocuments({path}); },
        };
        QVERIFY(w.start());
        for (const auto &way : ways) {
            way();
            Document *document = w.window->workspace().activeDocument();
            QVERIFY(document);
            QWidget *bar = barOf(*document);
            QVERIFY(bar);
            QVERIFY(bar->isVisible());
            QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("lblCharsetBar"))->text(),
                     QStringLiteral("This page is windows-1252, as it declares."));
            click(bar, "btnReopenCharset");
            QCOMPARE(textOf(*document), QStringLiteral("<meta charset=\"windows-1252\"><p>café</p>"));
            w.window->workspace().close(*document);
        }
        w.stop();
    }
};

QTEST_MAIN(CharsetBarTest)
#include "CharsetBarTest.moc"
