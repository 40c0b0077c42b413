// HTML-aware editing as the window offers it: the helpers reach every document editor, the View switches
// turn them on and off for open and later documents, and the Edit and View commands act on the active one.

#include "editing/ui/HtmlEditing.h"
#include "FrenchWindow.h"
#include "WindowFixture.h"
#include "completion/ui/ContextCompletion.h"
#include "markup/Folding.h"
#include "markup/TagAutoClose.h"
#include "markup/TagMatcher.h"
#include "shell/core/Translation.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using qf::editor::DocumentEditor;
using Sci = QsciScintillaBase;

namespace {

// Joins the two ways to set one switch, the menu action and the HtmlEditing setter, with a probe
// that reads the effect back from an editor, so switches() can check that they agree.
struct SwitchCase {
    const char *action;
    bool on;  // at start
    bool (*applied)(DocumentEditor &editor);
    void (qf::editing::HtmlEditing::*set)(bool on);  // what saved settings use
};

// The lambdas capture nothing, so they convert to the plain function pointer a row holds. The
// CompletionAuto probe counts on the editor having a ContextCompletion child, and it is the one
// row that starts off, so it runs the same steps with opposite values.
const SwitchCase kSwitches[] = {
    {"FermerBalises", true, [](DocumentEditor &e) { return qf::markup::TagAutoClose::of(e).isEnabled(); },
     &qf::editing::HtmlEditing::setClosesTags},
    {"SurlignerBalises", true, [](DocumentEditor &e) { return qf::markup::TagMatcher::of(e).isEnabled(); },
     &qf::editing::HtmlEditing::setHighlightsTags},
    {"MargePliage", true, [](DocumentEditor &e) { return e.folding() != QsciScintilla::NoFoldStyle; },
     &qf::editing::HtmlEditing::setShowsFoldMargin},
    {"CompletionAuto", false,
     [](DocumentEditor &e) { return e.findChild<qf::completion::ContextCompletion *>()->autoTrigger(); },
     &qf::editing::HtmlEditing::setCompletesAutomatically},
};

}  // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so every run
// starts on a fresh window. The tests drive that window by handler name through run() and look at
// the document active() returns.
class HtmlEditingTest : public QObject, WindowFixture {
    Q_OBJECT

    DocumentEditor *newPage(const QByteArray &text = {})
    {
        // Gives null instead of failing the test here, because QVERIFY returns without a value and
        // cannot stand in a function that returns a pointer. Callers check the result.
        if (!run("btnNouveauHtmlClick") || !active())
            return nullptr;
        // A default QByteArray is null, while one built from "" is empty but not null. So
        // newPage() keeps the text a new page comes with and newPage("") clears it.
        if (!text.isNull())
            active()->SendScintilla(Sci::SCI_SETTEXT, text.constData());
        return active();
    }

private slots:
    void init() { QVERIFY(start()); }
    void cleanup() { stop(); }

    void switches_data()
    {
        QTest::addColumn<int>("row");
        // The data table carries just the index; the test reads the row from kSwitches again.
        for (int i = 0; i < int(std::size(kSwitches)); ++i)
            QTest::newRow(kSwitches[i].action) << i;
    }
    // A switch's menu item shows its state and applies to the documents already open and to later ones.
    void switches()
    {
        QFETCH(int, row);
        const SwitchCase &c = kSwitches[row];
        DocumentEditor *first = newPage();
        QVERIFY(first);
        QAction *action = window->parts().actions.value(QString::fromLatin1(c.action));
        QVERIFY(action && action->isCheckable());
        QCOMPARE(action->isChecked(), c.on);
        QCOMPARE(c.applied(*first), c.on);

        // For FermerBalises this goes from true to false: the check mark, the page already open
        // and the page made next must each show false.
        action->trigger();
        QCOMPARE(action->isChecked(), !c.on);
        QCOMPARE(c.applied(*first), !c.on);
        DocumentEditor *second = newPage();
        QVERIFY(second && second != first);
        QCOMPARE(c.applied(*second), !c.on);

        // The setters other parts of the program use (saved settings) move the check mark too.
        const bool wanted = c.on;
        (window->htmlEditing().*c.set)(wanted);
        // The toggle left everything at !c.on, so coming back to c.on proves that the setter moved
        // the check mark and reached both pages.
        QCOMPARE(action->isChecked(), wanted);
        QCOMPARE(c.applied(*first), wanted);
        QCOMPARE(c.applied(*second), wanted);
    }

    void typedTagIsClosedOnlyWhileSwitchedOn()
    {
        // The page starts empty so that the typed keys and what they trigger are its whole text.
        DocumentEditor *editor = newPage("");
        QVERIFY(editor);
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("<p>"));
        QCOMPARE(editor->textBytes(), QByteArray("<p></p>"));
        window->htmlEditing().setClosesTags(false);
        // Clears the first result, so the same three keys start again from an empty page and the
        // switch is the one difference.
        editor->SendScintilla(Sci::SCI_SETTEXT, "");
        QTest::keyClicks(editor, QStringLiteral("<p>"));
        QCOMPARE(editor->textBytes(), QByteArray("<p>"));
    }

    void matchingTagCommandsActOnTheActiveDocument()
    {
        DocumentEditor *editor = newPage("<div><p>x</p></div>");
        QVERIFY(editor);
        // Position 2 lies between the "d" and the "i" of the opening div tag.
        editor->SendScintilla(Sci::SCI_GOTOPOS, 2L);
        QVERIFY(run("BaliseAssocieeClick"));
        const long caret = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
        // The closing div tag takes bytes 13 to 19 of this 19-byte text, so a caret inside it or
        // at either edge passes.
        QVERIFY2(caret >= 13 && caret <= 19, qPrintable(QString::number(caret)));
        // The command before moved the caret to the other tag, so it goes back. The content of the
        // div then runs from byte 5 to byte 13.
        editor->SendScintilla(Sci::SCI_GOTOPOS, 2L);
        QVERIFY(run("ContenuElementClick"));
        QCOMPARE(editor->selectedText(), QStringLiteral("<p>x</p>"));
    }

    void foldAllAndUnfoldAll()
    {
        DocumentEditor *editor = newPage("<html>\n<body>\n<div>\n<p>x</p>\n</div>\n</body>\n</html>\n");
        QVERIFY(editor);
        // SCI_GETLINEVISIBLE answers 1 for a visible line, so the negation adds one for each line
        // hidden by a fold.
        const auto hiddenLines = [editor] {
            int hidden = 0;
            for (long line = 0; line < editor->lines(); ++line)
                hidden += !editor->SendScintilla(Sci::SCI_GETLINEVISIBLE, line);
            return hidden;
        };
        QVERIFY(run("PlierToutClick"));
        // The exact number is left open, so the test does not depend on which lines stay visible
        // as fold headers.
        QVERIFY(hiddenLines() > 0);
        QVERIFY(run("DeplierToutClick"));
        QCOMPARE(hiddenLines(), 0);
        // With the margin switched off nothing folds: a fold nobody can see to open would hide text.
        window->htmlEditing().setShowsFoldMargin(false);
        QVERIFY(run("PlierToutClick"));
        QCOMPARE(hiddenLines(), 0);
    }

    // Stands among the slots but is not run as a test, because it takes a parameter and returns a
    // value. An empty path tells the caller that the file could not be opened.
    static QString largePage(const QTemporaryDir &dir)
    {
        const QString path = dir.filePath(QStringLiteral("large.html"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        const QByteArray line(1023, 'a');
        // Each pass writes 1024 bytes, and the loop still runs when the count equals the limit, so
        // the file ends above it. With a limit of 4096, the passes at 0, 1024, 2048, 3072 and 4096
        // would write 5120 bytes.
        for (long written = 0; written <= qf::markup::kFoldingSizeLimit; written += line.size() + 1)
            file.write(line + '\n');
        return path;
    }

    void largeDocumentOpensUnfoldedAndTheUserIsTold()
    {
        // Deletes its folder when it goes out of scope, so it has to live as long as the page is
        // in use.
        QTemporaryDir dir;
        const QString path = largePage(dir);
        QVERIFY(!path.isEmpty());
        window->openDocuments({path});
        QVERIFY(active());
        QCOMPARE(active()->folding(), QsciScintilla::NoFoldStyle);
        QVERIFY2(window->notice().contains(QStringLiteral("16 MB")), qPrintable(window->notice()));
        // A small document still folds.
        DocumentEditor *small = newPage();
        QVERIFY(small);
        QVERIFY(small->folding() != QsciScintilla::NoFoldStyle);
    }

    void completeHereOpensTheContextList()
    {
        DocumentEditor *editor = newPage("<");
        QVERIFY(editor);
        // Setting the text leaves the caret at the start, and completion works at the caret, so it
        // moves behind the "<" first.
        editor->SendScintilla(Sci::SCI_DOCUMENTEND);
        QVERIFY(run("CompleterIciClick"));
        QVERIFY(editor->SendScintilla(Sci::SCI_AUTOCACTIVE));
        // Without this the last check would pass on the list the command opened, whatever the key
        // did.
        editor->SendScintilla(Sci::SCI_AUTOCCANCEL);
        // From the editor, the same key opens the same list.
        editor->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(editor->SendScintilla(Sci::SCI_AUTOCACTIVE));
    }

    void unreadableVocabularyIsReportedWhenCompletionIsAsked()
    {
        // init() has already started a window, so it is stopped before another starts on a folder
        // that holds no vocabulary.
        stop();
        QTemporaryDir empty;
        QVERIFY(start(empty.path()));
        QVERIFY(!window->htmlEditing().vocabularyErrors().isEmpty());
        const QString path = empty.filePath(QStringLiteral("page.html"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<");
        file.close();
        window->openDocuments({path});
        QVERIFY(active());
        active()->SendScintilla(Sci::SCI_DOCUMENTEND);
        QVERIFY(run("CompleterIciClick"));
        // The command itself succeeds; the failure shows as a notice in place of the list.
        QVERIFY(!active()->SendScintilla(Sci::SCI_AUTOCACTIVE));
        QVERIFY2(window->notice().contains(QStringLiteral("html-elements.txt")), qPrintable(window->notice()));
    }

    // Both notices of the HTML helpers come out in the window's language.
    void noticesAreInTheWindowsLanguage()
    {
        // The window is already built when the French goes in, so the expected text must come from
        // a translation looked up after that.
        FrenchWindow french;
        QVERIFY(french.install());

        QTemporaryDir dir;
        const QString large = largePage(dir);
        QVERIFY(!large.isEmpty());
        window->openDocuments({large});
        QCOMPARE(window->notice(), QString::fromUtf8("Ce document dépasse 16 Mo : le pliage est désactivé pour lui."));

        stop();
        QTemporaryDir empty;
        QVERIFY(start(empty.path()));
        const QString page = empty.filePath(QStringLiteral("page.html"));
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<");
        file.close();
        window->openDocuments({page});
        QVERIFY(active());
        active()->SendScintilla(Sci::SCI_DOCUMENTEND);
        QVERIFY(run("CompleterIciClick"));
        // Compares the fixed start of the notice and leaves out what follows the colon.
        QVERIFY2(window->notice().startsWith(QString::fromUtf8("Les mots de complétion n'ont pas pu être lus : ")),
                 qPrintable(window->notice()));
    }
};

QTEST_MAIN(HtmlEditingTest)
#include "HtmlEditingTest.moc"
