// The window's keyboard and display as the user meets them: the modified mark in the window caption,
// Ctrl+Tab between documents, Esc back to the text, zoom and the View switches for every document and
// kept between runs, the access keys of the whole menu bar, and what a screen reader is told.

#include "ExpectedTitle.h"
#include "Mnemonics.h"
#include "TestFiles.h"
#include "ViewOptions.h"
#include "WindowFixture.h"
#include "desktop/core/UserSettings.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

using qf::editor::DocumentEditor;
using Sci = QsciScintillaBase;

class ViewWindowTest : public QObject, WindowFixture {
    Q_OBJECT

    QTemporaryDir m_files;

    QString file(const char *name, const QByteArray &bytes = "<p>text</p>\n")
    {
        const QString path = m_files.filePath(QString::fromLatin1(name));
        qf::test::writeFile(path, bytes);
        return path;
    }
    QTabWidget *tabs() const { return window->workspace().pageControl(); }
    QList<DocumentEditor *> editors() const
    {
        QList<DocumentEditor *> all;
        for (const qf::docs::Document *document : window->workspace().documents())
            all << document->editor;
        return all;
    }
    static int zoomOf(DocumentEditor *editor) { return int(editor->SendScintilla(Sci::SCI_GETZOOM)); }
    // Closes the window as the user does (which saves what is kept) and starts a fresh one.
    bool restart()
    {
        window->close();
        stop();
        return start();
    }
    void typeInto(DocumentEditor *editor, const char *text)
    {
        editor->setFocus();
        QTest::keyClicks(editor, QString::fromLatin1(text));
    }

private slots:
    void init()
    {
        // Every case starts as a first run.
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/quillforge")).removeRecursively();
        QDir(qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/quillforge")).removeRecursively();
        QVERIFY(start());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    void cleanup() { stop(); }

    void theWindowCaptionIsMarkedWhileTheActiveDocumentHasChanges()
    {
        const QString a = file("a.html"), b = file("b.css", "p{}\n");
        window->openDocuments({a, b});
        tabs()->setCurrentIndex(0);
        const QString plain = expectedTitle(QStringLiteral("a.html"));
        const QString marked = QString::fromUtf8("\u2022 ") + expectedTitle(QStringLiteral("a.html"));
        QCOMPARE(window->windowTitle(), plain);
        DocumentEditor *editor = active();
        typeInto(editor, "x");
        QCOMPARE(window->windowTitle(), marked);
        QVERIFY(!tabs()->tabIcon(0).isNull());
        QCOMPARE(tabs()->tabText(0), QStringLiteral("a.html"));  // the caption itself stays the name
        // The unchanged document in front: no mark; back to the changed one: the mark again.
        tabs()->setCurrentIndex(1);
        QCOMPARE(window->windowTitle(), expectedTitle(QStringLiteral("b.css")));
        tabs()->setCurrentIndex(0);
        QCOMPARE(window->windowTitle(), marked);
        // Undoing back to the saved text takes the mark away, a new change brings it back.
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window->windowTitle(), plain);
        QVERIFY(tabs()->tabIcon(0).isNull());
        typeInto(editor, "y");
        QCOMPARE(window->windowTitle(), marked);
        // Saving under another name: the caption names the new file, unmarked.
        dialogs->saveAnswers.enqueue(m_files.filePath(QStringLiteral("renamed.html")));
        QVERIFY(run("EnregistrerClick"));
        QCOMPARE(window->windowTitle(), expectedTitle(QStringLiteral("renamed.html")));
        QVERIFY(tabs()->tabIcon(0).isNull());
        // The editor is announced by its document's name, which follows the save.
        QCOMPARE(QAccessible::queryAccessibleInterface(editor)->text(QAccessible::Name),
                 QStringLiteral("renamed.html"));
        QCOMPARE(editors().value(1)->accessibleName(), QStringLiteral("b.css"));
        QVERIFY(run("FermerAllClick"));
        QCOMPARE(window->windowTitle(), expectedTitle());
    }

    void ctrlTabGoesRoundTheDocumentsBothWays()
    {
        window->openDocuments({file("a.html"), file("b.html"), file("c.html")});
        QCOMPARE(tabs()->currentIndex(), 2);
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int then;
        } steps[] = {
            {Qt::Key_Tab, Qt::ControlModifier, 0},  // after the last comes the first
            {Qt::Key_Tab, Qt::ControlModifier, 1},
            {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 0},
            {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 2},  // before the first comes the last
            // What a desktop sends for Shift+Tab.
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1},
            {Qt::Key_PageDown, Qt::ControlModifier, 2},
            {Qt::Key_PageUp, Qt::ControlModifier, 1},
        };
        for (const auto &step : steps) {
            DocumentEditor *editor = active();
            QTRY_COMPARE(QApplication::focusWidget(), editor);
            const QByteArray before = editor->textBytes();
            QTest::keyClick(editor, step.key, step.modifiers);
            QCOMPARE(tabs()->currentIndex(), step.then);
            QCOMPARE(editor->textBytes(), before);  // no tab went into the text
        }
    }

    void escGivesTheKeyboardBackToTheTextButNotFromDialogsOrLists()
    {
        window->openDocuments({file("a.html")});
        DocumentEditor *editor = active();
        const char *places[] = {"btnH1", "btnNouveauCss", "btnComCss"};
        for (const char *name : places) {
            QAbstractButton *button = window->parts().buttons.value(QLatin1String(name));
            button->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), button);
            QTest::keyClick(button, Qt::Key_Escape);
            QCOMPARE(QApplication::focusWidget(), editor);
        }
        // From the command tabs themselves.
        window->parts().PageControl1->tabBar()->setFocus();
        QTest::keyClick(window->parts().PageControl1->tabBar(), Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), editor);

        // In the text, Esc closes the completion list and nothing else happens.
        editor->SendScintilla(Sci::SCI_DOCUMENTEND);
        editor->setFocus();
        editor->SendScintilla(Sci::SCI_AUTOCSHOW, 0UL, "alpha beta");
        QVERIFY(editor->isListActive());
        const QByteArray before = editor->textBytes();
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!editor->isListActive());
        QCOMPARE(editor->textBytes(), before);
        QCOMPARE(QApplication::focusWidget(), editor);

        // A dialog of the window closes with Esc as ever.
        QDialog dialog(window);
        dialog.setModal(true);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QTRY_COMPARE(QApplication::activeWindow(), &dialog);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void zoomReachesEveryDocumentFromKeysWheelAndMenu()
    {
        window->openDocuments({file("a.html"), file("b.css", "p{}\n")});
        DocumentEditor *editor = active();
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        const QByteArray text = editor->textBytes();
        const auto everyZoom = [this] {
            QList<int> zooms;
            for (DocumentEditor *e : editors())
                zooms << zoomOf(e);
            return zooms;
        };
        const struct {
            Qt::Key key;
            int zoom;
        } keys[] = {{Qt::Key_Plus, 1}, {Qt::Key_Equal, 2}, {Qt::Key_Minus, 1}, {Qt::Key_0, 0}, {Qt::Key_Minus, -1}};
        for (const auto &k : keys) {
            QTest::keyClick(editor, k.key, Qt::ControlModifier);
            QCOMPARE(everyZoom(), (QList<int>{k.zoom, k.zoom}));
            QCOMPARE(window->viewOptions().state().zoom, k.zoom);
        }
        QCOMPARE(editor->textBytes(), text);

        // Ctrl and the wheel over a document zoom all of them.
        const QPointF at(20, 20);
        QWheelEvent up(at, editor->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor->viewport(), &up);
        QCOMPARE(everyZoom(), (QList<int>{0, 0}));
        QApplication::sendEvent(editor->viewport(), &up);
        QCOMPARE(everyZoom(), (QList<int>{1, 1}));

        // The menu items, and the limits: a document opened later starts at the zoom of the others. The line
        // numbers' margin grows with the text.
        const int marginBefore = editor->marginWidth(0);
        for (int i = 0; i < 40; ++i)
            window->parts().actions.value(QStringLiteral("ZoomAvant"))->trigger();
        QCOMPARE(window->viewOptions().state().zoom, qf::app::kMaximumZoom);
        QVERIFY(editor->marginWidth(0) > marginBefore * 2);
        QApplication::sendEvent(editor->viewport(), &up);
        QCOMPARE(everyZoom(), (QList<int>{qf::app::kMaximumZoom, qf::app::kMaximumZoom}));
        window->openDocuments({file("c.js", "let a;\n")});
        QCOMPARE(zoomOf(active()), qf::app::kMaximumZoom);
        window->parts().actions.value(QStringLiteral("ZoomNormal"))->trigger();
        QCOMPARE(everyZoom(), (QList<int>{0, 0, 0}));
    }

    void viewSwitchesReachOpenAndLaterDocuments()
    {
        window->openDocuments({file("a.html")});
        const struct {
            const char *action;
            bool (*shown)(DocumentEditor &editor);
        } switches[] = {
            {"RetourLigne", [](DocumentEditor &e) { return e.wrapMode() == QsciScintilla::WrapWord; }},
            {"MontrerEspaces", [](DocumentEditor &e) { return e.whitespaceVisibility() == QsciScintilla::WsVisible; }},
            {"MontrerFinsLigne", [](DocumentEditor &e) { return e.eolVisibility(); }},
        };
        for (const auto &s : switches) {
            QAction *action = window->parts().actions.value(QLatin1String(s.action));
            QVERIFY2(action && action->isCheckable() && !action->isChecked(), s.action);
            QVERIFY(!s.shown(*active()));
            action->trigger();
            QVERIFY(action->isChecked());
            QVERIFY2(s.shown(*active()), s.action);
            window->openDocuments({file("later.css", "p{}\n")});
            QVERIFY2(s.shown(*active()), s.action);
            // Run as a command (not from its item), it flips as well and the item follows.
            QVERIFY(run(QString::fromLatin1(s.action) + QStringLiteral("Click")));
            QVERIFY(!action->isChecked());
            for (DocumentEditor *e : editors())
                QVERIFY2(!s.shown(*e), s.action);
        }
    }

    void zoomAndSwitchesAreKeptBetweenRuns()
    {
        window->viewOptions().setZoom(3);
        window->viewOptions().setWordWrap(true);
        window->viewOptions().setShowLineBreaks(true);
        QVERIFY(restart());
        const qf::app::ViewState kept = window->viewOptions().state();
        QCOMPARE(kept.zoom, 3);
        QVERIFY(kept.wordWrap);
        QVERIFY(!kept.showWhiteSpace);
        QVERIFY(kept.showLineBreaks);
        QVERIFY(window->parts().actions.value(QStringLiteral("RetourLigne"))->isChecked());
        QVERIFY(!window->parts().actions.value(QStringLiteral("MontrerEspaces"))->isChecked());
        window->openDocuments({file("a.html")});
        QCOMPARE(zoomOf(active()), 3);
        QCOMPARE(active()->wrapMode(), QsciScintilla::WrapWord);
        QVERIFY(active()->eolVisibility());

        // Values that make no sense give the defaults or the nearest allowed zoom.
        window->close();
        stop();
        qf::desktop::UserSettings settings;
        settings.setValue(qf::desktop::settings::kZoom, QStringLiteral("huge"));
        settings.setValue(qf::desktop::settings::kWordWrap, QStringLiteral("perhaps"));
        QVERIFY(settings.sync());
        QVERIFY(start());
        QCOMPARE(window->viewOptions().state().zoom, 0);
        QVERIFY(!window->viewOptions().state().wordWrap);
        window->close();
        stop();
        qf::desktop::UserSettings again;
        again.setValue(qf::desktop::settings::kZoom, 99);
        QVERIFY(again.sync());
        QVERIFY(start());
        QCOMPARE(window->viewOptions().state().zoom, qf::app::kMaximumZoom);
    }

    void theWholeMenuBarHasItsAccessKeys()
    {
        window->openDocuments({file("a.html")});  // the recent files submenu gets an item
        const QStringList problems = qf::test::mnemonicProblems(*window->menuBar());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // What a screen reader meets: no two visible controls announced alike, each document editor named by its
    // document, hidden controls reported as such.
    void noTwoVisibleControlsAreAnnouncedAlike()
    {
        window->openDocuments({file("a.html"), file("b.css", "p{}\n")});
        QHash<QString, QString> announced;  // name + description -> the control's object name
        QStringList alike;
        for (int t = 0; t < window->parts().PageControl1->count(); ++t) {
            // Every command tab in turn: a sheet behind another is not visible.
            window->parts().PageControl1->setCurrentIndex(t);
            for (QWidget *widget : window->findChildren<QWidget *>()) {
                if (!widget->isVisible())
                    continue;
                QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
                if (!accessible || accessible->text(QAccessible::Name).isEmpty())
                    continue;
                const QString key =
                    accessible->text(QAccessible::Name) + u'\x1f' + accessible->text(QAccessible::Description);
                const QString name = widget->objectName();
                if (announced.contains(key) && announced.value(key) != name)
                    alike << announced.value(key) + QStringLiteral(" / ") + name + QStringLiteral(": ") + key;
                announced.insert(key, name);
            }
        }
        QVERIFY2(alike.isEmpty(), qPrintable(alike.join(u'\n')));

        // Hidden controls are in the tree, flagged invisible, so that screen readers pass them by.
        for (const char *name : {"SynEdit1", "SynEdit2", "ReshowTimeoutTrackBar"}) {
            QAccessibleInterface *accessible =
                QAccessible::queryAccessibleInterface(window->findChild<QWidget *>(QLatin1String(name)));
            QVERIFY2(accessible && accessible->state().invisible, name);
        }
    }
};

QTEST_MAIN(ViewWindowTest)
#include "ViewWindowTest.moc"
