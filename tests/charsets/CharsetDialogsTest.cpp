// The three conversion dialogs over real temporary directories: what is converted and what is left alone,
// the closing message, failures, cancellation, the empty field, and each dialog's caption, layout and
// tab order. The dialogs are driven through their menu commands with a modal run that clicks them.

#include "charsets/core/FileError.h"
#include "charsets/ui/CharsetCommands.h"
#include "charsets/ui/TFormCharset.h"

#include "FakeDialogs.h"
#include "Highlighters.h"
#include "TestFiles.h"
#include "WorkspaceFixture.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/ErrorBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace qf::charsets;
using qf::test::readFile;
using qf::test::writeFile;

namespace {

// The byte E9 is é in all three charsets, but 80 is the euro sign in windows-1252 alone, so
// kConverted is the right result for the windows-1252 dialog and not for the two ISO ones.
const QByteArray kLegacy = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\n"
                           "<p>caf\xE9 \x80</p>\n";
// The same page after conversion: E9 became the two bytes C3 A9, 80 became the three bytes E2 82
// AC, and the declared charset changed with them. Tests compare whole files against this, so a
// stray byte anywhere fails them.
const QByteArray kConverted = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
                              "<p>caf\xC3\xA9 \xE2\x82\xAC</p>\n";

// chattr +i makes a file that even root cannot replace: the real failure of a read-only page.
bool setImmutable(const QString &path, bool on)
{
    // Needs the right privilege and a file system that knows the flag. A missing tool, a refusal
    // or an unsupported file system all give a non-zero exit status and so false; the error text
    // is dropped to keep the test log readable.
    const QString command = QStringLiteral("chattr %1 '%2' 2>/dev/null").arg(on ? "+i" : "-i", path);
    return std::system(command.toLocal8Bit().constData()) == 0;
}

}  // namespace

// Each test function, and each row of a data-driven one, runs between init() and cleanup() and so
// gets a fresh workspace, registry, window and record of dialogs. The members used without a
// declaration here, such as dir, registry, dialogs and aborts, come from the fixture base. A test
// writes pages into dir, works a dialog through withDialog(), then compares the bytes on disk and
// the recorded messages.
class CharsetDialogsTest : public QObject, WorkspaceFixture {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    // Read at the moment a command opens its dialog, not when the commands are registered, so a
    // test can set it long after init().
    std::function<void(TFormCharset &)> drive;  // what the modal run does with the dialog
    QString startDir;

    QString path(const QString &name) const { return dir->filePath(name); }

    // Shows the dialog of `handler`, lets `steps` work it, then closes it with its Close button.
    void withDialog(const char *handler, std::function<void(TFormCharset &)> steps)
    {
        // A failing QVERIFY or QCOMPARE returns from the lambda it stands in, here from `steps`,
        // and not from the test. The Close click below therefore still happens, and the checks the
        // test makes after withDialog() still run.
        drive = [steps](TFormCharset &form) {
            form.show();
            steps(form);
            form.closeButton()->click();
            QVERIFY(!form.isVisible());
        };
        // The command runs to its end before this returns: the dialog has been worked, closed and
        // freed. That is why the steps may capture locals of the test by reference.
        QVERIFY(registry->run(qf::shell::CommandId(handler)));
    }
    // The messages shown since the start, text only.
    QStringList messages() const
    {
        // File picks are recorded under the kind "open" and are left out here. What remains reads
        // "kind:text", for example "message:Conversion complete. ..." or "error:Unable to open
        // ...", so one comparison checks both the sort of box and its wording.
        QStringList out;
        for (const auto &s : dialogs->shown)
            if (s.kind != u"open")
                out << s.kind + u':' + s.text;
        return out;
    }

private slots:
    // Some tests move the working directory into their temporary folder, so the original one is
    // noted once, before the first of them, for cleanup() to go back to.
    void initTestCase() { startDir = QDir::currentPath(); }
    void init()
    {
        QVERIFY(startWorkspace());
        window = std::make_unique<QWidget>();
        // The last argument stands in for the modal run: the command hands over its finished
        // dialog and goes on as soon as the lambda returns. With no `drive` set the dialog is not
        // even shown.
        registerCharsetCommands(*registry, *workspace, *dialogs, window.get(), [this](TFormCharset &form) {
            if (drive)
                drive(form);
        });
        // The steps of the previous test hold references to locals that no longer exist, so they
        // must not be left where a command could call them.
        drive = nullptr;
    }
    void cleanup()
    {
        // Leaves the temporary folder before the workspace is stopped, so that the next test does
        // not start in a directory that may be gone.
        QDir::setCurrent(startDir);
        registry.reset();  // its dialogs live under the window
        window.reset();
        stopWorkspace();
    }

    void eachDialogHasItsCaptionLayoutAndTabOrder_data()
    {
        QTest::addColumn<QByteArray>("handler");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QStringList>("tabOrder");
        // The windows-1252 dialog starts at the directory field, the two ISO dialogs at the
        // Convert button. The strings are object names, which the test uses to find the first
        // widget.
        const QStringList dirFirst{"edtDirectory", "btnConvert", "btnClose"};
        const QStringList convertFirst{"btnConvert", "edtDirectory", "btnClose"};
        // The handler names are the keys the commands are looked up by, so their spelling has to
        // match the registered one letter for letter.
        QTest::newRow("windows-1252") << QByteArray("ConverstionCharsetWinClick")
                                      << "Windows-1252-utf-8 charset conversion"
                                      << "FormCharsetWin" << dirFirst;
        QTest::newRow("iso-8859-1") << QByteArray("ConverstionCharsetIso1Click")
                                    << "Iso-8859-1-utf-8 charset conversion"
                                    << "FormCharsetIso1" << convertFirst;
        QTest::newRow("iso-8859-15") << QByteArray("ConverstionCharsetIso15Click")
                                     << "Iso-8859-15-utf-8 charset conversion"
                                     << "FormCharsetIso15" << convertFirst;
    }
    void eachDialogHasItsCaptionLayoutAndTabOrder()
    {
        QFETCH(QByteArray, handler);
        QFETCH(QString, caption);
        QFETCH(QString, objectName);
        QFETCH(QStringList, tabOrder);
        // The checks live in a lambda. If the command never opened a dialog none of them would run
        // and the test would pass on nothing; this flag turns that into a failure.
        bool ran = false;
        withDialog(handler.constData(), [&](TFormCharset &form) {
            ran = true;
            QCOMPARE(form.windowTitle(), caption);
            QCOMPARE(form.objectName(), objectName);
            QVERIFY(form.isModal());
            QCOMPARE(form.size(), QSize(474, 87));
            // Equal minimum and maximum mean the user cannot resize the dialog in its opening
            // state. A check later makes it larger to fit the list, see
            // checkFirstListsThePagesAndWritesNothing().
            QCOMPARE(form.minimumSize(), form.maximumSize());
            QVERIFY(!(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            // The field and the Close button end at the same right edge: 8 + 456 = 464 and 389 +
            // 75 = 464. Moving or widening one means adjusting the other.
            QCOMPARE(form.directoryEdit()->geometry(), QRect(8, 16, 456, 28));
            QCOMPARE(form.convertButton()->geometry(), QRect(8, 48, 75, 25));
            QCOMPARE(form.closeButton()->geometry(), QRect(389, 48, 75, 25));
            QCOMPARE(form.convertButton()->text(), QStringLiteral("Convert"));
            QCOMPARE(form.closeButton()->text(), QStringLiteral("Close"));
            QCOMPARE(form.convertButton()->toolTip(),
                     QStringLiteral("Opens a Windows-1252 encoded file and converts it to "
                                    "UTF-8\nConverts all files in the directory."));
            QVERIFY(form.closeButton()->toolTip().isEmpty());
            QVERIFY(form.directoryEdit()->text().isEmpty());
            // With no filter the user can pick a file of any type; it serves just to name its
            // directory.
            QVERIFY(form.fileRequest().filter.isEmpty());

            // Follow the focus chain from the first stop: the three controls in the row's order.
            QWidget *first = form.findChild<QWidget *>(tabOrder[0]);
            // Starts with the first stop itself and walks on until the chain comes round or three
            // names are collected. Widgets that Tab does not reach are skipped, and stops after
            // the third are not looked at.
            QStringList chain{first->objectName()};
            for (QWidget *w = first->nextInFocusChain(); w != first && chain.size() < 3; w = w->nextInFocusChain())
                if (w->focusPolicy() & Qt::TabFocus)
                    chain << w->objectName();
            QCOMPARE(chain, tabOrder);
            // The first stop has the keyboard when the dialog opens, so a directory can be typed at once
            // in the windows-1252 dialog.
            form.activateWindow();
            // Focus is reported only for the active window, and activation arrives through the
            // event loop, so the focus check has to wait for it.
            QVERIFY(QTest::qWaitForWindowActive(&form));
            QCOMPARE(QApplication::focusWidget(), first);
        });
        QVERIFY(ran);
    }

    // Each use makes a fresh dialog and frees it when it closes.
    void menuCommandsCreateAndFreeTheirDialog()
    {
        struct Row {
            const char *handler;
            LegacyCharset charset;
        };
        const Row rows[] = {
            {"ConverstionCharsetWinClick", LegacyCharset::Windows1252},
            {"ConverstionCharsetIso1Click", LegacyCharset::Iso8859_1},
            {"ConverstionCharsetIso15Click", LegacyCharset::Iso8859_15},
        };
        for (const Row &row : rows) {
            // A QPointer becomes null when its object is destroyed, so a null pointer after the
            // command proves the dialog was freed and not merely hidden.
            QPointer<TFormCharset> seen;
            for (int use = 0; use < 2; ++use) {
                withDialog(row.handler, [&](TFormCharset &form) {
                    QCOMPARE(form.charset(), row.charset);
                    QCOMPARE(form.parentWidget(), window.get());
                    QVERIFY2(form.directoryEdit()->text().isEmpty(), "nothing is remembered between uses");
                    // Leaves something behind on the first use, so that the empty-field check
                    // above has something to catch on the second.
                    form.directoryEdit()->setText(QStringLiteral("typed"));
                    seen = &form;
                });
                QVERIFY(seen.isNull());
            }
        }
        QVERIFY(dialogs->shown.isEmpty());
    }

    // The real modal run ends when Close is clicked.
    void closeEndsTheModalRun()
    {
        // init() registered the commands with the scripted run. A new registry is filled here
        // without that argument, which leaves the commands with their real modal loop.
        registry = std::make_unique<qf::shell::CommandRegistry>(qf::shell::errorBoxReporter(*dialogs, [] {}));
        registerCharsetCommands(*registry, *workspace, *dialogs, window.get());
        bool clicked = false;
        QPointer<TFormCharset> shown;
        // Has to be set before the command, which blocks until the dialog closes. The timer can
        // fire only once an event loop runs, and that is the dialog's own, so by then the dialog
        // is the active modal widget.
        QTimer::singleShot(0, [&] {
            shown = dynamic_cast<TFormCharset *>(QApplication::activeModalWidget());
            QVERIFY(shown && shown->isVisible());
            QCOMPARE(shown->charset(), LegacyCharset::Iso8859_15);
            shown->closeButton()->click();
            clicked = true;
        });
        QVERIFY(registry->run(qf::shell::CommandId("ConverstionCharsetIso15Click")));
        // Shows that the timer fired and got past its own checks; a failure inside the lambda
        // would return before the flag is set.
        QVERIFY(clicked);
        QVERIFY(shown.isNull());
    }

    void convertsTheHtmlFilesOfThePickedDirectoryOnly()
    {
        // Valid UTF-8 with a false declaration. The bytes decide and not the declaration, so this
        // page must come out unchanged, wrong charset name included.
        const QByteArray utf8 = "<meta charset=\"windows-1252\"><p>d\xC3\xA9j\xC3\xA0</p>";
        writeFile(path("a.html"), kLegacy);
        writeFile(path("INDEX.HTML"), kLegacy);
        writeFile(path("old.htm"), kLegacy);
        writeFile(path("sub/c.html"), kLegacy);
        writeFile(path("empty.html"), {});
        writeFile(path("utf8.html"), utf8);
        writeFile(path("ascii.html"), "<meta charset=windows-1252>");
        writeFile(path("notes.txt"), kLegacy);
        dialogs->openAnswers.enqueue(path("notes.txt"));  // any file picks its directory

        withDialog("ConverstionCharsetWinClick", [&](TFormCharset &form) {
            form.convertButton()->click();
            // The picked file's directory replaces the field's text and ends in a slash; a typed
            // directory is kept as it was typed.
            QCOMPARE(form.directoryEdit()->text(), dir->path() + u'/');
            QVERIFY2(form.isVisible(), "the dialog stays open after a conversion");
        });

        // The name test ignores case but wants the full ending: INDEX.HTML is converted, old.htm
        // is not. The walk does not go down into sub, and notes.txt stays legacy although it was
        // the file picked.
        QCOMPARE(readFile(path("a.html")), kConverted);
        QCOMPARE(readFile(path("INDEX.HTML")), kConverted);
        QCOMPARE(readFile(path("old.htm")), kLegacy);
        QCOMPARE(readFile(path("sub/c.html")), kLegacy);
        QCOMPARE(readFile(path("notes.txt")), kLegacy);
        QCOMPARE(readFile(path("empty.html")), QByteArray());
        QCOMPARE(readFile(path("utf8.html")), utf8);
        QCOMPARE(readFile(path("ascii.html")), QByteArray("<meta charset=utf-8>"));
        // The three converted pages are a.html, INDEX.HTML and ascii.html, which is pure ASCII and
        // changes in its declaration only. utf8.html is the one left alone, and empty.html the
        // unchanged one.
        QCOMPARE(messages(), QStringList{"message:Conversion complete.\n"
                                         "3 files converted, 1 left alone (already UTF-8), 1 unchanged."});
        // Eight entries are the seven files written here plus the directory sub. Hidden ones are
        // counted too, so a temporary file left over from replacing a page would show.
        QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 8);
    }

    // Pages the dialog will not touch although they are not plain UTF-8 are counted in its closing
    // message: a mixed page (decoding it would double-encode its UTF-8) and a link out of the folder.
    void countsLineNamesMixedPagesAndLinksLeftAlone()
    {
        // Two valid UTF-8 sequences followed by a lone E9, which makes the page as a whole invalid
        // UTF-8. Reading it as windows-1252 would turn each of the bytes C3 A9 into a character of
        // its own and ruin the é.
        const QByteArray mixed = "<p>d\xC3\xA9j\xC3\xA0 caf\xE9</p>";
        // A second temporary directory, so that the link's target really lies outside the folder
        // being converted. The target is legacy and would change if the link were followed.
        QTemporaryDir outside;
        writeFile(outside.filePath(QStringLiteral("system.html")), kLegacy);
        writeFile(path("a.html"), kLegacy);
        writeFile(path("mixed.html"), mixed);
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("system.html")), path("out.html")));
        withDialog("ConverstionCharsetWinClick", [&](TFormCharset &form) {
            // No answer is queued for the file pick, so it counts as cancelled and the typed
            // directory is used. Most tests below take this way.
            form.directoryEdit()->setText(dir->path());
            form.convertButton()->click();
        });
        QCOMPARE(readFile(path("mixed.html")), mixed);
        QCOMPARE(readFile(outside.filePath(QStringLiteral("system.html"))), kLegacy);
        QCOMPARE(readFile(path("a.html")), kConverted);
        // The count of UTF-8 pages is given even at 0, while the counts for unchanged, mixed and
        // linked pages appear only when there are some: nothing is said here about unchanged
        // pages.
        QCOMPARE(messages(), QStringList{"message:Conversion complete.\n"
                                         "1 file converted, 0 left alone (already UTF-8), 1 mixed page left alone, "
                                         "1 link left alone."});
    }

    void eachDialogDecodesItsOwnCharset_data()
    {
        QTest::addColumn<QByteArray>("handler");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // In windows-1252 80 is €, A4 is ¤ and E9 is é. The quotes around the charset name go away
        // together with the name.
        QTest::newRow("windows-1252") << QByteArray("ConverstionCharsetWinClick")
                                      << QByteArray("charset=\"windows-1252\" \x80\xA4\xE9")
                                      << QByteArray("charset=utf-8 \xE2\x82\xAC\xC2\xA4\xC3\xA9");
        // The name iso-8859-1 is also the beginning of iso-8859-15. Replacing it without looking
        // at what follows would turn the second declaration into utf-85. The first one shows that
        // case does not matter.
        QTest::newRow("iso-8859-1 leaves an -15 declaration alone")
            << QByteArray("ConverstionCharsetIso1Click") << QByteArray("charset=ISO-8859-1 charset=iso-8859-15 \xA4")
            << QByteArray("charset=utf-8 charset=iso-8859-15 \xC2\xA4");
        // A4 and BD are two of the places where ISO-8859-15 differs from ISO-8859-1: € and œ here,
        // ¤ and ½ there. A dialog wired to the wrong charset would fail on them.
        QTest::newRow("iso-8859-15") << QByteArray("ConverstionCharsetIso15Click")
                                     << QByteArray("charset=\"iso-8859-15\" \xA4\xBD")
                                     << QByteArray("charset=utf-8 \xE2\x82\xAC\xC5\x93");
    }
    void eachDialogDecodesItsOwnCharset()
    {
        QFETCH(QByteArray, handler);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        writeFile(path("page.html"), before);
        withDialog(handler.constData(), [&](TFormCharset &form) {
            form.directoryEdit()->setText(dir->path());
            form.convertButton()->click();
        });
        QCOMPARE(readFile(path("page.html")), after);
    }

    // The pick is cancelled: the typed directory is converted, and converting it again changes nothing.
    void cancelledPickConvertsTheTypedDirectory()
    {
        writeFile(path("a.html"), kLegacy);
        withDialog("ConverstionCharsetWinClick", [&](TFormCharset &form) {
            form.directoryEdit()->setText(dir->path());
            form.convertButton()->click();
            QCOMPARE(form.directoryEdit()->text(), dir->path());
            QCOMPARE(readFile(path("a.html")), kConverted);
            // The page is valid UTF-8 by now and is recognised as such. Decoding it once more
            // would double-encode it.
            form.convertButton()->click();
        });
        QCOMPARE(readFile(path("a.html")), kConverted);
        // Each click on Convert asks for a file first and ends in one closing message, even when
        // the pick is cancelled and nothing is left to convert.
        QCOMPARE(dialogs->kinds(), (QStringList{"open", "message", "open", "message"}));
        QCOMPARE(messages().last(),
                 QStringLiteral("message:Conversion complete.\n0 files converted, 1 left alone (already UTF-8)."));
    }

    // An empty field converts nothing, above all not the program's own directory.
    void emptyFieldConvertsNothing()
    {
        writeFile(path("a.html"), kLegacy);
        // An empty path could be taken for the working directory. Putting a legacy page there
        // makes that mistake visible, since a.html would then be converted.
        QVERIFY(QDir::setCurrent(dir->path()));
        withDialog("ConverstionCharsetIso1Click", [&](TFormCharset &form) { form.convertButton()->click(); });
        QCOMPARE(readFile(path("a.html")), kLegacy);
        QCOMPARE(messages(), QStringList{"message:No directory given: nothing was converted."});
    }

    void relativeDirectoryIsResolvedAgainstTheWorkingDirectory()
    {
        writeFile(path("site/a.html"), kLegacy);
        // "site" exists below the temporary folder only, so the page can be found only if the name
        // is resolved from the current directory. cleanup() moves back.
        QVERIFY(QDir::setCurrent(dir->path()));
        withDialog("ConverstionCharsetWinClick", [&](TFormCharset &form) {
            form.directoryEdit()->setText(QStringLiteral("site"));
            form.convertButton()->click();
        });
        QCOMPARE(readFile(path("site/a.html")), kConverted);
    }

    void missingDirectoryIsAnErrorNotCompletion()
    {
        const QString missing = path("no-such-dir");
        withDialog("ConverstionCharsetWinClick", [&](TFormCharset &form) {
            form.directoryEdit()->setText(missing);
            form.convertButton()->click();
            QVERIFY(form.isVisible());
        });
        // The list holds exactly one entry, so the error box is not followed by a closing message.
        QCOMPARE(messages(),
                 QStringList{"error:Unable to open directory \"" + missing + "\": No such file or directory"});
    }

    // A page that cannot be read stops the walk: the pages before it stay converted, the ones after it
    // are untouched, the error box names it and "Conversion complete." is not shown.
    void unreadablePageStopsTheWalk()
    {
        writeFile(path("a.html"), kLegacy);
        // A directory with a page's name passes the name test and then fails to be read. Unlike
        // missing read permission, this also fails for root. The name sorts between a.html and
        // z.html, which gives the walk one page before it and one after.
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("m.html")));
        writeFile(path("z.html"), kLegacy);
        withDialog("ConverstionCharsetWinClick", [&](TFormCharset &form) {
            form.directoryEdit()->setText(dir->path());
            form.convertButton()->click();
            QVERIFY(form.isVisible());
        });
        QCOMPARE(readFile(path("a.html")), kConverted);
        QCOMPARE(readFile(path("z.html")), kLegacy);
        QCOMPARE(messages(), QStringList{"error:Unable to open file \"" + path("m.html") + "\": Is a directory"});
        // The error box was not answered with Abort, so the program goes on and the dialog stays
        // usable.
        QCOMPARE(aborts, 0);
    }

    // A page that cannot be replaced keeps its old bytes exactly; Abort in the error box ends the program.
    void readOnlyPageKeepsItsContent()
    {
        writeFile(path("a.html"), kLegacy);
        writeFile(path("locked.html"), kLegacy);
        writeFile(path("z.html"), kLegacy);
        const QString locked = path("locked.html");
        // Skipped where the flag cannot be set. This comes before the guard below, which is needed
        // only once the file really is locked.
        if (!setImmutable(locked, true))
            QSKIP("chattr +i is not available here");
        // Takes the flag off again however the test ends, a failed comparison included, since
        // those return early. A file still immutable could not be deleted with the temporary
        // folder.
        struct Unlock {
            QString path;
            ~Unlock() { setImmutable(path, false); }
        } unlock{locked};

        // Queued before the click because the box is shown and answered while Convert is still
        // running.
        dialogs->errorAnswers.enqueue(qf::shell::Dialogs::Button::Abort);
        withDialog("ConverstionCharsetWinClick", [&](TFormCharset &form) {
            form.directoryEdit()->setText(dir->path());
            form.convertButton()->click();
        });
        QCOMPARE(readFile(locked), kLegacy);
        QCOMPARE(readFile(path("a.html")), kConverted);
        QCOMPARE(readFile(path("z.html")), kLegacy);
        QCOMPARE(messages(), QStringList{"error:Unable to create file \"" + locked + "\": Operation not permitted"});
        QCOMPARE(aborts, 1);
        // Only the three pages remain, hidden files counted: the failed replacement leaves no
        // temporary file beside the locked page.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    // Cancel in the progress window: the pages finished stay converted, the rest are untouched.
    void cancelledWalkKeepsWhatIsDone()
    {
        const QStringList names{"p1.html", "p2.html", "p3.html", "p4.html", "p5.html", "p6.html"};
        for (const QString &name : names)
            writeFile(path(name), kLegacy);
        QString label;
        withDialog("ConverstionCharsetWinClick", [&](TFormCharset &form) {
            // Without a delay the progress window comes up at once. Six tiny pages might otherwise
            // be finished before it appears, leaving nothing to cancel.
            form.setProgressDelay(0);
            form.directoryEdit()->setText(dir->path());
            // Runs at the first moment the walk lets events through, which is from the progress window.
            QTimer::singleShot(0, &form, [&form, &label] {
                auto *progress = form.findChild<QProgressDialog *>();
                QVERIFY(progress && progress->isVisible());
                // Copied before the cancel, while the window still names the page it stands at.
                label = progress->labelText();
                progress->cancel();
            });
            form.convertButton()->click();
        });
        // How many pages are finished when the cancel takes effect depends on timing, so the
        // number is read back from the disk: the pages are converted in name order, and the first
        // one not converted ends the count.
        qsizetype converted = 0;
        while (converted < names.size() && readFile(path(names[converted])) == kConverted)
            ++converted;
        // At least one page must be done and at least one left, or the cancel proved nothing. The
        // upper bound also keeps names[converted] below within the list.
        QVERIFY2(converted > 0 && converted < names.size(), qPrintable(QString::number(converted)));
        for (qsizetype i = converted; i < names.size(); ++i)
            QCOMPARE(readFile(path(names[i])), kLegacy);
        // The label names the page that was next when Cancel came. With two pages done it reads
        // "Converting file 3 of 6: p3.html", and p3.html is the first page left untouched.
        QCOMPARE(label, QStringLiteral("Converting file %1 of 6: %2").arg(converted + 1).arg(names[converted]));
        const QString counts =
            converted == 1 ? QStringLiteral("1 file converted") : QStringLiteral("%1 files converted").arg(converted);
        QCOMPARE(messages(),
                 QStringList{"message:Conversion cancelled.\n" + counts + ", 0 left alone (already UTF-8)."});
    }

    // The rows of the check list, one string a row: file | is | declares | would do | note.
    static QStringList checkRows(const TFormCharset &form)
    {
        // Empty cells keep their separators, so a row without a note ends in a bar and a space.
        // QtTest does not run this function as a test because it takes an argument.
        QStringList rows;
        for (int i = 0; i < form.checkList()->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < form.checkList()->columnCount(); ++c)
                cells << form.checkList()->topLevelItem(i)->text(c);
            rows << cells.join(u" | ");
        }
        return rows;
    }

    // Check first lists every page of the folder (its pages only, as Convert takes them) with what it is,
    // what it declares and what this dialog's Convert would do, writes nothing, and leaves Convert doing
    // exactly what it did.
    void checkFirstListsThePagesAndWritesNothing()
    {
        const QByteArray utf8Lying = "<meta charset=\"windows-1252\"><p>d\xC3\xA9j\xC3\xA0</p>";
        const QByteArray mixed = "<p>d\xC3\xA9j\xC3\xA0 caf\xE9</p>";
        const QByteArray ascii = "<meta charset=windows-1252>";
        const QByteArray plain = "<p>plain</p>";
        // Declares iso-8859-15, in which A4 is the euro sign, but is checked in the windows-1252
        // dialog. The row must tell what Convert will do and add a note that the page looks like
        // another charset.
        const QByteArray iso15 = "<meta charset=iso-8859-15><p>10 \xA4</p>";
        writeFile(path("a.html"), kLegacy);
        writeFile(path("ascii.html"), ascii);
        writeFile(path("euro.html"), iso15);
        writeFile(path("mixed.html"), mixed);
        writeFile(path("plain.html"), plain);
        // Cyrillic in windows-1251, without a declaration.
        writeFile(path("ru.html"), "<p>\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xDD\xF2\xEE "
                                   "\xF2\xE5\xF1\xF2\xEE\xE2\xE0\xFF \xF1\xF2\xF0\xE0\xED\xE8\xF6\xE0.</p>");
        writeFile(path("utf8.html"), utf8Lying);
        writeFile(path("sub/c.html"), kLegacy);
        writeFile(path("notes.txt"), kLegacy);
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("z.html")));  // unreadable as a page
        dialogs->openAnswers.enqueue(path("notes.txt"));

        withDialog("ConverstionCharsetWinClick", [&](TFormCharset &form) {
            QVERIFY(!form.checkList()->isVisible());
            form.checkButton()->click();
            // The click only starts the check. This wait keeps the event loop turning until the
            // result has reached the dialog.
            QTRY_VERIFY(!form.checking());
            QCOMPARE(form.directoryEdit()->text(), dir->path() + u'/');
            QVERIFY(form.checkList()->isVisible());
            // 474 by 87 is the fixed size the dialog opens with, so it has to lift that limit to
            // make room for the list.
            QVERIFY(form.width() > 474 && form.height() > 87);
            QCOMPARE(form.checkButton()->text(), QStringLiteral("Check first"));
            QVERIFY(form.convertButton()->isEnabled());
            // The fourth column follows this dialog's own charset whatever the page looks like, so
            // euro.html and ru.html are to be converted from windows-1252 and carry their doubts
            // in the note. For mixed.html the offset counts bytes from 0: thirteen bytes up to the
            // f of caf, then E9 at 13. Unlike Convert, the check lists z.html as failed and does
            // not show an error box.
            QCOMPARE(
                checkRows(form),
                (QStringList{
                    "a.html | legacy | windows-1252 | convert from windows-1252 | ",
                    "ascii.html | ASCII | windows-1252 | convert from windows-1252 | ",
                    "euro.html | legacy | iso-8859-15 | convert from windows-1252 | is iso-8859-15 by its bytes and "
                    "declaration",
                    "mixed.html | mixed |  | leave alone | mixed UTF-8 and legacy bytes: first invalid byte at "
                    "offset 13",
                    "plain.html | ASCII |  | none | ",
                    "ru.html | legacy |  | convert from windows-1252 | --from auto would leave it alone: uchardet "
                    "reads it as WINDOWS-1251, which is not converted",
                    "utf8.html | UTF-8 | windows-1252 | none | already UTF-8: declares windows-1252, is UTF-8",
                    "z.html |  |  | fails | Unable to open file \"" + path("z.html") + "\": Is a directory",
                }));
            // To convert are a, ascii, euro and ru; unchanged is plain; left alone are mixed and
            // utf8; failed is z. The four numbers add up to the 8 pages.
            QCOMPARE(form.checkLabel()->text(),
                     QStringLiteral("8 pages checked, nothing written.\n"
                                    "To convert: 4, unchanged: 1, left alone: 2, failed: 1."));
            QCOMPARE(readFile(path("a.html")), kLegacy);
            QCOMPARE(readFile(path("ascii.html")), ascii);
            QCOMPARE(readFile(path("utf8.html")), utf8Lying);
            QCOMPARE(readFile(path("euro.html")), iso15);
            // Ten entries: the eight pages, z.html among them, plus sub and notes.txt. The check
            // adds no file of its own.
            QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 10);
            QVERIFY(dialogs->kinds() == QStringList{"open"});

            // Convert afterwards does what it always did: every page from the dialog's own charset.
            QVERIFY(QDir(dir->path()).rmdir(QStringLiteral("z.html")));
            // The unreadable z.html had to go first, because Convert would stop there with an
            // error. The queued pick is used up, so this click converts the directory the check
            // left in the field.
            form.convertButton()->click();
        });
        QCOMPARE(readFile(path("a.html")), kConverted);
        // A4 is read as windows-1252 and becomes ¤, C2 A4, not the euro sign. The iso-8859-15
        // declaration stays, as it is not this dialog's charset.
        QCOMPARE(readFile(path("euro.html")), QByteArray("<meta charset=iso-8859-15><p>10 \xC2\xA4</p>"));
        QCOMPARE(messages(), QStringList{"message:Conversion complete.\n4 files converted, 1 left alone (already "
                                         "UTF-8), 1 unchanged, 1 mixed page left alone."});
    }

    // A folder that is gone, or a field left empty, says so in the dialog instead of listing nothing.
    void checkOfNoFolderSaysWhy_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The %1 stands for the folder's full path, which is known only when the test runs.
        QTest::newRow("vanished") << "gone"
                                  << "The folder cannot be checked: Unable to open directory \"%1\": No such file or "
                                     "directory";
        QTest::newRow("empty") << ""
                               << "No directory given: nothing was checked.";
    }
    void checkOfNoFolderSaysWhy()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // The empty case goes around path(), which would put the temporary folder in front and so
        // fill the field.
        const QString folder = typed.isEmpty() ? typed : path(typed);
        // As in emptyFieldConvertsNothing(), a legacy page lies in the working directory: if an
        // empty field meant that directory, a.html would appear in the list.
        QVERIFY(QDir::setCurrent(dir->path()));
        writeFile(path("a.html"), kLegacy);
        withDialog("ConverstionCharsetIso1Click", [&](TFormCharset &form) {
            form.directoryEdit()->setText(folder);
            form.checkButton()->click();
            QTRY_VERIFY(!form.checking());
            // QString::arg() warns when the text has no place marker, so it is called for the row
            // that has one.
            QCOMPARE(form.checkLabel()->text(), shown.contains(u"%1") ? shown.arg(folder) : shown);
            QVERIFY(form.checkLabel()->isVisible());
            QCOMPARE(form.checkList()->topLevelItemCount(), 0);
            QVERIFY(form.convertButton()->isEnabled());
        });
        // Both reasons are told in the dialog's own label; no message or error box opens for a
        // check.
        QCOMPARE(messages(), QStringList{});
        QCOMPARE(readFile(path("a.html")), kLegacy);
    }

    // The check reads on a thread of its own: while it is held on a page, the dialog keeps showing how far
    // it got, Convert waits, and Stop ends it with the pages checked so far listed.
    void checkRunsBesideTheDialogAndStops()
    {
        for (int i = 1; i <= 5; ++i)
            writeFile(path(QStringLiteral("p%1.html").arg(i)), kLegacy);
        // Holds the checking thread at a chosen page: it takes one permit before each page and
        // waits when there is none.
        QSemaphore gate;
        QThread *guiThread = QThread::currentThread();
        // Atomic because the hook writes it on the checking thread while the test belongs to
        // another. Once true it stays true, so a single page checked on the wrong thread is enough
        // to fail.
        std::atomic<bool> onGuiThread{false};
        withDialog("ConverstionCharsetWinClick", [&](TFormCharset &form) {
            form.setBeforeCheckingPage([&](std::size_t) {
                onGuiThread = onGuiThread || QThread::currentThread() == guiThread;
                gate.acquire();
            });
            form.directoryEdit()->setText(dir->path());
            // Two permits let pages 1 and 2 through and hold the thread before page 3, which is
            // why the label comes to rest at "Checking page 3 of 5...".
            gate.release(2);
            form.checkButton()->click();
            QVERIFY(form.checking());
            QTRY_COMPARE(form.checkLabel()->text(), QStringLiteral("Checking page 3 of 5..."));
            QCOMPARE(form.checkButton()->text(), QStringLiteral("Stop"));
            QVERIFY(!form.convertButton()->isEnabled());
            // Stop is clicked while the thread is still held, and the permit is given afterwards.
            // The other way round page 3 could be finished before the stop is seen, and the list
            // might hold 3 rows and not 2.
            form.checkButton()->click();
            gate.release();
            QTRY_VERIFY(!form.checking());
            QCOMPARE(form.checkList()->topLevelItemCount(), 2);
            QCOMPARE(form.checkLabel()->text(),
                     QStringLiteral("Check stopped: 2 of 5 pages checked, nothing written.\n"
                                    "To convert: 2, unchanged: 0, left alone: 0, failed: 0."));
            // Both buttons must be usable again after a stop, as they are after a complete check.
            QVERIFY(form.convertButton()->isEnabled() && form.checkButton()->isEnabled());
        });
        QVERIFY(!onGuiThread);
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(readFile(path(QStringLiteral("p%1.html").arg(i))), kLegacy);
    }

    // Closing the dialog in the middle of a check stops the thread before the dialog goes.
    void closingDuringACheckEndsIt()
    {
        // Forty pages at 20 ms each take at least 800 ms, so the check is still going on when
        // withDialog() clicks Close.
        for (int i = 1; i <= 40; ++i)
            writeFile(path(QStringLiteral("p%1.html").arg(i)), kLegacy);
        QPointer<TFormCharset> seen;
        // Written by the checking thread through a reference, so that thread must have ended
        // before this local goes out of scope.
        std::atomic<std::size_t> reached{0};
        withDialog("ConverstionCharsetIso15Click", [&](TFormCharset &form) {
            seen = &form;
            form.setBeforeCheckingPage([&](std::size_t done) {
                reached = done;
                QThread::msleep(20);
            });
            form.directoryEdit()->setText(dir->path());
            form.checkButton()->click();
            // Waits until the thread is past its first page, so that Close meets a running check
            // and not one about to start.
            QTRY_VERIFY(reached > 0);
        });
        QVERIFY(seen.isNull());
        // Counted from 0, the last of 40 pages would bring 39. Staying below that shows the check
        // was cut short and did not simply run to its end before the dialog closed.
        QVERIFY(reached < 39);
        QCOMPARE(readFile(path("p1.html")), kLegacy);
    }

    void convertFileConvertsOnePage()
    {
        writeFile(path("one.htm"), kLegacy);
        // Built directly, without a command or a modal run, to reach convertFile() alone.
        TFormCharsetWin form(*dialogs, [](const QString &) {});
        // The .htm ending is accepted here, though the folder walk passes over it: the name test
        // belongs to the walk and not to the conversion of a single page.
        QCOMPARE(form.convertFile(path("one.htm")), FileOutcome::Converted);
        QCOMPARE(readFile(path("one.htm")), kConverted);
        QCOMPARE(form.convertFile(path("one.htm")), FileOutcome::LeftAlone);
        // At this level a failure is thrown to the caller. The error boxes seen in the other tests
        // appear when a dialog's Convert button is used.
        QVERIFY_THROWS_EXCEPTION(FileError, form.convertFile(path("missing.html")));
    }
};

// QTEST_MAIN supplies main() with the application object the widgets need. The .moc include after
// it is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(CharsetDialogsTest)
#include "CharsetDialogsTest.moc"
