// The search commands without the window: the find dialog, the replace dialog and Find next and Find
// previous share one search state, so F3 repeats whichever dialog searched last with its options; and a
// replace all running in the background is finished before any command of another module, for as long as
// the search commands are there.

#include "editing/ui/SearchCommands.h"
#include "DocumentEditor.h"
#include "RecordingNotices.h"
#include "WorkspaceFixture.h"
#include "editing/ui/ReplaceDialog.h"
#include "editor/EditorText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QMainWindow>
#include <QPushButton>
#include <QtTest>

#include <memory>

using qf::editor::DocumentEditor;

namespace {

struct MemorySettings final : qf::shell::Settings {
    QHash<QString, QVariant> values;
    QVariant value(const char *key, const QVariant &fallback) const override
    {
        return values.value(QString::fromLatin1(key), fallback);
    }
    void setValue(const char *key, const QVariant &value) override { values.insert(QString::fromLatin1(key), value); }
    bool sync() override { return true; }
};

using Range = QPair<long, long>;

}  // namespace

class SearchCommandsTest : public QObject, WorkspaceFixture {
    Q_OBJECT

    std::unique_ptr<QMainWindow> window;
    RecordingNotices notices;
    MemorySettings settings;
    std::unique_ptr<qf::editing::SearchCommands> search;

    DocumentEditor *document(const QByteArray &text)
    {
        qf::docs::Workspace::NewTab tab;
        tab.caption = QStringLiteral("doc.txt");
        tab.load = [text] { return text; };
        return workspace->openInNewTab(tab).editor;
    }
    static Range selection(DocumentEditor *editor)
    {
        const qf::editor::ByteRange range = qf::editor::EditorText(*editor).selection();
        return {range.start, range.end};
    }
    bool run(const char *command) { return registry->run(qf::shell::CommandId(std::string_view(command))); }
    // Fills the replace dialog and presses one of its buttons; `flags` holds c (match case) and r (regular
    // expression).
    void pressInReplaceDialog(const QString &find, const QString &replace, const QString &flags, const char *button)
    {
        if (!search->replaceDialog())
            QVERIFY(run("ReplaceClick"));
        qf::editing::ReplaceDialog *dialog = search->replaceDialog();
        QVERIFY(dialog);
        dialog->findChild<QComboBox *>(QStringLiteral("ReplaceFindText"))->setEditText(find);
        dialog->findChild<QComboBox *>(QStringLiteral("ReplaceWithText"))->setEditText(replace);
        dialog->findChild<QCheckBox *>(QStringLiteral("ReplaceMatchCase"))->setChecked(flags.contains(u'c'));
        dialog->findChild<QCheckBox *>(QStringLiteral("ReplaceRegex"))->setChecked(flags.contains(u'r'));
        dialog->findChild<QPushButton *>(QLatin1String(button))->click();
    }

private slots:
    void init()
    {
        QVERIFY(startWorkspace());
        notices.clear();
        window = std::make_unique<QMainWindow>();
        search =
            std::make_unique<qf::editing::SearchCommands>(*registry, *workspace, *window, *dialogs, notices, settings);
    }
    void cleanup()
    {
        search.reset();
        window.reset();
        stopWorkspace();
    }

    // Each step searches from one dialog or repeats the last search from where the caret is left.
    void findNextAndPreviousRepeatWhicheverDialogSearchedLast()
    {
        //                                   0   4   8   12  16  20
        DocumentEditor *editor = document("cat Cat c4t CAT cat c5t");
        // Nothing searched yet: F3 leaves the selection alone and says nothing.
        editor->selectRange(2, 2);
        QVERIFY(run("FindNextClick"));
        QCOMPARE(selection(editor), Range(2, 2));
        QVERIFY(notices.told.isEmpty());

        // The find dialog, matching case: F3 and Shift+F3 skip "Cat" and "CAT".
        QVERIFY(run("RechercherClick"));
        QVERIFY(dialogs->find(QStringLiteral("cat"), /*matchCase=*/true));
        QCOMPARE(selection(editor), Range(0, 3));
        QVERIFY(run("FindNextClick"));
        QCOMPARE(selection(editor), Range(16, 19));
        QVERIFY(run("FindPreviousClick"));
        QCOMPARE(selection(editor), Range(0, 3));

        // The replace dialog's regular expression takes over, for Find previous too.
        pressInReplaceDialog(QStringLiteral("c[0-9]t"), QString(), QStringLiteral("r"), "ReplaceFindNext");
        QCOMPARE(selection(editor), Range(8, 11));
        QVERIFY(run("FindNextClick"));
        QCOMPARE(selection(editor), Range(20, 23));
        QVERIFY(run("FindPreviousClick"));
        QCOMPARE(selection(editor), Range(8, 11));

        // The find dialog again, now ignoring case: it goes on from its own last match, and F3 follows it.
        QVERIFY(dialogs->find(QStringLiteral("cat")));
        QCOMPARE(selection(editor), Range(4, 7));
        QVERIFY(run("FindNextClick"));
        QCOMPARE(selection(editor), Range(12, 15));
        QCOMPARE(search->state().lastSearch()->text, QStringLiteral("cat"));
        QVERIFY(!search->state().lastSearch()->options.matchCase);
        QVERIFY(notices.told.isEmpty());
    }

    // A replace all going on in the background is over before another module's command starts; that
    // module's own hook runs all the same. Once the search commands are gone, so is their hook.
    void otherCommandsFindTheBackgroundReplaceFinished()
    {
        QByteArray text;
        for (int i = 0; i < 2000; ++i)
            text += "entry " + QByteArray::number(i) + "\n";
        DocumentEditor *editor = document(text);
        int otherHooks = 0;
        registry->addBeforeEach(QStringLiteral("other module"), [&otherHooks] { ++otherHooks; });
        QByteArray seen;
        registry->add(qf::shell::CommandId("probeClick"), [&](QObject *) { seen = editor->textBytes(); });

        search->setBackgroundReplace(0, {2, 100, 0});
        pressInReplaceDialog(QStringLiteral("entry"), QStringLiteral("record"), QString(), "ReplaceAll");
        const QPointer<qf::editing::ReplaceAllRun> replacing = search->state().replaceAllRun();
        QVERIFY(replacing && !replacing->isDone());
        QVERIFY(editor->isReadOnly());
        const int hooksBefore = otherHooks;

        QVERIFY(run("probeClick"));
        QByteArray replaced = text;
        replaced.replace("entry", "record");
        QCOMPARE(seen, replaced);
        QVERIFY(!replacing || replacing->isDone());
        QVERIFY(!editor->isReadOnly());
        QCOMPARE(otherHooks, hooksBefore + 1);

        search.reset();
        seen.clear();
        QVERIFY(run("probeClick"));
        QCOMPARE(seen, replaced);
        QCOMPARE(otherHooks, hooksBefore + 2);
        QVERIFY(dialogs->shown.isEmpty());
    }
};

QTEST_MAIN(SearchCommandsTest)
#include "SearchCommandsTest.moc"
