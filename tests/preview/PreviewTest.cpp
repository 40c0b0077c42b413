// Browser preview: which file is shown, where temporary copies go and that they go away; how the
// browser's desktop entry becomes a command.

#include "files/Errors.h"
#include "preview/core/BrowserLaunch.h"
#include "preview/core/PreviewFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace qf::preview;

namespace {
// A file that can't be opened gives a marker instead of an empty array, so a missing file never
// passes for an empty one where a test expects no bytes.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Replaces what the file held. The QFile closes on return, so the bytes are on disk for the
// caller's next step. A failed ASSERT_TRUE leaves only this helper; the calling test goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives bare names, not paths. QDir::Hidden is needed because listings otherwise skip names that
// start with a dot, as the copies' names do.
QStringList hiddenFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".preview."));
}
}  // namespace

TEST(PreviewFiles, ShowsEachKindOfDocumentFromTheRightPlace)
{
    QTemporaryDir site, scratch;
    const QString page = site.filePath(QStringLiteral("index.html"));
    // The temporary QFile closes at the end of the statement and leaves an empty page, which the
    // check for an untouched document below counts on.
    QFile(page).open(QIODevice::WriteOnly);
    PreviewFiles previews(scratch.path());

    // Saved and unmodified: the file itself, nothing written.
    const PreviewFiles::Shown saved = previews.prepare(1, page, QStringLiteral("index.html"), false, "ignored");
    EXPECT_EQ(saved.file, page);
    EXPECT_TRUE(hiddenFiles(site.path()).isEmpty());

    // Modified: a hidden copy beside it holding the editor's text, with the same extension.
    const PreviewFiles::Shown edited = previews.prepare(1, page, QStringLiteral("index.html"), true, "<p>é</p>\r\n");
    EXPECT_TRUE(edited.besideDocument);
    EXPECT_EQ(QFileInfo(edited.file).absolutePath(), site.path());
    EXPECT_TRUE(QFileInfo(edited.file).fileName().startsWith(QLatin1Char('.')));
    EXPECT_TRUE(edited.file.endsWith(QStringLiteral(".html")));
    EXPECT_EQ(readBytes(edited.file), QByteArray("<p>é</p>\r\n"));
    EXPECT_EQ(readBytes(page), QByteArray()) << "the document's own file is untouched";

    // Previewing again replaces the copy rather than piling them up.
    const PreviewFiles::Shown again = previews.prepare(1, page, QStringLiteral("index.html"), true, "v2");
    // Comparing the whole list checks two things at once: only one copy is left, and it is the one
    // just returned, whether or not its name was reused.
    EXPECT_EQ(hiddenFiles(site.path()), QStringList{QFileInfo(again.file).fileName()});

    // Never saved: the private scratch folder, named after the caption.
    const PreviewFiles::Shown fresh = previews.prepare(2, QString(), QStringLiteral("style.css"), true, "p{}");
    EXPECT_FALSE(fresh.besideDocument);
    EXPECT_TRUE(fresh.file.startsWith(scratch.path()));
    EXPECT_TRUE(fresh.file.endsWith(QStringLiteral(".css")));
    EXPECT_EQ(readBytes(fresh.file), QByteArray("p{}"));

    // Copies belong to the document number given to prepare, so releasing 1 must leave the scratch
    // copy of document 2 in place.
    previews.release(1);
    EXPECT_TRUE(hiddenFiles(site.path()).isEmpty()) << "closing the document removes its copy";
    EXPECT_TRUE(QFileInfo::exists(fresh.file));
}

TEST(PreviewFiles, EveryCopyGoesWhenTheEditorEnds)
{
    QTemporaryDir site, scratch;
    const QString page = site.filePath(QStringLiteral("a.html"));
    QString beside, fresh;
    {
        // The inner block ends this object's life while both temporary folders still exist, so the
        // checks after it see what the destructor removed.
        PreviewFiles previews(scratch.path());
        beside = previews.prepare(1, page, QStringLiteral("a.html"), true, "x").file;
        fresh = previews.prepare(2, QString(), QStringLiteral("b.html"), true, "y").file;
        ASSERT_TRUE(QFileInfo::exists(beside) && QFileInfo::exists(fresh));
    }
    EXPECT_FALSE(QFileInfo::exists(beside));
    EXPECT_FALSE(QFileInfo::exists(fresh));
    // AllEntries takes in folders as well as files, so a subfolder left behind in the scratch
    // folder would fail too.
    EXPECT_TRUE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

namespace {
// Builds an entry as the record spells it: process id, space, percent-encoded path, line feed.
// Slashes stay readable, while spaces and line breaks in a path can't split an entry: 12 and "/a
// b.html" give "12 /a%20b.html".
QByteArray recordLine(qint64 pid, const QString &path)
{
    return QByteArray::number(pid) + ' ' + path.toUtf8().toPercentEncoding("/") + '\n';
}
}  // namespace

TEST(PreviewFiles, CopiesOfAKilledEditorGoAtTheNextStartAndNothingElse)
{
    QTemporaryDir site, scratch, state;
    // The subfolder doesn't exist yet in the new state folder, so making the record has to create
    // it as well.
    const QString record = state.filePath(QStringLiteral("quillforge/preview-copies"));
    // Canonical, so that a link somewhere in the temporary folder's own path can't turn the real
    // leftover into the linked-folder case, which the cleanup has to leave alone.
    const QString page = QDir(site.path()).canonicalPath() + QStringLiteral("/index.html");
    writeBytes(page, "<p>saved</p>");

    // An editor makes a copy beside the page, then is killed.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed by SIGKILL, the child runs no destructor, so both the copy and its entry in the
        // record stay behind.
        auto *previews = new PreviewFiles(scratch.path(), record);
        previews->prepare(1, page, QStringLiteral("index.html"), true, "<p>typed</p>");
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    // Waiting also reaps the child. Until then it would linger as a zombie still holding its
    // process id, and the cleanup has to find that id dead.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const QStringList left = hiddenFiles(site.path());
    ASSERT_EQ(left.size(), 1);
    const QString leftover = site.filePath(left[0]);
    // Qt reports the current user's rights beside the owner's, so those flags are masked out
    // first. What remains must be exactly read and write for the owner; a single group or other
    // bit fails.
    EXPECT_EQ(QFile::permissions(record) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);

    // Entries the cleanup must not act on, as if recorded by the dead editor: a user's page, a link named
    // like a copy, a copy-like file in a folder now reached through a link; and a running editor's copy.
    const QString userCopyLike = site.filePath(QStringLiteral(".notes.Ab12Cd.preview.html"));
    writeBytes(userCopyLike, "the user's own");
    const QString link = site.filePath(QStringLiteral(".index.Zz99Yy.preview.html"));
    ASSERT_TRUE(QFile::link(page, link));
    QTemporaryDir other;
    const QString elsewhere = other.filePath(QStringLiteral(".page.Qq11Ww.preview.html"));
    writeBytes(elsewhere, "elsewhere");
    const QString linkedFolder = site.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(other.path(), linkedFolder));
    const QString running = site.filePath(QStringLiteral(".about.Rr22Tt.preview.html"));
    writeBytes(running, "shown by a running editor");
    {
        QFile out(record);
        // Appending keeps the entry the child wrote, without which the real leftover would be
        // unknown. The block closes the file, so the cleanup reads all the entries.
        ASSERT_TRUE(out.open(QIODevice::Append));
        // The first three carry the dead child's id, so only the path can save those files.
        // Process 1 lives as long as the system does and stands in for an editor still running.
        out.write(recordLine(child, page) + recordLine(child, link) +
                  recordLine(child, linkedFolder + QStringLiteral("/.page.Qq11Ww.preview.html")) +
                  recordLine(1, running));
    }

    // Five entries go in: four of the dead child, one of process 1. Only the child's real copy is
    // deleted and counted.
    EXPECT_EQ(removeLeftoverPreviewCopies(record), 1);
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_EQ(readBytes(page), QByteArray("<p>saved</p>"));
    // Asks about the link itself; QFileInfo::exists would follow it and answer for the page.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(userCopyLike)) << "never recorded";
    EXPECT_EQ(readBytes(elsewhere), QByteArray("elsewhere"));
    EXPECT_TRUE(QFileInfo::exists(running));
    // Only the running editor's entry is left.
    EXPECT_EQ(readBytes(record), recordLine(1, running));
}

TEST(PreviewFiles, ACopyRemovedInTimeLeavesNoEntry)
{
    QTemporaryDir site, scratch, state;
    const QString record = state.filePath(QStringLiteral("quillforge/preview-copies"));
    const QString page = site.filePath(QStringLiteral("a.html"));
    {
        PreviewFiles previews(scratch.path(), record);
        previews.prepare(1, page, QStringLiteral("a.html"), true, "x");
        // b.html was never created: a copy beside a document needs only the folder, not the
        // document's file.
        previews.prepare(2, site.filePath(QStringLiteral("b.html")), QStringLiteral("b.html"), true, "y");
        EXPECT_EQ(readBytes(record).count('\n'), 2);
        previews.release(1);
        EXPECT_EQ(readBytes(record).count('\n'), 1);
    }
    // The record goes with its last entry, and cleaning up from a record that doesn't exist counts
    // as nothing removed, not as an error.
    EXPECT_FALSE(QFileInfo::exists(record));
    EXPECT_EQ(removeLeftoverPreviewCopies(record), 0);
}

TEST(PreviewFiles, AFolderThatCannotBeWrittenFallsBackToTheScratchFolder)
{
    QTemporaryDir scratch;
    // A path whose folder does not exist stands for one that cannot be written, even by root.
    PreviewFiles previews(scratch.path());
    const PreviewFiles::Shown shown =
        previews.prepare(1, QStringLiteral("/nonexistent-folder/page.html"), QStringLiteral("page.html"), true, "t");
    EXPECT_FALSE(shown.besideDocument);
    EXPECT_TRUE(shown.file.startsWith(scratch.path()));
    EXPECT_EQ(readBytes(shown.file), QByteArray("t"));

    // With no document path and no usable scratch folder, no place is left for the copy, so
    // prepare throws instead of returning a file that isn't there.
    PreviewFiles nowhere(QStringLiteral("/nonexistent-folder"));
    EXPECT_THROW(nowhere.prepare(1, QString(), QStringLiteral("new.html"), true, "t"), qf::files::CommandError);
}

TEST(BrowserLaunch, ExecLinesBecomeCommandsWithTheLinkInPlace)
{
    // The space tells the field codes apart: %u and %U take the encoded link, with %20, while %f
    // takes the plain local path as a single argument.
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/site/my page.html"));
    const QString link = url.toString(QUrl::FullyEncoded);
    // Quotes group words and then vanish, even inside an argument: --flag="a b" becomes --flag=a
    // b. %i and %c add nothing, and %% gives one percent sign. Without its C++ escapes the sh line
    // reads "echo \"\$x\""; removing the outer quotes and the backslashes leaves the argument echo
    // "$x".
    struct Case {
        const char *exec;
        QStringList expected;
    } cases[] = {
        {"firefox-esr %u", {"firefox-esr", link}},
        {"/usr/bin/chromium %U", {"/usr/bin/chromium", link}},
        {"viewer %f", {"viewer", "/site/my page.html"}},
        {"browser --new-window", {"browser", "--new-window", link}},  // no field code: link at the end
        {"\"/opt/My Browser/run\" --flag=\"a b\" %U %i %c", {"/opt/My Browser/run", "--flag=a b", link}},
        {"sh -c \"echo \\\"\\$x\\\"\" %u", {"sh", "-c", "echo \"$x\"", link}},
        {"app 100%% %u", {"app", "100%", link}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(browserCommand(QString::fromUtf8(c.exec), url), c.expected);
    }
    // A line that can't be split, or that names no program, gives no command at all, not one with
    // the link as its program.
    EXPECT_FALSE(browserCommand(QStringLiteral("\"unclosed %u"), url));
    EXPECT_FALSE(browserCommand(QStringLiteral("   "), url));
    EXPECT_FALSE(browserCommand(QStringLiteral("%u"), url)) << "nothing to run";
}

TEST(BrowserLaunch, ReadsTheMainGroupsExecLine)
{
    // Exec[fr] is a key of its own and must not be taken for Exec, though it comes first. Spaces
    // around the equals sign are not part of the value, and the action group's Exec is ignored.
    EXPECT_EQ(desktopEntryExec(
                  "[Desktop Entry]\nName=B\nExec[fr]=x\nExec = browser %u\n[Desktop Action new]\nExec=browser --new\n"),
              QStringLiteral("browser %u"));
    EXPECT_EQ(desktopEntryExec("[Desktop Action new]\nExec=browser --new\n"), QString());
}

TEST(BrowserLaunch, FindsDesktopEntriesInTheDataFolders)
{
    QTemporaryDir home, system;
    QDir().mkpath(home.filePath(QStringLiteral("applications")));
    QDir().mkpath(system.filePath(QStringLiteral("applications/vendor")));
    // An entry in a subfolder is looked up with its slash turned into a dash:
    // vendor/browser.desktop is found as vendor-browser.desktop.
    QFile(system.filePath(QStringLiteral("applications/vendor/browser.desktop"))).open(QIODevice::WriteOnly);
    QFile(home.filePath(QStringLiteral("applications/mine.desktop"))).open(QIODevice::WriteOnly);
    // The environment belongs to the whole process, so the old values are kept for the end. The
    // checks in between are EXPECT, which doesn't leave the test on failure, so the closing lines
    // are still reached.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME"), dataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("XDG_DATA_DIRS", system.path().toUtf8());
    EXPECT_EQ(findDesktopEntry(QStringLiteral("mine.desktop")),
              home.filePath(QStringLiteral("applications/mine.desktop")));
    EXPECT_EQ(findDesktopEntry(QStringLiteral("vendor-browser.desktop")),
              system.filePath(QStringLiteral("applications/vendor/browser.desktop")));
    EXPECT_EQ(findDesktopEntry(QStringLiteral("absent.desktop")), QString());
    EXPECT_EQ(findDesktopEntry(QStringLiteral("../mine.desktop")), QString());
    qputenv("XDG_DATA_HOME", dataHome);
    qputenv("XDG_DATA_DIRS", dataDirs);
}
