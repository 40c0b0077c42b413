// The whole window wired together: every control reaches a registered command, and the modules' commands
// act on the active document when driven through the window's own controls and keys.

#include "WindowComposition.h"
#include "WindowFixture.h"
#include "completion/ui/EditorCompletion.h"
#include "completion/ui/Provider.h"
#include "snippets/core/Palette.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QtTest>

using qf::editor::DocumentEditor;

class WindowIntegrationTest : public QObject, WindowFixture {
    Q_OBJECT

    void newDocument(const char *handler)
    {
        QVERIFY(run(handler));
        QVERIFY(active());
    }

private slots:
    void init()
    {
        QVERIFY(start());
        window->activateWindow();
    }
    void cleanup() { stop(); }

    void everyControlHasACommand()
    {
        QStringList missing;
        auto check = [&](qf::shell::CommandId command) {
            if (!window->commands().contains(command))
                missing << QString::fromLatin1(command.name().data(), qsizetype(command.name().size()));
        };
        for (const auto &b : qf::app::fileCommandButtons())
            check(b.command);
        for (const auto &tab : qf::app::commandTabs())
            for (const auto &b : tab.buttons)
                check(b.command);
        for (const auto &menu : qf::app::menus())
            for (const auto &item : menu.items)
                if (item.name)
                    check(item.command);
        for (const auto &entry : qf::snippets::palette())
            check(qf::shell::CommandId(entry.handler));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
    }

    // A list of keys for the user to read and change starts from the registry: every command a control
    // runs is there with the text it is offered under, a menu item's caption and key before a button's hint.
    void registryListsTheControlsCommandsWithTextAndKeys()
    {
        QHash<QString, qf::shell::CommandRegistry::Description> listed;
        for (const auto &entry : window->commands().listing())
            listed.insert(entry.id, entry.description);
        const auto keysOf = [&](const char *id) { return QString::fromLatin1(listed.value(QLatin1String(id)).keys); };
        const auto textOf = [&](const char *id) { return QString::fromLatin1(listed.value(QLatin1String(id)).text); };
        // One command for the menu item and the button that save, listed once, under the menu's text.
        QCOMPARE(textOf("file.save"), QStringLiteral("&Save"));
        QCOMPARE(keysOf("file.save"), QStringLiteral("Ctrl+S"));
        QVERIFY(!listed.contains(QStringLiteral("EnregistrerClick")));
        QVERIFY(!listed.contains(QStringLiteral("btnSaveClick")));
        QCOMPARE(textOf("edit.find"), QStringLiteral("&Search"));
        // A button whose command no menu item offers is listed with its hint.
        QCOMPARE(textOf("btnNouveauHtmlClick"), QStringLiteral("New HTML file"));
        QCOMPARE(textOf("insert.heading"), QStringLiteral("&Title <h1>"));
        QCOMPARE(keysOf("insert.heading"), QStringLiteral("Ctrl+H"));
        QCOMPARE(keysOf("documents.next"), QStringLiteral("Ctrl+PgDown; Ctrl+Tab"));
        QStringList undescribed;
        for (const auto &menu : qf::app::menus())
            for (const auto &item : menu.items)
                if (item.name &&
                    !*listed
                          .value(QString::fromLatin1(item.command.name().data(), qsizetype(item.command.name().size())))
                          .text)
                    undescribed << QLatin1String(item.name);
        QVERIFY2(undescribed.isEmpty(), qPrintable(undescribed.join(u' ')));
    }

    // A control named for its click handler runs its command under that name too, and carries the name.
    void handlerNamesRunTheirCommands()
    {
        for (const char *handler : {"EnregistrerClick", "btnSaveClick", "AnnulerClick", "btnUndoClick", "Titreh1Click",
                                    "btnH1Click", "BitBtn4Click", "AlignJClick"})
            QVERIFY2(hasCommand(handler), handler);
        QCOMPARE(window->parts().buttons.value(QStringLiteral("btnSave"))->property("handler").toString(),
                 QStringLiteral("btnSaveClick"));
        QCOMPARE(window->parts().actions.value(QStringLiteral("Enregistrer"))->property("handler").toString(),
                 QStringLiteral("EnregistrerClick"));
    }

    void insertionButtonsAndPaletteReachTheActiveDocument()
    {
        newDocument("NouveauHTMLClick");
        DocumentEditor *editor = active();
        editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        const QByteArray before = editor->textBytes();
        for (const char *name : {"btnH1", "btneacute1"}) {
            auto *button = window->findChild<QAbstractButton *>(name);
            QVERIFY2(button, name);
            button->click();
        }
        QCOMPARE(editor->textBytes(), before + "<h1>&eacute;</h1>");
        QVERIFY(editor->isDocumentModified());
    }

    void menuShortcutsWinOverTheEditorsOwnBindings()
    {
        newDocument("btnNouveauHtmlClick");
        DocumentEditor *editor = active();
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        const QByteArray before = editor->textBytes();
        // Ctrl+L is the editor component's "cut line" by default; here it is the menu's left alignment.
        QTest::keyClick(editor, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(editor->textBytes().size() > before.size());
        QVERIFY(editor->textBytes().contains("left"));
        // Ctrl+Z stays the editor's own undo.
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->textBytes(), before);
    }

    void everyMenuShortcutReachesItsMenuItemFromAnEditor()
    {
        newDocument("btnNouveauHtmlClick");
        DocumentEditor *editor = active();
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        // The editor keeps its own standard editing keys; every other menu shortcut reaches the menu.
        const QList<QKeySequence> editorsOwn = {QKeySequence::Undo, QKeySequence::Cut, QKeySequence::Copy,
                                                QKeySequence::Paste, QKeySequence::SelectAll, QKeySequence::Delete,
                                                // The page editor's own completion key asks for the list
                                                // that "Complete here" asks for (tested with that command).
                                                QKeySequence(QStringLiteral("Ctrl+Shift+Space")),
                                                // Esc closes the editor's completion list; in the text the
                                                // keyboard is where "Back to the text" would put it anyway.
                                                QKeySequence(Qt::Key_Escape)};
        QStringList ran;
        QStringList expected;
        for (const auto &menu : qf::app::menus()) {
            for (const auto &item : menu.items) {
                if (!item.name)
                    continue;
                // Every key of the item, its second keys (Ctrl+Tab, Ctrl+=) included.
                for (const QKeySequence &key : QKeySequence::listFromString(QString::fromLatin1(item.shortcut))) {
                    if (key.isEmpty() || editorsOwn.contains(key))
                        continue;
                    const QString handler =
                        QString::fromLatin1(item.command.name().data(), qsizetype(item.command.name().size()));
                    expected << handler + u' ' + key.toString();
                    window->commands().replace(
                        item.command, [&ran, handler, key](QObject *) { ran << handler + u' ' + key.toString(); });
                    QTest::keySequence(editor, key);
                    QTRY_COMPARE(QApplication::focusWidget(), editor);
                }
            }
        }
        QCOMPARE(ran, expected);
    }

    void completionProviderFollowsTheDocumentKind()
    {
        newDocument("btnNouveauCssClick");
        auto *css = qf::completion::attachedProvider(*active());
        QVERIFY(css);
        QCOMPARE(css->objectName(), QStringLiteral("SynCompletion2"));
        newDocument("btnNouveauHtmlClick");
        auto *html = qf::completion::attachedProvider(*active());
        QVERIFY(html);
        QCOMPARE(html->objectName(), QStringLiteral("SynCompletion1"));

        // "<di" then Ctrl+Space in an HTML page offers the words that start with "di".
        DocumentEditor *editor = active();
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        QTest::keyClicks(editor, "<di");
        QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
        QListWidget *popup = qf::completion::completionPopup(*editor);
        QVERIFY(popup);
        QVERIFY(popup->count() > 1);
        for (int i = 0; i < popup->count(); ++i)
            QVERIFY(popup->item(i)->text().startsWith(QStringLiteral("di")));
    }

    void hiddenFilterBoxesAreOnTheWindow()
    {
        for (const char *name : {"chkExecHTML", "chkExecCSS"}) {
            auto *box = window->findChild<QCheckBox *>(name);
            QVERIFY2(box, name);
            QVERIFY(box->isChecked());
            QVERIFY(!box->isVisible());
        }
    }

    // The hidden editors carry the window's HTML and CSS highlighters, the very ones documents use.
    void hiddenEditorsCarryTheSharedHighlighters()
    {
        const struct {
            const char *editor;
            const char *newDocument;
        } rows[] = {{"SynEdit1", "btnNouveauHtmlClick"}, {"SynEdit2", "btnNouveauCssClick"}};
        for (const auto &row : rows) {
            auto *hidden = window->findChild<QsciScintilla *>(row.editor);
            QVERIFY2(hidden, row.editor);
            QVERIFY(hidden->isHidden());
            newDocument(row.newDocument);
            QVERIFY2(hidden->lexer() != nullptr, row.editor);
            QCOMPARE(hidden->lexer(), active()->lexer());
        }
    }
};

QTEST_MAIN(WindowIntegrationTest)
#include "WindowIntegrationTest.moc"
