// Open, drop, save, save all, close, close all and quitting, in the real window offscreen with scripted
// dialogs.

#include "FileCommands.h"
#include "Appender.h"
#include "DirectoryMap.h"
#include "DocumentEditor.h"
#include "ExpectedTitle.h"
#include "ExternalChanges.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "Workspace.h"
#include "shell/ui/QtDialogs.h"

#include <Qsci/qscilexer.h>

#include <QAbstractButton>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <sys/stat.h>

using qf::docs::Workspace;
using qf::editor::DocumentEditor;
using Button = qf::shell::Dialogs::Button;
using qf::test::readFile;

namespace {
// The two sentences are joined by a bare carriage return, and the tests compare the whole text, so
// a different break or accent in the program's question fails them.
QString question(const QString &caption)
{
    return QStringLiteral("Le texte dans le fichier ") + caption +
           QStringLiteral(" a changé.\rVoulez-vous enregistrer les changements ?");
}
}  // namespace

// Answers are queued on dialogs before the command that needs them runs, and dialogs->shown then
// tells which dialogs appeared and what each requested. A file dialog that finds no queued answer
// counts as cancelled, which the tests use on purpose.
class FileCommandsTest : public QObject, WindowFixture {
    Q_OBJECT

    QTemporaryDir *dir = nullptr;

    QTabWidget *tabs() const { return window->pageControl2(); }
    // Goes from the page widget at a tab position to its document. The helpers below dereference
    // the result unchecked, so i must be the index of an existing tab.
    qf::docs::Document *documentAt(int i) const { return window->workspace().documentOf(tabs()->widget(i)); }
    DocumentEditor *editorAt(int i) const { return documentAt(i)->editor; }
    QString captionAt(int i) const { return documentAt(i)->caption; }
    // QTemporaryDir::filePath refuses an absolute name and returns an empty string for it; an
    // empty name gives the folder itself. Two tests below have to allow for this.
    QString path(const QString &name) const { return dir->filePath(name); }
    // Directories are recorded and offered with a trailing slash, which QTemporaryDir::path does
    // not give, so comparisons need this form.
    QString dirWithSlash() const { return dir->path() + u'/'; }
    // Writes the bytes unchanged, line breaks included, and returns the full path. A name with a
    // subfolder, such as sub/index.html, needs that folder to be made first.
    QString file(const QString &name, const QByteArray &bytes) const
    {
        const QString p = path(name);
        qf::test::writeFile(p, bytes);
        return p;
    }
    // Opens a file through the Open command, the dialog answering with its path.
    void openWithDialog(const QString &p)
    {
        // The answer has to be in the queue before the command runs, because the dialog is
        // answered during the call. A QVERIFY that fails in a helper leaves only the helper; the
        // calling test goes on.
        dialogs->openAnswers.enqueue(p);
        QVERIFY(run("OuvrirHCClick"));
    }
    // Opens a file and changes its text, so that it counts as modified.
    DocumentEditor *openModified(const QString &name, const QByteArray &bytes = "<p>text</p>\n")
    {
        // The default bytes end in a line break that the editor holds back from its text. Typing
        // at the end therefore gives "<p>text</p>!", and a save writes "<p>text</p>!\n", the value
        // that later tests compare with.
        openWithDialog(file(name, bytes));
        DocumentEditor *e = active();
        // A freshly opened document has its caret on the first line, so without this move the "!"
        // would land in front of the text.
        e->SendScintilla(DocumentEditor::SCI_DOCUMENTEND);
        QTest::keyClicks(e, "!");
        return e;
    }

private slots:
    // Qt Test calls this before every test function and every data row, so no row sees the tabs,
    // files or queued answers of another.
    void init()
    {
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
        QVERIFY(start());
    }
    // Runs after a failed test too. The window is taken down first, while the folder its documents
    // came from still exists; deleting the QTemporaryDir then removes the folder with all files in
    // it.
    void cleanup()
    {
        stop();
        delete dir;
    }

    void everyHandlerIsRegistered()
    {
        // Commands are looked up by these strings, so a misspelt or dropped registration shows up
        // only at run time. QVERIFY2 prints the name that is missing.
        for (const char *handler :
             {"OuvrirHCClick", "btnOuvrirClick", "EnregistrerClick", "btnSaveClick", "MenuItem1Click",
              "btnSaveAllClick", "FermerClick", "btnFermerClick", "FermerAllClick"})
            QVERIFY2(hasCommand(handler), handler);
    }

    // The text column is the content less its final line break, which the editor holds back:
    // "<p>a</p>\n<p>b</p>\n" shows as two lines, not three. Opening and dropping differ in two
    // ways here: the byte order mark and the highlighter for an unlisted extension.
    void openAndDrop_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("lexer");  // object name of the shared highlighter, empty for none
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QByteArray>("text");  // the editor's text
        const QByteArray bom("\xEF\xBB\xBF");
        QTest::newRow("open html") << false << "page.html" << QByteArray("<p>a</p>\n<p>b</p>\n") << "SynHTMLSyn1"
                                   << false << QByteArray("<p>a</p>\n<p>b</p>");
        QTest::newRow("open Page.HTML") << false << "Page.HTML" << QByteArray("<p>a</p>") << "SynHTMLSyn1" << false
                                        << QByteArray("<p>a</p>");
        QTest::newRow("open xhtml") << false << "page.xhtml" << QByteArray("<p/>") << "SynHTMLSyn1" << false
                                    << QByteArray("<p/>");
        QTest::newRow("open css") << false << "style.css" << QByteArray("a{}\r\n") << "SynCssSyn1" << false
                                  << QByteArray("a{}");
        QTest::newRow("open xml") << false << "data.XML" << QByteArray("<a/>") << "SynXMLSyn1" << false
                                  << QByteArray("<a/>");
        QTest::newRow("open js") << false << "app.js" << QByteArray("var a;") << "SynJScriptSyn1" << false
                                 << QByteArray("var a;");
        // Opened with an extension that has no highlighter, a file gets the plain one: no lexer,
        // but hasPlainHighlighter() is true. The same file dropped, four rows down the list, has
        // neither.
        QTest::newRow("open page.htm: plain")
            << false << "page.htm" << QByteArray("<p>") << "" << true << QByteArray("<p>");
        QTest::newRow("open no extension: plain")
            << false << "README" << QByteArray("x") << "" << true << QByteArray("x");
        QTest::newRow("drop page.htm: none")
            << true << "page.htm" << QByteArray("<p>") << "" << false << QByteArray("<p>");
        QTest::newRow("drop html") << true << "page.html" << QByteArray("<p>") << "SynHTMLSyn1" << false
                                   << QByteArray("<p>");
        QTest::newRow("drop css") << true << "style.CSS" << QByteArray("a{}") << "SynCssSyn1" << false
                                  << QByteArray("a{}");
        // The same bytes go through both ways: three for the mark, "<p>" and a CRLF. Opening
        // leaves the three bytes "<p>", while dropping leaves six, since the mark stays in the
        // text.
        QTest::newRow("open drops the bom") << false << "bom.html" << bom + "<p>\r\n"
                                            << "SynHTMLSyn1" << false << QByteArray("<p>");
        QTest::newRow("drop keeps the bom") << true << "bom.html" << bom + "<p>\r\n"
                                            << "SynHTMLSyn1" << false << bom + "<p>";
        // A lone CR counts as a line break, so just the last of the three is held back.
        QTest::newRow("cr-only file") << false << "mac.html" << QByteArray("a\rb\rc\r") << "SynHTMLSyn1" << false
                                      << QByteArray("a\rb\rc");
        // There is no break at the end here, so nothing is held back and the text equals the
        // content, with each kind of break kept as it was.
        QTest::newRow("mixed breaks") << true << "mixed.html" << QByteArray("a\r\nb\nc\rd") << "SynHTMLSyn1" << false
                                      << QByteArray("a\r\nb\nc\rd");
        QTest::newRow("empty file") << false << "empty.css" << QByteArray() << "SynCssSyn1" << false << QByteArray();
    }
    void openAndDrop()
    {
        QFETCH(bool, drop);
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, lexer);
        QFETCH(bool, plain);
        QFETCH(QByteArray, text);

        const QString p = file(name, content);
        // Emitting the window's signal stands in for a drop and goes past the drag events; those
        // have a test of their own below.
        if (drop)
            emit window->filesDropped({p});
        else
            openWithDialog(p);

        QCOMPARE(tabs()->count(), 1);
        QCOMPARE(captionAt(0), name);
        QCOMPARE(window->windowTitle(), expectedTitle(name));
        // Directories are looked up by tab caption, not by full path.
        QCOMPARE(window->workspace().tabDirectories().value(name), dirWithSlash());
        DocumentEditor *e = active();
        QVERIFY(e);
        // A document without a highlighter has a null lexer, which is turned into an empty string
        // to match the empty lexer column.
        QCOMPARE(e->lexer() ? e->lexer()->objectName() : QString(), lexer);
        QCOMPARE(e->hasPlainHighlighter(), plain);
        QCOMPARE(e->textBytes(), text);
        QVERIFY(!e->isDocumentModified());
        // Loading must not count as an edit. If it could be undone, one undo in a fresh document
        // would wipe out the file's text.
        QVERIFY(!e->isUndoAvailable());
        QCOMPARE(e->caretLine(), 1);
        QCOMPARE(window->notice(), QString());  // valid UTF-8: no notice
        if (drop) {
            QVERIFY(dialogs->shown.isEmpty());
        } else {
            // The count matters as well: one open dialog and nothing after it, so no error or
            // question came with the file.
            QCOMPARE(dialogs->kinds(), QStringList{"open"});
            // A reference into the list of shown dialogs, good only while no further dialog is
            // added; none is in this block.
            const qf::shell::FileDialogRequest &r = dialogs->shown.first().request;
            QCOMPARE(r.filter, QStringLiteral("HTML Files|*.html|XHTML Files|*.xhtml|CSS Files|*.css|XML Files|*.xml|"
                                              "JavaScript Files|*.js|All Files|*.*"));
            QCOMPARE(r.filterIndex, 1);
            // Open suggests no folder of its own, unlike Save, which offers the document's
            // directory.
            QVERIFY(r.initialDir.isEmpty());
        }

        // The text is an ordinary document: it can be edited and undone.
        QTest::keyClicks(e, "x");
        QVERIFY(e->isDocumentModified());
        // One undo takes back the single typed character and must stop at the loaded text.
        e->undo();
        QCOMPARE(e->textBytes(), text);
    }

    // A failed open must leave no tab, no directory entry and no change in the title. The
    // systemText column is the reason that ends the error message. "DIR" and "FIFO" are markers
    // that the test turns into real paths.
    void unreadableFilesLeaveNothingBehind_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("target");  // "DIR": the test folder itself
        QTest::addColumn<QString>("systemText");
        QTest::newRow("open a folder") << false << "DIR"
                                       << "Is a directory";
        QTest::newRow("drop a folder") << true << "DIR"
                                       << "Is a directory";
        QTest::newRow("open a vanished file") << false << "gone.html"
                                              << "No such file or directory";
        QTest::newRow("drop a vanished file") << true << "gone.html"
                                              << "No such file or directory";
        // Opens, then fails on the first read: even root cannot read it.
        QTest::newRow("open a file that fails to read") << false << "/proc/self/mem"
                                                        << "Input/output error";
        // Neither may hang the window: a FIFO waits for a writer, a device never ends.
        QTest::newRow("open a FIFO") << false << "FIFO"
                                     << "Not a regular file";
        QTest::newRow("drop a FIFO") << true << "FIFO"
                                     << "Not a regular file";
        QTest::newRow("open a device") << false << "/dev/zero"
                                       << "Not a regular file";
        QTest::newRow("drop a device") << true << "/dev/zero"
                                       << "Not a regular file";
    }
    // Both ways of opening have to end in the same error text, so each kind of target is tried
    // with a drop as well, apart from the file that fails on reading.
    void unreadableFilesLeaveNothingBehind()
    {
        QFETCH(bool, drop);
        QFETCH(QString, target);
        QFETCH(QString, systemText);
        if (target == "FIFO") {
            // The marker is replaced by a full path, which starts with a slash and so passes
            // through the next expression unchanged. mkfifo wants the name in the file system's
            // encoding, hence encodeName, and returns 0 on success.
            target = path("pipe.html");
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
        }
        // A target that is already absolute, such as /dev/zero, must not go through path(), which
        // would return an empty string for it.
        const QString p = target == "DIR" ? dir->path() : target.startsWith('/') ? target : path(target);
        if (drop)
            emit window->filesDropped({p});
        else
            openWithDialog(p);
        // The last dialog is checked rather than the first: opening shows the file dialog before
        // the error, while dropping shows the error alone.
        QCOMPARE(dialogs->shown.constLast().kind, QStringLiteral("error"));
        QCOMPARE(dialogs->lastText(), QStringLiteral("Unable to open file \"%1\": %2").arg(p, systemText));
        QCOMPARE(tabs()->count(), 0);
        QVERIFY(window->workspace().tabDirectories().entries().isEmpty());
        QCOMPARE(window->windowTitle(), expectedTitle());
    }

    void cancelledOpenCreatesNothing()
    {
        // No answer is queued, so the dialog is cancelled. It must be the sole dialog: a cancel is
        // not reported as an error.
        QVERIFY(run("btnOuvrirClick"));
        QCOMPARE(dialogs->kinds(), QStringList{"open"});
        QCOMPARE(tabs()->count(), 0);
    }

    void dropOpensOnlyTheFirstFile()
    {
        const QString a = file("a.html", "A"), b = file("b.css", "B"), c = file("c.js", "C");
        // The second and third file are ignored without a message; they exist and have known
        // extensions, so nothing but their place in the list keeps them out.
        emit window->filesDropped({a, b, c});
        QCOMPARE(tabs()->count(), 1);
        QCOMPARE(captionAt(0), QStringLiteral("a.html"));
    }

    void filesDroppedOnAnOpenDocumentOpenAsWell()
    {
        // The editor fills the tab, so that is where files land. Their URLs come as text too: the file must
        // open like any drop, not be typed into the document.
        openWithDialog(file("open.html", "<p>x</p>"));
        DocumentEditor *e = active();
        QMimeData files;
        // QMimeData offers a list of URLs as text too when no text was set. The check below makes
        // sure of it, since otherwise the test could not catch paths being typed into the
        // document.
        files.setUrls({QUrl::fromLocalFile(file("dropped.css", "a{}")), QUrl::fromLocalFile(file("second.js", "b"))});
        QVERIFY(files.hasText());
        QMimeData text;
        text.setText(QStringLiteral("dragged"));
        // Two drops run through the same events: the files with Shift held, then plain text
        // without it. The order matters, because the first drop changes which document is active
        // for the second.
        for (QMimeData *data : {&files, &text}) {
            // Offered as a move (Shift held): opening a file must still answer "copy", or the source would
            // delete the file.
            const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
            const Qt::KeyboardModifiers shift = data == &files ? Qt::ShiftModifier : Qt::NoModifier;
            // Fetched again on each pass. After the files are dropped the active editor is the one
            // for dropped.css, so the text goes there and open.html stays as it was.
            QWidget *target = active()->viewport();
            const QPoint at = target->rect().center();
            // Enter, move and drop are sent in the order a real drag produces them. sendEvent
            // delivers at once, so each event can be inspected as soon as the call returns.
            QDragEnterEvent enter(at, actions, data, Qt::LeftButton, shift);
            QApplication::sendEvent(target, &enter);
            QVERIFY(enter.isAccepted());
            QDragMoveEvent move(at, actions, data, Qt::LeftButton, shift);
            QApplication::sendEvent(target, &move);
            QDropEvent drop(QPointF(at), actions, data, Qt::LeftButton, shift);
            // Checks the set-up, not the program: Shift must really have made the drop a proposed
            // move, or the test for a "copy" answer below would prove nothing.
            QCOMPARE(drop.proposedAction(), data == &files ? Qt::MoveAction : Qt::CopyAction);
            QApplication::sendEvent(target, &drop);
            QVERIFY(drop.isAccepted());
            if (data == &files)
                QCOMPARE(drop.dropAction(), Qt::CopyAction);
        }
        // On the window itself, too.
        QDragEnterEvent enterWindow(QPoint(1, 1), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton,
                                    Qt::ShiftModifier);
        // The point (1, 1) and the window as receiver keep the editor out of it, so the window's
        // own handling of drags is what answers here.
        QApplication::sendEvent(window, &enterWindow);
        QCOMPARE(enterWindow.dropAction(), Qt::CopyAction);
        QDropEvent onWindow(QPointF(1, 1), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(window, &onWindow);
        // The tabs are open.html, dropped.css from the first drop, and dropped.css again from this
        // one. A file that is already open gets a second tab.
        QCOMPARE(tabs()->count(), 3);
        QCOMPARE(onWindow.dropAction(), Qt::CopyAction);
        // Closes the tab just opened by the drop on the window. It is unmodified, so no question
        // needs an answer, and the dropped.css holding the dragged text remains at index 1.
        QVERIFY(run("FermerClick"));
        tabs()->setCurrentIndex(1);
        QCOMPARE(tabs()->count(), 2);  // the first file only, as every drop
        QCOMPARE(captionAt(1), QStringLiteral("dropped.css"));
        QCOMPARE(e->textBytes(), QByteArray("<p>x</p>"));
        // Dragged text still goes into the document it is dropped on.
        QVERIFY(active()->textBytes().contains("dragged"));
    }

    void startupFilesOpenLikeOpenTheLastActive()
    {
        const QString a = file("a.html", "\xEF\xBB\xBF<a>"), b = file("b.css", "b{}");
        // The missing file stands between two good ones, so the test shows that an error does not
        // stop the files after it from opening.
        window->openDocuments({a, path("missing.js"), b});
        QCOMPARE(tabs()->count(), 2);
        QCOMPARE(captionAt(0), QStringLiteral("a.html"));
        QCOMPARE(editorAt(0)->textBytes(), QByteArray("<a>"));  // as Open: the mark is dropped
        QCOMPARE(tabs()->currentIndex(), 1);
        QCOMPARE(window->windowTitle(), expectedTitle(QStringLiteral("b.css")));
        // Startup files come without an open dialog; the sole dialog is the error for the missing
        // file.
        QCOMPARE(dialogs->kinds(), QStringList{"error"});
        QVERIFY(dialogs->lastText().contains("missing.js"));
    }

    void bytesThatAreNotUtf8AreKeptAndAnnouncedOnce()
    {
        // Latin-1 text, NUL bytes and a 10 MB line: all of it comes back byte for byte.
        QByteArray content = "<p>caf\xE9 cr\xE8me</p>\n";
        // The length is given because a QByteArray built from a plain literal would end at the
        // first NUL. The six bytes are a, NUL, b, NUL, 0xFF and 0xFE.
        content += QByteArray("a\0b\0\xFF\xFE", 6) + '\n';
        content += QByteArray(10 * 1024 * 1024, 'w') + '\n';
        // This line is valid UTF-8, unlike the first one, so the content is neither wholly one
        // encoding nor the other and any conversion on the way would change some bytes.
        content += "\xC3\xA9t\xC3\xA9\n";
        openWithDialog(file("latin.html", content));
        DocumentEditor *e = active();
        // Each of the four lines ends in a break and the last one is held back: one byte less than
        // the file, and a count of four lines rather than five.
        QCOMPARE(e->textBytes(), content.chopped(1));
        QCOMPARE(e->documentLineCount(), 4);
        // Told once, without a modal box.
        QCOMPARE(dialogs->kinds(), QStringList{"open"});
        const QString notice = window->notice();
        QVERIFY2(notice.contains("latin.html") && notice.contains("UTF-8") && notice.contains("Tools"),
                 qPrintable(notice));
        // The 10 MB line is shown without colours, and the same notice says so.
        QVERIFY(e->colouringOffForLongLines());
        QVERIFY2(notice.contains("megabyte"), qPrintable(notice));

        // Saved under another name, so that the result is compared with a file written from the
        // editor and not with the source itself.
        dialogs->saveAnswers.enqueue(path("copy.html"));
        QVERIFY(run("EnregistrerClick"));
        QCOMPARE(readFile(path("copy.html")), content);
        QVERIFY(!e->isDocumentModified());
    }

    void lineBreaksAndByteOrderMarksWhenSavedBack()
    {
        const QByteArray bom("\xEF\xBB\xBF");
        // The content has one CR, one CRLF and no break after the last line. The two kinds tie at
        // one each, so the first, CR, is what the save adds after "c".
        openWithDialog(file("opened.html", bom + "a\rb\r\nc"));
        emit window->filesDropped({file("dropped.html", bom + "a\rb\r\nc")});
        // Save All takes the answers in tab order, so the opened document gets the first path and
        // the dropped one the second.
        dialogs->saveAnswers.enqueue(path("opened-out.html"));
        dialogs->saveAnswers.enqueue(path("dropped-out.html"));
        QVERIFY(run("MenuItem1Click"));
        // Each line keeps its own break; the last line gets one, the file's usual (the first among equals).
        QCOMPARE(readFile(path("opened-out.html")), QByteArray("a\rb\r\nc\r"));
        QCOMPARE(readFile(path("dropped-out.html")), bom + "a\rb\r\nc\r");
    }

    // Each row is first saved untouched, then edited and saved again. In the crlf row "x" and
    // Enter after "<p>" give "<p>x\r\n\r\n</p>", and the held-back CRLF follows at the end.
    void unEditedFilesSaveBackTheirBytes_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("added");   // typed at the end of the first line, Enter included
        QTest::addColumn<QByteArray>("edited");  // the file saved after that
        QTest::newRow("crlf") << false << QByteArray("<p>\r\n</p>\r\n") << QByteArray("x\n")
                              << QByteArray("<p>x\r\n\r\n</p>\r\n");
        QTest::newRow("lf") << false << QByteArray("<p>\n</p>\n") << QByteArray("x\n") << QByteArray("<p>x\n\n</p>\n");
        QTest::newRow("cr") << true << QByteArray("<p>\r</p>\r") << QByteArray("x\n") << QByteArray("<p>x\r\r</p>\r");
        QTest::newRow("mixed") << false << QByteArray("a\r\nb\nc\rd\r\n") << QByteArray("x")
                               << QByteArray("ax\r\nb\nc\rd\r\n");
        // A file that is nothing but one break loads as an empty text with that break held back,
        // so typing "x" saves as "x" and the same break.
        QTest::newRow("lone lf") << false << QByteArray("\n") << QByteArray("x") << QByteArray("x\n");
        QTest::newRow("lone crlf") << true << QByteArray("\r\n") << QByteArray("x") << QByteArray("x\r\n");
        QTest::newRow("lone cr") << false << QByteArray("\r") << QByteArray("x") << QByteArray("x\r");
        QTest::newRow("blank lines") << false << QByteArray("\r\n\r\n") << QByteArray("x") << QByteArray("x\r\n\r\n");
        QTest::newRow("not utf-8, cr kept")
            << true << QByteArray("caf\xE9\r\xFF\r") << QByteArray("x") << QByteArray("caf\xE9x\r\xFF\r");
    }
    void unEditedFilesSaveBackTheirBytes()
    {
        QFETCH(bool, drop);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, added);
        QFETCH(QByteArray, edited);
        const QString p = file("page.html", content);
        if (drop)
            emit window->filesDropped({p});
        else
            openWithDialog(p);
        // The untouched document is saved to a copy, which must match the source byte for byte,
        // including a missing or odd final break.
        dialogs->saveAnswers.enqueue(path("copy.html"));
        QVERIFY(run("EnregistrerClick"));
        QCOMPARE(readFile(path("copy.html")), content);

        // New lines take the file's usual break.
        DocumentEditor *e = active();
        // Puts the caret at the end of the first line but before its break, so the typed
        // characters join that line and its own break stays behind them.
        e->setCursorPosition(0, 0);
        e->SendScintilla(DocumentEditor::SCI_LINEEND);
        // A "\n" in the added column means the Enter key, not a byte. The editor picks the break
        // itself, so the same "x\n" gives CRLF, LF or CR depending on the file.
        for (char c : added) {
            if (c == '\n')
                QTest::keyClick(e, Qt::Key_Return);
            else
                QTest::keyClicks(e, QString(QChar(c)));
        }
        dialogs->saveAnswers.enqueue(path("edited.html"));
        QVERIFY(run("EnregistrerClick"));
        QCOMPARE(readFile(path("edited.html")), edited);
    }

    // An empty text could come from an empty file or from one that held a single break. The rows
    // check that the single break comes back whatever edits were made between, while other files
    // whose text was removed are saved empty.
    void aLoneBreakSurvivesEditsThatLeadBackToIt_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("how");     // "open", "drop" or "reload": how the file came into the tab
        QTest::addColumn<QString>("edit");    // what the user does before saving
        QTest::addColumn<QString>("saveAs");  // where the save goes: "same" file or "other"
        QTest::addColumn<QByteArray>("saved");
        struct Break {
            const char *name;
            QByteArray bytes;
        };
        // Three breaks, three ways in, three edits and two targets make 54 rows, named like "crlf
        // reload type-delete other". The last column repeats the content: the file must come back
        // as it was.
        for (const Break &b : {Break{"lf", "\n"}, Break{"crlf", "\r\n"}, Break{"cr", "\r"}}) {
            for (const char *how : {"open", "drop", "reload"}) {
                for (const char *edit : {"none", "type-delete", "lines-removed"}) {
                    for (const char *saveAs : {"same", "other"})
                        QTest::addRow("%s %s %s %s", b.name, how, edit, saveAs)
                            << b.bytes << how << edit << saveAs << b.bytes;
                }
            }
        }
        // What an empty text saves as stays for the other files: nothing.
        QTest::newRow("empty file typed and deleted") << QByteArray() << "open"
                                                      << "type-delete"
                                                      << "same" << QByteArray();
        // Here the break belonged to a line with text. "<p>\n" shows as "<p>", and once that is
        // deleted the file is saved empty instead of as a lone break.
        QTest::newRow("a line removed") << QByteArray("<p>\n") << "open"
                                        << "lines-removed"
                                        << "same" << QByteArray();
        QTest::newRow("a line removed, reloaded") << QByteArray("<p>\r\n") << "reload"
                                                  << "lines-removed"
                                                  << "other" << QByteArray();
    }
    void aLoneBreakSurvivesEditsThatLeadBackToIt()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, how);
        QFETCH(QString, edit);
        QFETCH(QString, saveAs);
        QFETCH(QByteArray, saved);
        // For a reload the tab first opens different text, so the lone break can come only from
        // reading the file again.
        const QString p = file("page.html", how == "reload" ? QByteArray("<p>before</p>\n") : content);
        if (how == "drop")
            emit window->filesDropped({p});
        else
            openWithDialog(p);
        DocumentEditor *e = active();
        if (how == "reload") {
            // The file is overwritten behind the editor's back and the check is called directly,
            // so the test need not wait for the change to be noticed.
            qf::test::writeFile(p, content);
            window->externalChanges().check();
        }
        // Trimming stands in for the held-back break: "\r\n" becomes empty and "<p>\n" becomes
        // "<p>". It works because no content in the rows has other white space at its ends.
        QCOMPARE(e->textBytes(), content.isEmpty() ? QByteArray() : content.trimmed());
        if (edit == "type-delete") {
            // Deleted, not undone: the document stays modified.
            QTest::keyClicks(e, "x");
            QTest::keyClick(e, Qt::Key_Backspace);
            QVERIFY(e->isDocumentModified());
        } else if (edit == "lines-removed") {
            // Builds a text of more than one line and then deletes it in one go, so that line
            // breaks made while editing are removed along with the rest.
            QTest::keyClicks(e, "x");
            QTest::keyClick(e, Qt::Key_Return);
            QTest::keyClicks(e, "y");
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
        }
        // Whatever the row, the text is empty by now. Only what the document remembers of its file
        // can decide whether the save writes a break.
        QCOMPARE(e->textBytes(), QByteArray());
        const QString target = saveAs == "same" ? p : path("other.html");
        dialogs->saveAnswers.enqueue(target);
        QVERIFY(run("EnregistrerClick"));
        QCOMPARE(readFile(target), saved);
        // Neither the reload nor the save onto the same file may have asked anything.
        QVERIFY(dialogs->shownOf(QStringLiteral("question")).isEmpty());
        // Saved again unedited, the file stays as it is.
        dialogs->saveAnswers.enqueue(target);
        // The first save must not use up the remembered break: a second one has to write the same
        // bytes.
        QVERIFY(run("EnregistrerClick"));
        QCOMPARE(readFile(target), saved);
    }

    void aGrowingFileIsReadAsItWasWhenOpened()
    {
        const QString p = path("growing.html");
        // Stops by itself should an open never stop reading.
        qf::test::Appender appender(p, qint64(400) << 20);
        // Waits until the file holds more than 1 MiB, so that every open has a known minimum to
        // read; the size check in the loop relies on it.
        QVERIFY(appender.waitForMoreThan(1 << 20));
        // Whether the file grows during a given open depends on the appender getting the processor then, so
        // a few opens are tried until one saw it; each must stop where the file ended when it was opened.
        bool told = false;
        for (int attempt = 0; attempt < 5 && !told; ++attempt) {
            openWithDialog(p);
            QCOMPARE(tabs()->count(), 1);
            const QByteArray text = active()->textBytes();
            // The size recorded at opening is taken as the number of bytes read, and the text is
            // then measured against it.
            const qint64 read = window->workspace().activeDocument()->stamp.size;
            // The text is the file's first bytes, as many as it had when opened (possibly part of a line being
            // written); the break of the last line is held back as in any document.
            QVERIFY(read >= 1 << 20);
            // Waiting until the file has passed that size shows that it went on growing, and makes
            // sure there are enough bytes for first(read) below.
            QVERIFY(appender.waitForMoreThan(read));
            const QByteArray first = readFile(p).first(read);
            // The read may end in the middle of a line. Only if it happened to end on a line break
            // was one byte held back from the text.
            QCOMPARE(text, first.endsWith('\n') ? first.chopped(1) : first);
            const QString notice = window->notice();
            told = notice.contains("grandissait");
            // The notice need not appear in each attempt, but when it does it must name the file.
            QVERIFY2(!told || notice.contains("growing.html"), qPrintable(notice));
            // Clears away the tab and the notice, since the next attempt expects exactly one tab
            // and must not take an old notice for its own.
            window->workspace().close(*documentAt(0));
            window->showNotice(QString());
        }
        QVERIFY(told);
    }

    void saveOffersTheCaptionItsExtensionAndItsDirectory()
    {
        // A new document: its template name, its extension, no folder of its own.
        QVERIFY(run("NouveauHTMLClick"));
        dialogs->saveAnswers.enqueue(path("first.html"));
        QVERIFY(run("btnSaveClick"));
        // Taken as a copy, because r is assigned again from later dialogs while the list of shown
        // dialogs grows.
        qf::shell::FileDialogRequest r = dialogs->shown.constLast().request;
        QCOMPARE(r.fileName, QStringLiteral("SansNom.html"));
        QCOMPARE(r.defaultExt, QStringLiteral(".html"));
        QCOMPARE(r.initialDir, QString());
        QVERIFY(r.confirmOverwrite);
        QVERIFY(r.filter.isEmpty());
        QCOMPARE(captionAt(0), QStringLiteral("first.html"));
        QVERIFY(!active()->isDocumentModified());
        QVERIFY(readFile(path("first.html")).startsWith("<!DOCTYPE"));
        // Saving records the folder under the new caption; a new document had none, which is why
        // the dialog above had an empty initialDir.
        QCOMPARE(window->workspace().tabDirectories().value("first.html"), dirWithSlash());
        // The next Save opens on the file just written, not at home with its name.
        QVERIFY(run("btnSaveClick"));  // cancelled
        r = dialogs->shown.constLast().request;
        QCOMPARE(r.initialDir, dirWithSlash());
        QCOMPARE(r.fileName, QStringLiteral("first.html"));

        // An opened document saved into another folder under its own name: the next dialog opens there.
        QVERIFY(QDir(dir->path()).mkdir("other"));
        openWithDialog(file("page.css", "a{}"));
        dialogs->saveAnswers.enqueue(path("other/page.css"));
        QVERIFY(run("EnregistrerClick"));
        r = dialogs->shown.constLast().request;
        QCOMPARE(r.fileName, QStringLiteral("page.css"));
        QCOMPARE(r.defaultExt, QStringLiteral(".css"));
        // The request was made before the file was written, so it still names the folder the
        // document was opened from. The cancelled save that follows shows the new one.
        QCOMPARE(r.initialDir, dirWithSlash());
        QVERIFY(run("EnregistrerClick"));  // cancelled
        QCOMPARE(dialogs->shown.constLast().request.initialDir, dir->filePath("other/"));
        // The source had neither a final break nor any other to copy, and the saved file gets an
        // LF.
        QCOMPARE(readFile(path("other/page.css")), QByteArray("a{}\n"));

        // Under another name: the tab and the window follow the new name.
        dialogs->saveAnswers.enqueue(path("renamed.css"));
        // The caption, the title and the directory entry must change together: the next Save finds
        // its folder through the caption, so a stale entry would offer the wrong one.
        QVERIFY(run("EnregistrerClick"));
        QCOMPARE(captionAt(1), QStringLiteral("renamed.css"));
        QCOMPARE(window->windowTitle(), expectedTitle(QStringLiteral("renamed.css")));
        QCOMPARE(window->workspace().tabDirectories().value("renamed.css"), dirWithSlash());
        QVERIFY(run("EnregistrerClick"));
        QCOMPARE(dialogs->shown.constLast().request.initialDir, dirWithSlash());
        QCOMPARE(dialogs->shown.constLast().request.fileName, QStringLiteral("renamed.css"));
    }

    void aBackslashIsPartOfTheFileName()
    {
        // The second pass drops the file that the first one opened, so two tabs have the same
        // caption. That is why the active document is checked and not a tab index.
        for (bool drop : {false, true}) {
            const QString p = file("back\\slash.html", "<p>");
            if (drop)
                emit window->filesDropped({p});
            else
                openWithDialog(p);
            QCOMPARE(active()->textBytes(), QByteArray("<p>"));
            QCOMPARE(window->workspace().activeDocument()->caption, QStringLiteral("back\\slash.html"));
            QVERIFY(run("EnregistrerClick"));  // cancelled
            // Had the backslash been taken for a separator, the name would be just "slash.html"
            // and the folder would end in "back".
            const qf::shell::FileDialogRequest r = dialogs->shown.constLast().request;
            QCOMPARE(r.fileName, QStringLiteral("back\\slash.html"));
            QCOMPARE(r.initialDir, dirWithSlash());
        }
    }

    void cancelledOrImpossibleSavesChangeNothing()
    {
        const QByteArray original = "<p>text</p>\n";
        DocumentEditor *e = openModified("page.html", original);
        QVERIFY(run("EnregistrerClick"));  // cancelled
        QVERIFY(e->isDocumentModified());
        QCOMPARE(readFile(path("page.html")), original);

        // Two ways to fail: the folder does not exist, or a part of the path that should be a
        // folder is a regular file. Only the start of the message is compared; the reason after it
        // differs between the two.
        for (const QString &target : {path("missing/page.html"), path("page.html/inner.html")}) {
            dialogs->saveAnswers.enqueue(target);
            QVERIFY(run("EnregistrerClick"));
            QCOMPARE(dialogs->shown.constLast().kind, QStringLiteral("error"));
            QVERIFY2(dialogs->lastText().startsWith(QStringLiteral("Unable to create file \"%1\": ").arg(target)),
                     qPrintable(dialogs->lastText()));
            QCOMPARE(captionAt(0), QStringLiteral("page.html"));
            QVERIFY(e->isDocumentModified());
            QCOMPARE(readFile(path("page.html")), original);
        }
        // Hidden files are listed too, so a partly written or temporary file left by a failed save
        // would be noticed.
        QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"page.html"});

        // Without a document Save shows nothing.
        window->workspace().close(*documentAt(0));
        QVERIFY(run("btnSaveClick"));
        // The last dialog is still the error from the failed save, so Save without a document
        // added none to the list.
        QCOMPARE(dialogs->shown.constLast().kind, QStringLiteral("error"));
    }

    void saveAllShowsOneDialogPerDocumentAndACancelSkipsOnlyThatOne()
    {
        DocumentEditor *a = openModified("a.html");
        DocumentEditor *b = openModified("b.css");
        openWithDialog(file("c.js", "c();"));  // unmodified documents are offered too
        tabs()->setCurrentIndex(1);
        // Drops the open dialogs from the record, so that index 0 is the first save dialog.
        dialogs->shown.clear();
        // The null string in the middle is the cancel for b.css. Without it the third path would
        // go to the second document.
        for (const QString &answer : {path("a2.html"), QString(), path("c2.js")})
            dialogs->saveAnswers.enqueue(answer);
        QVERIFY(run("btnSaveAllClick"));
        QCOMPARE(dialogs->kinds(), (QStringList{"save", "save", "save"}));
        QCOMPARE(dialogs->shown[0].request.fileName, QStringLiteral("a.html"));
        QCOMPARE(dialogs->shown[1].request.fileName, QStringLiteral("b.css"));
        QCOMPARE(dialogs->shown[1].request.defaultExt, QStringLiteral(".css"));
        QCOMPARE(dialogs->shown[2].request.fileName, QStringLiteral("c.js"));
        QCOMPARE(captionAt(0), QStringLiteral("a2.html"));
        QCOMPARE(captionAt(1), QStringLiteral("b.css"));
        QCOMPARE(captionAt(2), QStringLiteral("c2.js"));
        QVERIFY(!a->isDocumentModified());
        // The cancelled document keeps its name and stays modified, while the ones before and
        // after it are saved.
        QVERIFY(b->isDocumentModified());
        QCOMPARE(readFile(path("c2.js")), QByteArray("c();\n"));
        // Save All goes through the tabs from the first, yet the tab the user was on must still be
        // the current one afterwards.
        QCOMPARE(tabs()->currentIndex(), 1);
    }

    void saveAllStopsAtAFailedWrite()
    {
        openModified("a.html");
        openModified("b.html");
        dialogs->shown.clear();
        // The first save fails because its folder is missing. The answer for the second document
        // is queued only to show that it is not used: no dialog for b.html and no file b2.html.
        dialogs->saveAnswers.enqueue(path("missing/a.html"));
        dialogs->saveAnswers.enqueue(path("b2.html"));
        QVERIFY(run("MenuItem1Click"));
        QCOMPARE(dialogs->kinds(), (QStringList{"save", "error"}));
        QVERIFY(!QFile::exists(path("b2.html")));
    }

    // The document may close only if it was unmodified, if the answer was No, or if Yes was
    // followed by a save that worked. A cancelled or failed save has to keep it, as its changes
    // would otherwise be lost.
    void closeAsksOnlyAboutModifiedDocuments_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QList<Button>>("answers");  // to the question
        QTest::addColumn<QString>("savePath");       // the save dialog's answer; empty: cancelled
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("written");
        QTest::newRow("not modified") << false << QList<Button>{} << "" << true << false;
        QTest::newRow("cancel keeps it") << true << QList<Button>{Button::Cancel} << "" << false << false;
        QTest::newRow("no closes without saving") << true << QList<Button>{Button::No} << "" << true << false;
        QTest::newRow("yes saves and closes") << true << QList<Button>{Button::Yes} << "saved.html" << true << true;
        QTest::newRow("yes, save cancelled: kept") << true << QList<Button>{Button::Yes} << "" << false << false;
        QTest::newRow("yes, save fails: kept")
            << true << QList<Button>{Button::Yes} << "missing/x.html" << false << false;
    }
    void closeAsksOnlyAboutModifiedDocuments()
    {
        QFETCH(bool, modified);
        QFETCH(QList<Button>, answers);
        QFETCH(QString, savePath);
        QFETCH(bool, closed);
        QFETCH(bool, written);

        // A Save of a CSS document first: Close does not set the default extension, it keeps this one.
        openWithDialog(file("style.css", "a{}"));
        dialogs->saveAnswers.enqueue(path("style.css"));
        QVERIFY(run("EnregistrerClick"));
        QVERIFY(QDir(dir->path()).mkdir("sub"));
        // Either way e is the editor of sub/index.html at tab index 1: openModified returns it,
        // and the comma expression opens the file first and then takes the active editor.
        DocumentEditor *e =
            modified ? openModified("sub/index.html") : (openWithDialog(file("sub/index.html", "<p>")), active());
        dialogs->shown.clear();
        for (Button answer : answers)
            dialogs->questionAnswers.enqueue(answer);
        if (!savePath.isEmpty())
            dialogs->saveAnswers.enqueue(path(savePath));
        QVERIFY(run("FermerClick"));

        if (modified) {
            QCOMPARE(dialogs->shown.first().kind, QStringLiteral("question"));
            QCOMPARE(dialogs->shown.first().text, question("index.html"));
        } else {
            QVERIFY(dialogs->shown.isEmpty());
        }
        if (answers.value(0) == Button::Yes) {
            // The question is at index 0 and the save dialog it led to at index 1.
            const qf::shell::FileDialogRequest r = dialogs->shown.at(1).request;
            QCOMPARE(r.fileName, QStringLiteral("index.html"));
            QCOMPARE(r.initialDir, dir->filePath("sub/"));
            // The document is an HTML file, but the extension is the one set by the earlier save
            // of style.css.
            QCOMPARE(r.defaultExt, QStringLiteral(".css"));
        }
        // The tab of style.css stays in every row, so one tab is left when the document closed and
        // two when it was kept.
        QCOMPARE(tabs()->count(), closed ? 1 : 2);
        if (!closed) {
            QCOMPARE(captionAt(1), QStringLiteral("index.html"));
            // The editor is looked at only if its tab was kept, as e may no longer exist once the
            // document is closed.
            QCOMPARE(e->isDocumentModified(), modified);
        }
        // With an empty savePath, path() returns the test folder, which exists, so the second
        // condition is needed to count that as nothing written.
        QCOMPARE(QFile::exists(path(savePath)) && !savePath.isEmpty(), written);
        if (written) {
            QCOMPARE(readFile(path(savePath)), QByteArray("<p>text</p>!\n"));
            QCOMPARE(window->workspace().tabDirectories().value("saved.html"), dirWithSlash());
        }
        // No row touches the file the document came from: Yes writes to the path chosen in the
        // dialog, not back to the source.
        QCOMPARE(readFile(path("sub/index.html")), modified ? QByteArray("<p>text</p>\n") : QByteArray("<p>"));
        QCOMPARE(window->workspace().tabDirectories().value("index.html"), dir->filePath("sub/"));  // never removed
    }

    void theCloseQuestionShowsItsTwoLines()
    {
        // The question's lines are joined by a lone CR, which a message box would not break on.
        qf::shell::QtDialogs real(window, expectedTitle());
        QString shown;
        // Queued beforehand because question() blocks until the box is answered; the timer fires
        // inside the box's own event loop. The captured locals are still alive then, since the
        // function has not returned.
        QTimer::singleShot(0, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown = box->text();
                // Clicking the button ends the box and lets question() return; No is also the
                // answer compared below.
                box->button(QMessageBox::No)->click();
            }
        });
        QCOMPARE(real.question(question("index.html")), Button::No);
        // The same text as question("index.html"), but with the CR turned into LF.
        QCOMPARE(
            shown,
            QStringLiteral("Le texte dans le fichier index.html a changé.\nVoulez-vous enregistrer les changements ?"));
    }

    void closeWithoutADocumentDoesNothing()
    {
        QVERIFY(run("btnFermerClick"));
        QVERIFY(run("FermerAllClick"));
        QVERIFY(dialogs->shown.isEmpty());
    }

    // Two of the three tabs are modified, so at most two questions come. Nothing closes until all
    // are settled: with No and then Cancel, a.html is still there and three tabs remain.
    void closeAllAsksAboutEveryModifiedDocument_data()
    {
        QTest::addColumn<QList<Button>>("answers");
        QTest::addColumn<QStringList>("saveAnswers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("tabsLeft");
        QTest::newRow("no to all") << QList<Button>{Button::No, Button::No} << QStringList{} << 2 << 0;
        QTest::newRow("cancel at the second keeps all")
            << QList<Button>{Button::No, Button::Cancel} << QStringList{} << 2 << 3;
        QTest::newRow("yes then no") << QList<Button>{Button::Yes, Button::No} << QStringList{"a-saved.html"} << 2 << 0;
        QTest::newRow("a cancelled save stops") << QList<Button>{Button::Yes} << QStringList{""} << 1 << 3;
    }
    void closeAllAsksAboutEveryModifiedDocument()
    {
        QFETCH(QList<Button>, answers);
        QFETCH(QStringList, saveAnswers);
        QFETCH(int, questions);
        QFETCH(int, tabsLeft);
        openModified("a.html");
        openWithDialog(file("plain.css", "x"));
        openModified("c.js");
        dialogs->shown.clear();
        for (Button answer : answers)
            dialogs->questionAnswers.enqueue(answer);
        // The empty string in a row stands for a cancelled save and is queued as a null string;
        // path() would turn it into the test folder.
        for (const QString &s : saveAnswers)
            dialogs->saveAnswers.enqueue(s.isEmpty() ? QString() : path(s));
        QVERIFY(run("FermerAllClick"));
        QStringList asked;
        // Save dialogs come between the questions after a Yes, so the questions are picked out
        // before they are counted and compared in tab order.
        for (const auto &s : dialogs->shown)
            if (s.kind == "question")
                asked << s.text;
        QCOMPARE(asked.size(), questions);
        QCOMPARE(asked.first(), question("a.html"));
        if (questions > 1)
            QCOMPARE(asked.at(1), question("c.js"));
        QCOMPARE(tabs()->count(), tabsLeft);
        if (saveAnswers.value(0) == "a-saved.html")
            QCOMPARE(readFile(path("a-saved.html")), QByteArray("<p>text</p>!\n"));
    }

    // The how column is either "close", for closing the window itself, or the name of a command to
    // run. Both must ask the same question and obey the answer.
    void quittingAsksAboutModifiedDocuments_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<Button>("answer");
        QTest::addColumn<bool>("windowCloses");
        QTest::newRow("close button, cancel") << "close" << Button::Cancel << false;
        QTest::newRow("close button, no") << "close" << Button::No << true;
        QTest::newRow("quit command, cancel") << "QuitterClick" << Button::Cancel << false;
        QTest::newRow("quit command, yes and saved") << "QuitterClick" << Button::Yes << true;
    }
    void quittingAsksAboutModifiedDocuments()
    {
        QFETCH(QString, how);
        QFETCH(Button, answer);
        QFETCH(bool, windowCloses);
        openWithDialog(file("kept.css", "k"));
        openModified("work.html");
        dialogs->shown.clear();
        dialogs->questionAnswers.enqueue(answer);
        // Queued in every row but used only after Yes. It is the document's own path, so the
        // file's content at the end tells whether a save took place.
        dialogs->saveAnswers.enqueue(path("work.html"));
        if (how == "close")
            window->close();
        else
            QVERIFY(run(how));
        QCOMPARE(dialogs->shown.first().text, question("work.html"));
        QCOMPARE(dialogs->kinds().count("question"), 1);  // the unmodified document is not asked about
        QCOMPARE(window->isVisible(), !windowCloses);
        // Quitting asks and saves but does not close the documents one by one, so both tabs are
        // there even when the window has closed.
        QCOMPARE(tabs()->count(), 2);
        if (answer == Button::Yes)
            QCOMPARE(readFile(path("work.html")), QByteArray("<p>text</p>!\n"));
        else
            QCOMPARE(readFile(path("work.html")), QByteArray("<p>text</p>\n"));
    }

    void quittingWithoutModifiedDocumentsAsksNothing()
    {
        openWithDialog(file("a.html", "a"));
        dialogs->shown.clear();
        // close() returns false when the window refuses, so this checks that quitting went through
        // and not just that nothing was asked.
        QVERIFY(window->close());
        QVERIFY(dialogs->shown.isEmpty());
    }
};

// Supplies main() with an application object and runs the private slots as tests. The class is
// declared in a .cpp file, so the generated moc code has to be included after it, or its
// meta-object would be undefined at link time.
QTEST_MAIN(FileCommandsTest)
#include "FileCommandsTest.moc"
