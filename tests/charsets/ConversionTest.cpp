// The batch conversion over real directories made by the tests, with failures made either for real
// (a directory named like a page, an immutable file, a dangling link) or injected through the file
// system seam, since the tests run as root and permission bits do not stop root.

#include "charsets/core/Conversion.h"
#include "charsets/core/ConversionListing.h"
#include "charsets/core/FileError.h"
#include "charsets/core/FileSystem.h"
#include "charsets/core/LegacyFile.h"
#include "charsets/core/Paths.h"

#include "Files.h"
#include "KilledRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sys/sysmacros.h>

namespace qf::charsets {
namespace {

using test::convertKilledAtRename;
using test::mode;
using test::names;
using test::readFile;
using test::TempDir;
using test::writeFile;

// A windows-1252 page: both declaration forms, "é" and the euro sign.
const std::string kLegacyPage = "<html><head><meta charset=\"windows-1252\">\r\n"
                                "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n"
                                "</head><body>Caf\xE9 \x80 5</body></html>\r\n";
// Traced from the legacy page: the single byte E9 becomes the pair C3 A9 and 80 becomes the three
// bytes E2 82 AC. The short declaration loses its quotes, the http-equiv one keeps them and only
// has the charset name replaced, and the CRLF line ends stay as they were.
const std::string kConvertedPage = "<html><head><meta charset=utf-8>\r\n"
                                   "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
                                   "</head><body>Caf\xC3\xA9 \xE2\x82\xAC 5</body></html>\r\n";
// The declaration is wrong on purpose: it says windows-1252 while the letters are already UTF-8.
// Decoding this page again would double-encode its letters, so a normal run has to leave it alone;
// with fixLabels only the declaration changes.
const std::string kUtf8Page = "<meta charset=\"windows-1252\"><p>d\xC3\xA9j\xC3\xA0 UTF-8</p>";

// Asks the converter's own isTemporaryName rather than keeping a second pattern here, so this
// check is only as good as that function; the Paths tests at the end pin down which names it
// accepts.
bool hasTemporaryFiles(const std::string &dir)
{
    for (const std::string &name : names(dir))
        if (isTemporaryName(name))
            return true;
    return false;
}

// Sets only the charset, the one directory and the policy. The other fields keep their defaults,
// so a test that needs recursion, a dry run, a backup directory or patterns sets them on the
// returned request.
ConversionRequest requestFor(const std::string &dir, FailurePolicy policy = FailurePolicy::StopAtFirstFailure)
{
    ConversionRequest r;
    r.charset = LegacyCharset::Windows1252;
    r.directories = {dir};
    r.policy = policy;
    return r;
}

// Fails one step for files whose path contains a given text. The converter flushes on a helper thread,
// hence the lock around the descriptor names.
class FaultyFileSystem : public FileSystem {
public:
    // Open, Create and Rename are matched by the path in the call. Read, Write and Flush get only
    // a descriptor, so their path is looked up in the table filled when the descriptor was opened.
    enum class Step { Open, Read, Create, Write, Flush, Rename };

    // Holds one fault for each step: a second call for the same step replaces the first, while
    // faults for different steps stand side by side. Call it before the conversion starts, because
    // the table of faults is read without the lock.
    void failAt(Step step, std::string pathPart, int err) { m_faults[step] = {std::move(pathPart), err}; }

    // Like the other steps it returns 0 for success or an errno value. An injected fault returns
    // before the real open, so no descriptor exists that the caller would have to close.
    int openForReading(const std::string &path, int &fd) override
    {
        if (int err = fault(Step::Open, path))
            return err;
        const int r = FileSystem::openForReading(path, fd);
        // Only a descriptor that was really opened gets a path. The system hands out closed
        // numbers again, so each new open has to overwrite the entry of the file that had the
        // number before.
        if (r == 0)
            name(fd, path);
        return r;
    }
    int read(int fd, char *buffer, std::size_t size, std::size_t &got) override
    {
        if (int err = fault(Step::Read, nameOf(fd)))
            return err;
        return FileSystem::read(fd, buffer, size, got);
    }
    // The new descriptor is filed under the page's path, not the temporary file's own. A fault set
    // for "/c.html" therefore also hits the writing and flushing of the temporary file that is to
    // replace c.html.
    int createTemporary(const std::string &dir, const std::string &forName, const struct stat &like, int &fd,
                        std::string &tempPath) override
    {
        if (int err = fault(Step::Create, dir + "/" + forName))
            return err;
        const int r = FileSystem::createTemporary(dir, forName, like, fd, tempPath);
        if (r == 0)
            name(fd, dir + "/" + forName);
        return r;
    }
    int write(int fd, const char *data, std::size_t size) override
    {
        if (int err = fault(Step::Write, nameOf(fd))) {
            // A full disk takes part of the data before it fails.
            FileSystem::write(fd, data, size / 2);
            return err;
        }
        return FileSystem::write(fd, data, size);
    }
    // The real flush runs first and fills the errors, then the injected ones are laid over it:
    // errors[i] belongs to fds[i]. The return value stays that of the real call, so an injected
    // fault is the trouble of one file and not of the whole batch.
    int flush(std::span<const int> fds, std::vector<int> &errors) override
    {
        // Counts calls, not files, which lets a test work out how many batches there were.
        ++flushes;
        const int r = FileSystem::flush(fds, errors);
        for (std::size_t i = 0; i < fds.size(); ++i)
            if (int err = fault(Step::Flush, nameOf(fds[i])))
                errors[i] = err;
        return r;
    }
    // Matched on the destination, since that is the page's name; the source is a temporary name
    // beginning with a dot, in which a text such as "/c.html" does not occur.
    int rename(const std::string &from, const std::string &to) override
    {
        if (int err = fault(Step::Rename, to))
            return err;
        return FileSystem::rename(from, to);
    }

    // Atomic because the converter's helper thread raises it while the test reads it from its own
    // thread.
    std::atomic<int> flushes = 0;

private:
    void name(int fd, const std::string &path)
    {
        std::lock_guard lock(m_mutex);
        m_fdPaths[fd] = path;
    }
    // Returns a copy made under the lock, so the caller does not hold a reference into a map that
    // another thread may be changing. A descriptor that was never named gives an empty path, which
    // contains none of the texts the tests set.
    std::string nameOf(int fd)
    {
        std::lock_guard lock(m_mutex);
        return m_fdPaths[fd];
    }

    // Returns the errno value to inject, or 0 for none. The text may stand anywhere in the path,
    // so the tests pass "/c.html" with its slash: it matches dir/c.html but not a name that merely
    // ends in c.html.
    int fault(Step step, const std::string &path) const
    {
        const auto it = m_faults.find(step);
        return it != m_faults.end() && path.find(it->second.first) != std::string::npos ? it->second.second : 0;
    }

    // For each step, the text to look for in the path and the errno value to return.
    std::map<Step, std::pair<std::string, int>> m_faults;
    std::mutex m_mutex;
    std::map<int, std::string> m_fdPaths;
};

// One plain, non-recursive run over a folder where each file is there for a different rule: the
// suffix in either case, an empty page, a page with only its declaration to change, a page already
// in UTF-8, other suffixes and a subdirectory.
TEST(Conversion, DirectoryWithEveryKindOfEntry)
{
    TempDir dir;
    writeFile(dir / "a.html", kLegacyPage);
    writeFile(dir / "INDEX.HTML", kLegacyPage);
    writeFile(dir / "empty.html", "");
    writeFile(dir / "ascii.html", "<meta charset=\"windows-1252\"><p>plain</p>");
    writeFile(dir / "utf8.html", kUtf8Page);
    writeFile(dir / "page.htm", kLegacyPage);
    writeFile(dir / "notes.txt", kLegacyPage);
    writeFile(dir / "sub/deep.html", kLegacyPage);

    Converter converter;
    const ConversionSummary s = converter.convertDirectories(requestFor(dir.path()));

    EXPECT_EQ(readFile(dir / "a.html"), kConvertedPage);
    EXPECT_EQ(readFile(dir / "INDEX.HTML"), kConvertedPage);
    EXPECT_EQ(readFile(dir / "empty.html"), "");
    EXPECT_EQ(readFile(dir / "ascii.html"), "<meta charset=utf-8><p>plain</p>");
    EXPECT_EQ(readFile(dir / "utf8.html"), kUtf8Page) << "already UTF-8 must not be decoded again";
    EXPECT_EQ(readFile(dir / "page.htm"), kLegacyPage);
    EXPECT_EQ(readFile(dir / "notes.txt"), kLegacyPage);
    EXPECT_EQ(readFile(dir / "sub/deep.html"), kLegacyPage) << "subdirectories are not entered";

    // Five names end in .html in some case: a, INDEX, empty, ascii and utf8. Page.htm, notes.txt
    // and sub/deep.html are not even counted as found. The five split into three converted, one
    // unchanged and one left alone.
    EXPECT_EQ(s.found, 5u);
    EXPECT_EQ(s.converted.size(), 3u);
    EXPECT_EQ(s.unchanged, std::vector<std::string>{dir / "empty.html"}) << "its bytes would not change";
    ASSERT_EQ(s.leftAlone.size(), 1u);
    EXPECT_EQ(s.leftAlone[0].path, dir / "utf8.html");
    EXPECT_EQ(s.leftAlone[0].reason, LeftAloneReason::AlreadyUtf8);
    EXPECT_EQ(s.leftAlone[0].detail, "declares windows-1252, is UTF-8");
    EXPECT_TRUE(s.failed.empty());
    EXPECT_FALSE(s.anyFailure() || s.cancelled || s.stopped);
    EXPECT_EQ(countsLine(s), "3 files converted, 1 left alone (already UTF-8), 1 unchanged.");
    EXPECT_FALSE(hasTemporaryFiles(dir.path()));
}

TEST(Conversion, RecursiveEntersSubdirectoriesButNotLinksToThem)
{
    TempDir dir, outside;
    writeFile(dir / "top.html", kLegacyPage);
    writeFile(dir / "a/b/deep.html", kLegacyPage);
    writeFile(dir / "dir.html/inside.html", kLegacyPage);  // a directory named like a page is entered
    writeFile(outside / "away.html", kLegacyPage);
    ASSERT_EQ(::symlink(outside.path().c_str(), (dir / "linked").c_str()), 0);

    // In recursive mode a directory called dir.html is a folder to enter and no failure; without
    // recursion the same kind of name is taken for a page and fails, as
    // UnreadableEntryStopsOrIsSkippedByPolicy shows.
    ConversionRequest r = requestFor(dir.path(), FailurePolicy::ContinueAfterFailure);
    r.recursive = true;
    const ConversionSummary s = Converter().convertDirectories(r);

    EXPECT_EQ(readFile(dir / "top.html"), kConvertedPage);
    EXPECT_EQ(readFile(dir / "a/b/deep.html"), kConvertedPage);
    EXPECT_EQ(readFile(dir / "dir.html/inside.html"), kConvertedPage);
    // The link leads to a directory that holds a page fit for conversion, so this page would
    // change if the walk followed the link.
    EXPECT_EQ(readFile(outside / "away.html"), kLegacyPage);
    EXPECT_EQ(s.converted.size(), 3u);
    EXPECT_FALSE(s.anyFailure());
}

TEST(ConversionListing, PatternsMatchNamesOrPathsBelowTheDirectory)
{
    const struct {
        const char *relative, *pattern;
        bool matches;
    } cases[] = {
        // Without '/': the name, in any folder.
        {"a.html", "*.html", true},
        {"sub/deep/a.HTML", "*.html", true},
        {"sub/a.htm", "*.html", false},
        {".git", ".GIT", true},
        {"sub/node_modules", "node_modules", true},
        {"a.shtml", "?.shtml", true},
        {"ab.shtml", "?.shtml", false},
        // With '/': the whole path below the directory argument; * and ? stay within one name.
        {"old/a.html", "old/*", true},
        {"OLD/a.html", "old/*.html", true},
        {"old/sub/a.html", "old/*", false},
        {"old", "old/*", false},
        {"new/old/a.html", "old/*", false},
        {"old/a.html", "/old/*", true},
        {"old/a.html", "./old/*", true},
        {"old", "old/", true},
        {"old/x", "o?d/x", true},
        {"o/d/x", "o?d/x", false},
        {"old/sub", "old/sub/", true},
        // "**" stands for any number of folders, none included.
        {"a.html", "**/a.html", true},
        {"x/y/a.html", "**/a.html", true},
        {"x/y/b.html", "**/a.html", false},
        {"old/a/b/c.htm", "old/**/*.htm", true},
        {"old/c.htm", "old/**/*.htm", true},
        {"new/c.htm", "old/**/*.htm", false},
        {"old/a/b", "old/**", true},
        {"old", "old/**", true},
        {"old/a/b/c", "**/b/**", true},
        // Nothing matches an empty pattern or one of slashes only.
        {"a.html", "", false},
        {"a.html", "/", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(matchesEntry(c.relative, c.pattern), c.matches) << c.relative << " ~ " << c.pattern;
}

// Remembers every directory the walk lists.
class ListingSpy : public FileSystem {
public:
    int listDirectory(const std::string &dir, std::vector<DirectoryEntry> &entries) override
    {
        // Recorded before the real listing, so a directory the walk merely tried to list shows up
        // as well. A folder missing from the list was not touched at all.
        listed.push_back(dir);
        return FileSystem::listDirectory(dir, entries);
    }
    std::vector<std::string> listed;
};

TEST(Conversion, ExcludedFilesAreSkippedAndExcludedFoldersNotEntered)
{
    TempDir dir;
    writeFile(dir / "a.html", kLegacyPage);
    writeFile(dir / "skip.html", kLegacyPage);
    writeFile(dir / "notes.txt", kLegacyPage);
    writeFile(dir / ".git/x.html", kLegacyPage);
    writeFile(dir / "old/b.html", kLegacyPage);
    writeFile(dir / "old/keep/c.html", kLegacyPage);
    writeFile(dir / "new/old/d.html", kLegacyPage);
    writeFile(dir / "new/e.htm", kLegacyPage);

    ConversionRequest r = requestFor(dir.path(), FailurePolicy::ContinueAfterFailure);
    r.recursive = true;
    // The second pattern lets new/e.htm in, which "*.html" alone would not; being anchored, it
    // would not let in a .htm file of another folder.
    r.include = {"*.html", "new/*.htm"};
    r.exclude = {".Git", "old/*.html", "SKIP.html", "*.txt"};
    ListingSpy fs;
    const ConversionSummary s = Converter(fs).convertDirectories(r);

    // The missing .git shows that an excluded folder is not listed at all, rather than listed and
    // its files dropped afterwards. The order is fixed too: by name, and each folder's own
    // subfolders before its next sibling.
    EXPECT_EQ(fs.listed,
              (std::vector<std::string>{dir.path(), dir / "new", dir / "new/old", dir / "old", dir / "old/keep"}));
    // The pages of a folder come before those of its subfolders, so the result does not depend on
    // the order in which the file system returns the names.
    EXPECT_EQ(s.converted, (std::vector<std::string>{dir / "a.html", dir / "new/e.htm", dir / "new/old/d.html",
                                                     dir / "old/keep/c.html"}));
    EXPECT_EQ(s.excludedFolders, std::vector<std::string>{dir / ".git"});
    // Notes.txt matches "*.txt" but no include pattern, so it was never a candidate and does not
    // appear here.
    EXPECT_EQ(s.excludedFiles, (std::vector<std::string>{dir / "skip.html", dir / "old/b.html"}))
        << "a file that is no page is not counted as skipped";
    EXPECT_EQ(readFile(dir / ".git/x.html"), kLegacyPage);
    EXPECT_EQ(readFile(dir / "old/b.html"), kLegacyPage);
    EXPECT_EQ(readFile(dir / "skip.html"), kLegacyPage);
}

TEST(Conversion, PermissionsAreKeptAndTheFileIsReplaced)
{
    TempDir dir;
    writeFile(dir / "a.html", kLegacyPage);
    // Set after the file is written, so the mode does not depend on the umask the tests run under.
    ASSERT_EQ(::chmod((dir / "a.html").c_str(), 0640), 0);
    struct stat before {};
    ::stat((dir / "a.html").c_str(), &before);

    Converter().convertDirectories(requestFor(dir.path()));

    struct stat after {};
    ::stat((dir / "a.html").c_str(), &after);
    EXPECT_EQ(mode(dir / "a.html"), 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    // The old page is still there when its replacement is created, so the two cannot share an
    // inode number. Equal numbers here would mean the page had been overwritten in place, where a
    // crash could leave half a page.
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced by rename, not rewritten in place";
    EXPECT_EQ(readFile(dir / "a.html"), kConvertedPage);
}

TEST(Conversion, SymbolicLinkInsideTheTreeConvertsItsTargetAndStaysALink)
{
    TempDir dir;
    // The walk is not recursive, so the page in pages/ can be reached only through the link beside
    // it.
    writeFile(dir / "pages/real.html", kLegacyPage);
    const std::string target = dir / "pages/real.html";
    ASSERT_EQ(::symlink("pages/real.html", (dir / "link.html").c_str()), 0);
    ASSERT_EQ(::symlink("missing.html", (dir / "dangling.html").c_str()), 0);

    // Dangling.html comes before link.html in name order. With the stopping policy its failure
    // would end the walk before the link was reached.
    const ConversionSummary s =
        Converter().convertDirectories(requestFor(dir.path(), FailurePolicy::ContinueAfterFailure));

    struct stat st {};
    ASSERT_EQ(::lstat((dir / "link.html").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readFile(target), kConvertedPage);
    // Looks in the target's folder, because the rename has to happen there: a rename over
    // link.html would put a regular file in the place of the link.
    EXPECT_FALSE(hasTemporaryFiles(dir / "pages"));
    // The page is reported under the name the walk found, which is the link's and not the
    // target's.
    EXPECT_EQ(s.converted, std::vector<std::string>{dir / "link.html"});

    ASSERT_EQ(s.failed.size(), 1u);
    EXPECT_EQ(s.failed[0].message,
              "Unable to open file \"" + (dir / "dangling.html") + "\": No such file or directory");
}

// A page name that is a link out of the folder (to a system file, a binary, another site) or to
// something that is not a regular file is not the converter's to rewrite, nor to leave temporary files
// beside; it is reported instead.
TEST(Conversion, LinksLeavingTheTreeOrNotToAFileAreLeftAlone)
{
    TempDir dir, outside;
    // Built with an explicit length because the text holds a zero byte, where a plain conversion
    // from the literal would stop. The twelve bytes are the eleven written ones and the literal's
    // own terminator. The literal is split after \x7F because the E that follows is a hex digit
    // and would be read as part of the escape.
    const std::string binary = std::string("\x7F"
                                           "ELF\x02\x01\x01\x00\xE9\x80\xFF",
                                           12);
    writeFile(outside / "real.html", kLegacyPage);
    writeFile(outside / "program", binary);
    // Neither the folder nor the pipe has a page suffix, so the walk meets them only through their
    // links and the count of entries left alone is exactly the number of links.
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    // The relative link in climb.html works because both temporary directories lie in the same
    // parent. The link to "/" is both outside the tree and not a regular file; the expected reason
    // shows that leaving the folder is decided first.
    const struct {
        const char *name;
        std::string target;
        LeftAloneReason reason;
    } links[] = {
        {"away.html", outside / "real.html", LeftAloneReason::LinkLeavesFolder},
        {"binary.html", outside / "program", LeftAloneReason::LinkLeavesFolder},
        {"climb.html", "../" + baseName(outside.path()) + "/real.html", LeftAloneReason::LinkLeavesFolder},
        {"root.html", "/", LeftAloneReason::LinkLeavesFolder},
        {"folder.html", "folder", LeftAloneReason::LinkNotRegularFile},
        {"pipe.html", "pipe", LeftAloneReason::LinkNotRegularFile},
    };
    for (const auto &l : links)
        ASSERT_EQ(::symlink(l.target.c_str(), (dir / l.name).c_str()), 0) << l.name;

    // The dry run must give the same reasons as the real one, so both passes go through the same
    // checks. Nothing here may be converted, so the first pass leaves nothing behind that would
    // change the second.
    for (bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "dry run" : "for real");
        ConversionRequest r = requestFor(dir.path(), FailurePolicy::ContinueAfterFailure);
        r.dryRun = dryRun;
        const ConversionSummary s = Converter().convertDirectories(r);

        EXPECT_EQ(readFile(outside / "real.html"), kLegacyPage);
        EXPECT_EQ(readFile(outside / "program"), binary);
        // Comparing the whole set of names also catches a temporary file left beside a link's
        // target.
        EXPECT_EQ(names(outside.path()), (std::set<std::string>{"real.html", "program"}));
        EXPECT_TRUE(s.failed.empty());
        // The number equals the number of links and every link is then found by its path, so each
        // is reported exactly once; the order is left open.
        ASSERT_EQ(s.leftAlone.size(), std::size(links));
        for (const auto &l : links) {
            const auto it = std::find_if(s.leftAlone.begin(), s.leftAlone.end(),
                                         [&](const LeftAloneFile &f) { return f.path == dir / l.name; });
            ASSERT_NE(it, s.leftAlone.end()) << l.name;
            EXPECT_EQ(it->reason, l.reason) << l.name;
        }
        EXPECT_NE(countsLine(s).find(", 6 links left alone"), std::string::npos) << countsLine(s);
    }
}

// The tree is the one given: a link from a sub-directory up to its parent leaves it when the
// sub-directory is converted on its own, and is followed when the parent is converted recursively.
TEST(Conversion, TheTreeIsTheDirectoryGiven)
{
    TempDir dir;
    writeFile(dir / "top.html", kLegacyPage);
    writeFile(dir / "sub/page.html", kLegacyPage);
    ASSERT_EQ(::symlink("../top.html", (dir / "sub/up.html").c_str()), 0);

    // Up.html resolves to top.html one level above, which is not below sub, so the link leaves the
    // tree of this run although it stays within the larger folder.
    ConversionSummary s = Converter().convertDirectories(requestFor(dir / "sub"));
    EXPECT_EQ(readFile(dir / "top.html"), kLegacyPage);
    ASSERT_EQ(s.leftAlone.size(), 1u);
    EXPECT_EQ(s.leftAlone[0].reason, LeftAloneReason::LinkLeavesFolder);

    ConversionRequest r = requestFor(dir.path());
    r.recursive = true;
    s = Converter().convertDirectories(r);
    EXPECT_EQ(readFile(dir / "top.html"), kConvertedPage);
    // Sub/page.html is missing from the list because the first run has already converted it.
    // Top.html is a page of the top folder and so comes before sub/up.html, which makes the link
    // the later name of the same file.
    EXPECT_EQ(s.converted, std::vector<std::string>{dir / "top.html"}) << "once, not again through its link";
    EXPECT_EQ(s.leftAloneCount(LeftAloneReason::SameFileAsEarlier), 1u);
}

// A page that is UTF-8 apart from a stray legacy byte would have every UTF-8 letter double-encoded by
// decoding it whole (é becoming Ã©); it is left alone and the first stray byte is named.
TEST(Conversion, MixedPagesAreLeftAloneWithTheirFirstStrayByte)
{
    TempDir dir;
    const std::string mixed = "<p>d\xC3\xA9j\xC3\xA0 vu, caf\xE9</p>";
    writeFile(dir / "mixed.html", mixed);
    writeFile(dir / "legacy.html", kLegacyPage);
    // The dry run has to come first. The real run turns legacy.html into UTF-8, after which a dry
    // run would find nothing to convert and the expected counts line would no longer hold for both
    // passes.
    for (bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "dry run" : "for real");
        ConversionRequest r = requestFor(dir.path());
        r.dryRun = dryRun;
        const ConversionSummary s = Converter().convertDirectories(r);

        EXPECT_EQ(readFile(dir / "mixed.html"), mixed);
        ASSERT_EQ(s.leftAlone.size(), 1u);
        EXPECT_EQ(s.leftAlone[0].reason, LeftAloneReason::Mixed);
        // Counted in bytes from 0: "<p>d" takes 0 to 3, the first accented letter 4 and 5, j 6,
        // the second accented letter 7 and 8, " vu, " 9 to 13 and "caf" 14 to 16, so the lone E9
        // stands at 17. It is invalid because "<" follows it where UTF-8 needs a continuation
        // byte.
        EXPECT_EQ(s.leftAlone[0].detail, "first invalid byte at offset 17");
        // A mixed page has its own part in the line and is not added to the pages that are already
        // UTF-8, which stay at 0.
        EXPECT_EQ(countsLine(s), "1 file converted, 0 left alone (already UTF-8), 1 mixed page left alone.");
    }
    EXPECT_EQ(Converter().convertFile(LegacyCharset::Windows1252, dir / "mixed.html"), FileOutcome::LeftAlone);
    EXPECT_EQ(readFile(dir / "mixed.html"), mixed);
}

// Pages whose conversion gives their own bytes back are counted apart, in a dry run as well, and are not
// rewritten (their modification time stays).
TEST(Conversion, PagesThatWouldNotChangeAreCountedUnchanged)
{
    TempDir dir;
    writeFile(dir / "plain.html", "<p>plain ASCII, no declaration</p>");
    // Its text is ASCII as in the other page, but the declaration has to change, so its bytes do
    // too and it counts as converted.
    writeFile(dir / "declared.html", "<meta charset=windows-1252><p>plain</p>");
    struct stat before {};
    ::stat((dir / "plain.html").c_str(), &before);
    // Dry run first again: the real run corrects declared.html, and a later pass would not count
    // it as converted any more.
    for (bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "dry run" : "for real");
        ConversionRequest r = requestFor(dir.path());
        r.dryRun = dryRun;
        const ConversionSummary s = Converter().convertDirectories(r);
        EXPECT_EQ(s.unchanged, std::vector<std::string>{dir / "plain.html"});
        EXPECT_EQ(s.converted, std::vector<std::string>{dir / "declared.html"});
    }
    struct stat after {};
    ::stat((dir / "plain.html").c_str(), &after);
    // Replacement is done by renaming a new file over the page, so an unchanged inode number shows
    // that the two passes did not replace it.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(Converter().convertFile(LegacyCharset::Windows1252, dir / "plain.html"), FileOutcome::Unchanged);
}

TEST(Conversion, TwoNamesOfOneFileConvertItOnce)
{
    TempDir dir;
    writeFile(dir / "b.html", kLegacyPage);
    // The link sorts before its target, so the file is converted through the name a.html, and
    // b.html is the later name that must be recognised as the same file.
    ASSERT_EQ(::symlink("b.html", (dir / "a.html").c_str()), 0);

    const ConversionSummary s = Converter().convertDirectories(requestFor(dir.path()));

    EXPECT_EQ(readFile(dir / "b.html"), kConvertedPage);
    EXPECT_EQ(s.converted.size(), 1u);
    EXPECT_EQ(s.leftAloneCount(LeftAloneReason::SameFileAsEarlier), 1u);
}

// Hard links are names of their own: replacing one name leaves the other on the old content, so each
// is converted rather than skipped as already done.
TEST(Conversion, HardLinkedNamesAreEachConverted)
{
    TempDir dir;
    writeFile(dir / "a.html", kLegacyPage);
    // Both names share one inode until the first is replaced. The rename then gives a.html a new
    // file while b.html still leads to the old one, so a check for duplicates by inode alone would
    // wrongly skip b.html.
    ASSERT_EQ(::link((dir / "a.html").c_str(), (dir / "b.html").c_str()), 0);

    const ConversionSummary s = Converter().convertDirectories(requestFor(dir.path()));

    EXPECT_EQ(readFile(dir / "a.html"), kConvertedPage);
    EXPECT_EQ(readFile(dir / "b.html"), kConvertedPage);
    EXPECT_EQ(s.converted.size(), 2u);
    EXPECT_TRUE(s.leftAlone.empty());
}

// A directory named like a page cannot be read: the walk stops there in the dialogs' mode and goes on
// in the command line's. This fails for root too.
TEST(Conversion, UnreadableEntryStopsOrIsSkippedByPolicy)
{
    for (FailurePolicy policy : {FailurePolicy::StopAtFirstFailure, FailurePolicy::ContinueAfterFailure}) {
        const bool stop = policy == FailurePolicy::StopAtFirstFailure;
        SCOPED_TRACE(stop ? "stop" : "continue");
        TempDir dir;
        writeFile(dir / "a.html", kLegacyPage);
        // Its name sorts between a.html and z.html, so one page lies before the failure and one
        // after it, and the two policies give different results for the second.
        ASSERT_EQ(::mkdir((dir / "m.html").c_str(), 0755), 0);
        writeFile(dir / "z.html", kLegacyPage);

        const ConversionSummary s = Converter().convertDirectories(requestFor(dir.path(), policy));

        EXPECT_EQ(readFile(dir / "a.html"), kConvertedPage) << "files before the failure stay converted";
        EXPECT_EQ(readFile(dir / "z.html"), stop ? kLegacyPage : kConvertedPage);
        ASSERT_EQ(s.failed.size(), 1u);
        EXPECT_EQ(s.failed[0].message, "Unable to open file \"" + (dir / "m.html") + "\": Is a directory");
        EXPECT_EQ(s.stopped, stop);
        // With the stopping policy only a.html is done; going on adds z.html. The directory itself
        // is counted as failed under both.
        EXPECT_EQ(s.converted.size(), stop ? 1u : 2u);
        EXPECT_FALSE(hasTemporaryFiles(dir.path()));
    }
}

// An immutable file cannot be replaced, and nothing can be created in an immutable directory, even by
// root: the real failures a read-only file or folder gives a normal user.
bool makeImmutable(const std::string &path, bool on)
{
    return std::system(("chattr " + std::string(on ? "+i" : "-i") + " '" + path + "' 2>/dev/null").c_str()) == 0;
}

// Lifts the flag again however the test ends, so the temporary directory can be removed.
struct Immutable {
    // The order of the members matters: path is declared before made, so it is already filled when
    // made is computed from it. Swapping the two fields would pass an unbuilt string to
    // makeImmutable.
    explicit Immutable(std::string p) : path(std::move(p)), made(makeImmutable(path, true)) {}
    ~Immutable() { release(); }
    // May be called early by a test and again by the destructor; clearing made turns the second
    // call into nothing. If the flag was never set there is nothing to lift.
    void release()
    {
        if (made)
            makeImmutable(path, false);
        made = false;
    }
    std::string path;
    // True while the flag is set by this object; false when setting it failed or after the
    // release.
    bool made;
};

TEST(Conversion, ImmutableFileKeepsItsContentAndIsReported)
{
    TempDir dir;
    writeFile(dir / "a.html", kLegacyPage);
    writeFile(dir / "locked.html", kLegacyPage);
    writeFile(dir / "z.html", kLegacyPage);
    const std::string locked = dir / "locked.html";
    // Declared after the temporary directory and so destroyed before it, which lifts the flag
    // before the directory is removed.
    Immutable guard(locked);
    if (!guard.made)
        GTEST_SKIP() << "chattr +i is not available on this file system";

    const ConversionSummary s = Converter().convertDirectories(requestFor(dir.path()));
    guard.release();

    EXPECT_EQ(readFile(locked), kLegacyPage);
    EXPECT_EQ(readFile(dir / "a.html"), kConvertedPage);
    EXPECT_EQ(readFile(dir / "z.html"), kLegacyPage) << "the walk stops at the failing file";
    ASSERT_EQ(s.failed.size(), 1u);
    // The message names the page and not the temporary file. The reason is "Operation not
    // permitted" and not "Permission denied", which is what permission bits give in
    // ReadOnlyFileKeepsItsContentAndIsReported.
    EXPECT_EQ(s.failed[0].message, "Unable to create file \"" + locked + "\": Operation not permitted");
    EXPECT_FALSE(hasTemporaryFiles(dir.path()));
}

// Runs `work` in a child process as "nobody" (root ignores permission bits) and returns what it returns,
// handed over through a pipe; a text starting with "!" when the child could not run it.
std::string asNobody(const std::function<std::string()> &work)
{
    constexpr uid_t kNobody = 65534;
    int fds[2];
    if (::pipe(fds) != 0)
        return "!pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // The group has to go first: once the user is no longer root, the process has no right to
        // change its group. If either call fails the child leaves at once, so the work never runs
        // as root by mistake.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        // The child leaves through _exit, so it does not run the exit handlers or flush the
        // buffered output it inherited from the test process. A write that does not take the whole
        // text gives status 3, which the parent treats as a failure.
        const std::string text = work();
        ::_exit(::write(fds[1], text.data(), text.size()) == ssize_t(text.size()) ? 0 : 3);
    }
    ::close(fds[1]);
    std::string text;
    char buf[4096];
    // Reads until the end of the pipe, which comes only when every writing end is closed; the
    // parent therefore closes its own first. Waiting for the child before reading could hang,
    // since a text larger than the pipe's buffer would block the child in its write.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        text.append(buf, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Text from a child that ended badly is thrown away, as it may be incomplete, and the marker
    // is returned instead.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "!child failed";
}

// Permission bits do not stop root, so as root the conversion runs in a child process as "nobody".
// Returns the summary's failure messages, one a line.
std::string failuresAsUnprivileged(const ConversionRequest &request, const std::string &ownedDir)
{
    const auto failures = [&request] {
        std::string text;
        for (const FailedFile &f : Converter().convertDirectories(request).failed)
            text += f.message + "\n";
        return text;
    };
    // Someone who is not root is already subject to permission bits, and could not change the user
    // anyway, so the work runs in this process.
    if (::geteuid() != 0)
        return failures();
    // Only the directory itself changes hands, so that the child may create and rename files in
    // it. The pages inside keep their owner, and a caller that needs them to belong to "nobody"
    // has to see to it first.
    if (::chown(ownedDir.c_str(), 65534, 65534) != 0)
        return "chown failed";
    return asNobody(failures);
}

// A page the user made read-only is not theirs to replace, even though its directory would allow a
// rename over it: it keeps its content and stops the walk like any page that cannot be written.
TEST(Conversion, ReadOnlyFileKeepsItsContentAndIsReported)
{
    TempDir dir;
    writeFile(dir / "a.html", kLegacyPage);
    writeFile(dir / "locked.html", kLegacyPage);
    writeFile(dir / "z.html", kLegacyPage);
    const std::string locked = dir / "locked.html";
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    // As root the pages must belong to the user the child runs as. The refusal then comes from the
    // read-only bit on a page of one's own, and not from the page being someone else's.
    if (::geteuid() == 0) {
        for (const char *name : {"a.html", "locked.html", "z.html"})
            ASSERT_EQ(::chown((dir / name).c_str(), 65534, 65534), 0);
    }

    const std::string failures = failuresAsUnprivileged(requestFor(dir.path()), dir.path());

    // The whole text is compared, so a second failure or one of the markers for a child that did
    // not run would show up here too.
    EXPECT_EQ(failures, "Unable to create file \"" + locked + "\": Permission denied\n");
    EXPECT_EQ(readFile(locked), kLegacyPage);
    EXPECT_EQ(mode(locked), 0444u);
    EXPECT_EQ(readFile(dir / "a.html"), kConvertedPage);
    EXPECT_EQ(readFile(dir / "z.html"), kLegacyPage) << "the walk stops at the failing file";
    EXPECT_FALSE(hasTemporaryFiles(dir.path()));
}

// Here the folder is locked and not a page: the pages could still be read, but no temporary file
// can be created beside them, so with the continuing policy each page fails on its own.
TEST(Conversion, ImmutableDirectoryKeepsEveryPage)
{
    TempDir dir;
    writeFile(dir / "ro/a.html", kLegacyPage);
    writeFile(dir / "ro/b.html", kLegacyPage);
    const std::string ro = dir / "ro";
    Immutable guard(ro);
    if (!guard.made)
        GTEST_SKIP() << "chattr +i is not available on this file system";

    const ConversionSummary s = Converter().convertDirectories(requestFor(ro, FailurePolicy::ContinueAfterFailure));
    guard.release();

    EXPECT_EQ(readFile(ro + "/a.html"), kLegacyPage);
    EXPECT_EQ(readFile(ro + "/b.html"), kLegacyPage);
    ASSERT_EQ(s.failed.size(), 2u);
    EXPECT_EQ(s.failed[0].message, "Unable to create file \"" + ro + "/a.html\": Operation not permitted");
    EXPECT_TRUE(s.converted.empty());
    // Compares the complete listing, so the folder must hold exactly what it held before.
    EXPECT_EQ(names(ro), (std::set<std::string>{"a.html", "b.html"}));
}

// Breaks each step of a replacement for the third of four pages, once with every page in a batch
// of its own and once with all four together, and expects the same outcome for both sizes and
// every step.
TEST(Conversion, InjectedFailuresKeepTheOldBytes)
{
    using Step = FaultyFileSystem::Step;
    struct Case {
        const char *name;
        Step step;
        int err;
        // The % stands for the page's path and is filled in below, since the temporary directory
        // is known only at run time.
        const char *message;  // after the quoted path
    };
    // Failures while reading the page say "Unable to open file", those while writing its
    // replacement say "Unable to create file". Writing, flushing and renaming all work on a
    // temporary file, yet the message has to name the page.
    const Case cases[] = {
        {"open", Step::Open, EACCES, "Unable to open file \"%\": Permission denied"},
        {"read", Step::Read, EIO, "Unable to open file \"%\": Input/output error"},
        {"create", Step::Create, EROFS, "Unable to create file \"%\": Read-only file system"},
        {"disk full", Step::Write, ENOSPC, "Unable to create file \"%\": No space left on device"},
        {"flush", Step::Flush, EIO, "Unable to create file \"%\": Input/output error"},
        {"rename", Step::Rename, EPERM, "Unable to create file \"%\": Operation not permitted"},
    };
    for (const Case &c : cases) {
        // With 1 each page is finished before the next. With 100 the four pages share a batch, so
        // the failure of c.html must not take down the others that are flushed and renamed with
        // it.
        for (std::size_t batch : {1u, 100u}) {
            SCOPED_TRACE(testing::Message() << c.name << ", batch of " << batch);
            TempDir dir;
            for (const char *name : {"a.html", "b.html", "c.html", "d.html"})
                writeFile(dir / name, kLegacyPage);
            FaultyFileSystem fs;
            fs.failAt(c.step, "/c.html", c.err);
            Converter converter(fs, {batch, 64u << 20});

            ConversionSummary s =
                converter.convertDirectories(requestFor(dir.path(), FailurePolicy::ContinueAfterFailure));

            EXPECT_EQ(readFile(dir / "c.html"), kLegacyPage);
            for (const char *name : {"a.html", "b.html", "d.html"})
                EXPECT_EQ(readFile(dir / name), kConvertedPage) << name;
            ASSERT_EQ(s.failed.size(), 1u);
            std::string expected = c.message;
            expected.replace(expected.find('%'), 1, dir / "c.html");
            EXPECT_EQ(s.failed[0].message, expected);
            EXPECT_FALSE(hasTemporaryFiles(dir.path()));

            // The dialogs' mode: the same failure stops the walk after the files before it.
            for (const char *name : {"a.html", "b.html", "d.html"})
                writeFile(dir / name, kLegacyPage);
            // The fault is still set from the first run, and c.html still has its old bytes
            // because it failed there; only the other three had to be written anew. Even in the
            // shared batch a.html and b.html must be finished, though the failure comes while they
            // are in it.
            s = converter.convertDirectories(requestFor(dir.path(), FailurePolicy::StopAtFirstFailure));
            EXPECT_EQ(readFile(dir / "a.html"), kConvertedPage);
            EXPECT_EQ(readFile(dir / "b.html"), kConvertedPage);
            EXPECT_EQ(readFile(dir / "c.html"), kLegacyPage);
            EXPECT_EQ(readFile(dir / "d.html"), kLegacyPage);
            EXPECT_TRUE(s.stopped);
            EXPECT_EQ(s.converted.size(), 2u);
            EXPECT_FALSE(hasTemporaryFiles(dir.path()));
        }
    }
}

// Renames run a batch behind the walk; a rename failure there still stops the walk at that file, before
// a later file that failed to read.
TEST(Conversion, StopAtFirstFailureFollowsWalkOrderAcrossBatches)
{
    using Step = FaultyFileSystem::Step;
    TempDir dir;
    for (const char *name : {"a.html", "b.html", "c.html", "d.html", "e.html"})
        writeFile(dir / name, kLegacyPage);
    FaultyFileSystem fs;
    // In batches of two the pages go a and b, then c and d, then e. The rename of b.html belongs
    // to the first batch, the open of d.html to the second, so the later page's trouble may be
    // noticed first.
    fs.failAt(Step::Rename, "/b.html", EPERM);
    fs.failAt(Step::Open, "/d.html", EACCES);

    ConversionSummary s = Converter(fs, {2, 64u << 20}).convertDirectories(requestFor(dir.path()));

    EXPECT_EQ(readFile(dir / "a.html"), kConvertedPage);
    for (const char *name : {"b.html", "c.html", "d.html", "e.html"})
        EXPECT_EQ(readFile(dir / name), kLegacyPage) << name;
    // Only b.html is reported. The trouble with d.html lies behind the point where the walk
    // stopped, so it must not appear even if it has already happened, and c.html must stay old
    // even if its replacement was prepared.
    ASSERT_EQ(s.failed.size(), 1u);
    EXPECT_EQ(s.failed[0].path, dir / "b.html");
    EXPECT_EQ(s.converted, std::vector<std::string>{dir / "a.html"});
    EXPECT_FALSE(hasTemporaryFiles(dir.path()));

    // Carrying on instead, every other file is converted and both failures are listed in walk order.
    s = Converter(fs, {2, 64u << 20}).convertDirectories(requestFor(dir.path(), FailurePolicy::ContinueAfterFailure));
    for (const char *name : {"c.html", "e.html"})
        EXPECT_EQ(readFile(dir / name), kConvertedPage) << name;
    ASSERT_EQ(s.failed.size(), 2u);
    EXPECT_EQ(s.failed[0].path, dir / "b.html");
    EXPECT_EQ(s.failed[1].path, dir / "d.html");
    // The page a.html is missing because the first run converted it, so this run finds it in UTF-8
    // already.
    EXPECT_EQ(s.converted, (std::vector<std::string>{dir / "c.html", dir / "e.html"}));
}

TEST(Conversion, BatchesAreFlushedTogether)
{
    TempDir dir;
    for (int i = 0; i < 10; ++i)
        writeFile(dir / ("p" + std::to_string(i) + ".html"), kLegacyPage);
    FaultyFileSystem fs;
    Converter converter(fs, {4, 64u << 20});

    const ConversionSummary s = converter.convertDirectories(requestFor(dir.path()));

    EXPECT_EQ(s.converted.size(), 10u);
    // The batches hold 4, 4 and 2 files, each flushed with one call; the last, partly filled batch
    // must not be forgotten.
    EXPECT_EQ(fs.flushes, 3) << "10 files in batches of 4";
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(readFile(dir / ("p" + std::to_string(i) + ".html")), kConvertedPage);
}

// The callback is asked before each page and its answer false cancels the run. Pages already taken
// in must still be finished, also when they are waiting in a batch that is not yet full.
TEST(Conversion, CancelKeepsFinishedFilesAndTouchesNoOther)
{
    for (std::size_t batch : {1u, 100u}) {
        SCOPED_TRACE(batch);
        TempDir dir;
        for (const char *name : {"a.html", "b.html", "c.html", "d.html"})
            writeFile(dir / name, kLegacyPage);
        std::vector<std::string> seen;
        Converter converter(FileSystem::system(), {batch, 64u << 20});

        const ConversionSummary s =
            converter.convertDirectories(requestFor(dir.path()), [&seen](const ConversionProgress &p) {
                EXPECT_EQ(p.total, 4u);
                // The number done equals the number of earlier calls, so the calls come with 0, 1
                // and 2, without gaps or repeats.
                EXPECT_EQ(p.done, seen.size());
                seen.emplace_back(p.current);
                // Goes on for 0 and 1 and cancels at 2. The third page, c.html, has therefore been
                // announced and is in the list of seen names, but it is not converted.
                return p.done < 2;
            });

        EXPECT_TRUE(s.cancelled);
        EXPECT_EQ(seen.size(), 3u);
        EXPECT_EQ(readFile(dir / "a.html"), kConvertedPage);
        EXPECT_EQ(readFile(dir / "b.html"), kConvertedPage);
        EXPECT_EQ(readFile(dir / "c.html"), kLegacyPage);
        EXPECT_EQ(readFile(dir / "d.html"), kLegacyPage);
        EXPECT_EQ(s.converted.size(), 2u);
        EXPECT_FALSE(hasTemporaryFiles(dir.path()));
    }
}

TEST(Conversion, EmptyDirectoryArgumentConvertsNothing)
{
    TempDir dir;
    writeFile(dir / "a.html", kLegacyPage);
    const std::filesystem::path old = std::filesystem::current_path();
    // Makes the folder with the page the current one. If the empty argument were taken to mean the
    // current directory, a.html would be converted and the test would notice.
    std::filesystem::current_path(dir.path());

    const ConversionSummary s = Converter().convertDirectories(requestFor(""));

    // The current directory belongs to the whole process, so it is put back before the checks and
    // before the temporary directory is removed.
    std::filesystem::current_path(old);
    EXPECT_EQ(readFile(dir / "a.html"), kLegacyPage);
    // Counted in a field of its own and not as a failure, so that a caller can still tell it from
    // a folder without pages.
    EXPECT_EQ(s.emptyDirectoryArguments, 1u);
    EXPECT_EQ(s.found, 0u);
    EXPECT_FALSE(s.anyFailure());
}

TEST(Conversion, MissingDirectoryIsReported)
{
    TempDir dir;
    const ConversionSummary s = Converter().convertDirectories(requestFor(dir / "gone"));
    // A directory that cannot be listed goes into a list of its own, apart from the pages that
    // failed, and is reported in the summary instead of thrown.
    ASSERT_EQ(s.directoryErrors.size(), 1u);
    EXPECT_EQ(s.directoryErrors[0].message,
              "Unable to open directory \"" + (dir / "gone") + "\": No such file or directory");
    EXPECT_TRUE(s.converted.empty());
}

TEST(Conversion, DryRunChangesNothing)
{
    TempDir dir;
    writeFile(dir / "a.html", kLegacyPage);
    writeFile(dir / "u.html", kUtf8Page);
    // A name the converter would take for its own leftover. A real run would remove it; a dry run
    // must keep it, which is why three names are expected below.
    writeFile(dir / ".a.html.quillforge-tmp-Xy12Zw", "half");
    ConversionRequest r = requestFor(dir.path());
    r.dryRun = true;

    const ConversionSummary s = Converter().convertDirectories(r);

    EXPECT_EQ(readFile(dir / "a.html"), kLegacyPage);
    EXPECT_EQ(names(dir.path()).size(), 3u);
    EXPECT_TRUE(s.dryRun);
    EXPECT_EQ(s.converted.size(), 1u);
    EXPECT_EQ(s.leftAlone.size(), 1u);
}

// A leftover is removed only when its name fits exactly, it is a regular file and no one holds a
// lock on it. Each entry but the first leftover breaks one of these conditions and has to survive.
TEST(Conversion, LeftoverTemporaryFilesAreRemovedUnlessInUse)
{
    TempDir dir;
    writeFile(dir / "a.html", kLegacyPage);
    writeFile(dir / ".a.html.quillforge-tmp-Ab12Cd", "half written");
    writeFile(dir / ".b.html.quillforge-tmp-Ef34Gh", "still being written");
    writeFile(dir / ".keep.quillforge-tmp", "not ours");
    writeFile(dir / ".notes.quillforge-tmp-v2.txt", "a user's file that only looks like ours");
    writeFile(dir / "..quillforge-tmp-Ab12Cd", "no page name in it");
    ASSERT_EQ(::mkdir((dir / ".c.html.quillforge-tmp-Ij56Kl").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("a.html", (dir / ".d.html.quillforge-tmp-Mn78Op").c_str()), 0);
    // Stands for another converter that is still writing. A flock lock belongs to the open file
    // and not to the process, so the converter's own attempt to lock the same file conflicts with
    // it even though both run in this process.
    const int held = ::open((dir / ".b.html.quillforge-tmp-Ef34Gh").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const ConversionSummary s = Converter().convertDirectories(requestFor(dir.path()));
    ::close(held);

    EXPECT_EQ(names(dir.path()),
              (std::set<std::string>{"a.html", ".b.html.quillforge-tmp-Ef34Gh", ".keep.quillforge-tmp",
                                     ".notes.quillforge-tmp-v2.txt", "..quillforge-tmp-Ab12Cd",
                                     ".c.html.quillforge-tmp-Ij56Kl", ".d.html.quillforge-tmp-Mn78Op"}));
    // Only the leftover of a.html goes. It lies beside a page that is converted in the same run,
    // and neither may disturb the other.
    EXPECT_EQ(s.leftoversRemoved, 1u);
    EXPECT_EQ(readFile(dir / "a.html"), kConvertedPage);
}

// A conversion killed in the middle leaves each page wholly old or wholly new, and the next run
// finishes the job and cleans up.
TEST(Conversion, KilledRunLeavesWholePagesAndNextRunRecovers)
{
    TempDir dir;
    for (int i = 0; i < 6; ++i)
        writeFile(dir / ("p" + std::to_string(i) + ".html"), kLegacyPage);

    ASSERT_TRUE(convertKilledAtRename(requestFor(dir.path()), 4, 4));

    int converted = 0;
    for (int i = 0; i < 6; ++i) {
        const std::string content = readFile(dir / ("p" + std::to_string(i) + ".html"));
        EXPECT_TRUE(content == kLegacyPage || content == kConvertedPage) << i;
        // Adds 1 for each page that is already new and 0 for the others.
        converted += content == kConvertedPage;
    }
    // Three pages were replaced before the kill and three were not, so the next run has to deal
    // with both kinds.
    EXPECT_EQ(converted, 3);
    std::size_t leftovers = 0;
    for (const std::string &name : names(dir.path()))
        leftovers += isTemporaryName(name);
    // Makes sure the kill really left something behind; otherwise the comparison with
    // leftoversRemoved further down would hold with 0 on both sides.
    EXPECT_GE(leftovers, 1u);

    const ConversionSummary s = Converter().convertDirectories(requestFor(dir.path()));
    EXPECT_EQ(s.leftoversRemoved, leftovers);
    // The three pages still old are converted now. The three done before the kill are recognised
    // as UTF-8 and left alone, so running again does not encode them twice.
    EXPECT_EQ(s.converted.size(), 3u);
    EXPECT_EQ(s.leftAlone.size(), 3u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(readFile(dir / ("p" + std::to_string(i) + ".html")), kConvertedPage);
    EXPECT_FALSE(hasTemporaryFiles(dir.path()));
}

// Every kind of trouble a real conversion meets, each through the real code on a real tree: afterwards
// every original page is byte for byte old or wholly new, nothing outside the tree changed, no temporary
// file stays, and the trouble is reported.
struct FaultRow {
    const char *name;
    // Prepares the tree under `dir` (and files under `outside`); returns the directories to convert,
    // or nothing when the row cannot be set up here.
    std::function<std::optional<std::vector<std::string>>(const TempDir &dir, const TempDir &outside)> setup;
    const char *reported;  // a text the report must hold; empty when nothing is to report
    // Set for the rows that rely on permission bits, which root would simply pass.
    bool asUnprivileged = false;
    // Sends the row down another path: the run is killed, so there is no report to check, and a
    // second run has to repair the tree.
    bool killed = false;
};

// The failures and the pages left alone with their reasons, one a line.
std::string reportOf(const ConversionSummary &s)
{
    std::string text;
    for (const FailedFile &f : s.directoryErrors)
        text += f.message + "\n";
    for (const FailedFile &f : s.failed)
        text += f.message + "\n";
    for (const LeftAloneFile &f : s.leftAlone)
        text += f.path + ": " + std::string(reasonText(f.reason)) + "\n";
    return text;
}

// Runs the conversion, as "nobody" in a child process when asked and running as root (root ignores
// permission bits). Returns the report, or a text starting with "!" when the child failed.
std::string convertAndReport(const ConversionRequest &request, bool unprivileged)
{
    const auto report = [&request] { return reportOf(Converter().convertDirectories(request)); };
    if (!unprivileged || ::geteuid() != 0)
        return report();
    return asNobody(report);
}

// Uses lchown so that a link itself changes owner and not the file it leads to, which may lie
// outside the tree. Returns nothing because the ASSERT macros need a void function. Without root
// the files already belong to the user running the test.
void giveToNobody(const std::string &root)
{
    if (::geteuid() != 0)
        return;
    for (const auto &e : std::filesystem::recursive_directory_iterator(root))
        ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(root.c_str(), 65534, 65534), 0);
}

// Regular files under `root`, with their contents.
std::map<std::string, std::string> contents(const std::string &root)
{
    std::map<std::string, std::string> files;
    // Asks for the type of the entry itself and not of a link's target. Links, pipes and devices
    // are thus left out; opening a pipe without a writer would block the test, and a dangling link
    // could not be read.
    for (const auto &e : std::filesystem::recursive_directory_iterator(root))
        if (e.symlink_status().type() == std::filesystem::file_type::regular)
            files[e.path().string()] = readFile(e.path().string());
    return files;
}

TEST(Conversion, FaultTableLeavesEveryPageWholeAndReportsTheTrouble)
{
    using Dirs = std::optional<std::vector<std::string>>;
    const FaultRow rows[] = {
        {"read-only file",
         [](const TempDir &dir, const TempDir &) -> Dirs {
             writeFile(dir / "a.html", kLegacyPage);
             writeFile(dir / "ro.html", kLegacyPage);
             ::chmod((dir / "ro.html").c_str(), 0444);
             giveToNobody(dir.path());
             return std::vector<std::string>{dir.path()};
         },
         "Permission denied", true},
        {"read-only folder",
         [](const TempDir &dir, const TempDir &) -> Dirs {
             writeFile(dir / "ro/a.html", kLegacyPage);
             writeFile(dir / "ro/b.html", kLegacyPage);
             giveToNobody(dir.path());
             ::chmod((dir / "ro").c_str(), 0555);
             // Converts the read-only folder itself, since a run on its parent would not enter it
             // without recursion.
             return std::vector<std::string>{dir / "ro"};
         },
         "Permission denied", true},
        {"missing folder",
         [](const TempDir &dir, const TempDir &) -> Dirs {
             writeFile(dir / "a.html", kLegacyPage);
             // The missing folder comes first and a good one follows, so the run meets the error
             // while it still has work to do.
             return std::vector<std::string>{dir / "gone", dir.path()};
         },
         "No such file or directory"},
        {"symbolic link in the tree",
         [](const TempDir &dir, const TempDir &) -> Dirs {
             writeFile(dir / "pages/real.html", kLegacyPage);
             ::symlink("pages/real.html", (dir / "a.html").c_str());
             return std::vector<std::string>{dir.path()};
         },
         ""},
        {"symbolic link out of the tree",
         [](const TempDir &dir, const TempDir &outside) -> Dirs {
             writeFile(outside / "real.html", kLegacyPage);
             ::symlink((outside / "real.html").c_str(), (dir / "a.html").c_str());
             return std::vector<std::string>{dir.path()};
         },
         "link leaves the folder"},
        {"dangling link",
         [](const TempDir &dir, const TempDir &) -> Dirs {
             ::symlink("gone.html", (dir / "a.html").c_str());
             writeFile(dir / "b.html", kLegacyPage);
             return std::vector<std::string>{dir.path()};
         },
         "No such file or directory"},
        {"hard link",
         [](const TempDir &dir, const TempDir &) -> Dirs {
             // An empty report is expected, so the second name must not be listed as the same file
             // as the first.
             writeFile(dir / "a.html", kLegacyPage);
             ::link((dir / "a.html").c_str(), (dir / "b.html").c_str());
             return std::vector<std::string>{dir.path()};
         },
         ""},
        {"FIFO",
         [](const TempDir &dir, const TempDir &) -> Dirs {
             ::mkfifo((dir / "a.html").c_str(), 0644);
             // A plain blocking open of a pipe that has no writer would wait for ever, so the row
             // also shows that the converter gets past such an entry to its report.
             writeFile(dir / "b.html", kLegacyPage);
             return std::vector<std::string>{dir.path()};
         },
         "Not a regular file"},
        {"device",
         [](const TempDir &dir, const TempDir &) -> Dirs {
             // Creating a device node needs rights the test may not have. The row then returns
             // nothing and is passed over, while the others still run.
             if (::mknod((dir / "a.html").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                 return std::nullopt;
             writeFile(dir / "b.html", kLegacyPage);
             return std::vector<std::string>{dir.path()};
         },
         "Not a regular file"},
        {"directory",
         [](const TempDir &dir, const TempDir &) -> Dirs {
             // The request is not recursive, so a.html is taken for a page that cannot be read and
             // the page inside it is not touched.
             writeFile(dir / "a.html/inside.html", kLegacyPage);
             writeFile(dir / "b.html", kLegacyPage);
             return std::vector<std::string>{dir.path()};
         },
         "Is a directory"},
        {"killed midway",
         [](const TempDir &dir, const TempDir &) -> Dirs {
             for (int i = 0; i < 6; ++i)
                 writeFile(dir / ("p" + std::to_string(i) + ".html"), kLegacyPage);
             return std::vector<std::string>{dir.path()};
         },
         "", false, true},
    };
    for (const FaultRow &row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir, outside;
        const Dirs dirs = row.setup(dir, outside);
        if (!dirs) {
            // GTEST_SKIP would leave the whole test and drop the rows that follow, so the row only
            // prints a note and the loop goes on.
            std::cout << "[ SKIPPED  ] " << row.name << ": cannot be set up here\n";
            continue;
        }
        // Taken after the setup, which may itself put files outside, and before the run, so any
        // difference later is the converter's doing.
        const std::map<std::string, std::string> outsideBefore = contents(outside.path());
        // The policy lets a row's trouble and its healthy pages be met in one run. The empty
        // directory is only a filler, replaced in the next line.
        ConversionRequest request = requestFor("", FailurePolicy::ContinueAfterFailure);
        request.directories = *dirs;

        if (row.killed) {
            ASSERT_TRUE(convertKilledAtRename(request, 3, 2));
            // An ASSERT that fails inside a called function leaves only that function, so the test
            // has to ask for it and stop itself.
            if (HasFatalFailure())
                return;
        } else {
            const std::string report = convertAndReport(request, row.asUnprivileged);
            // A text starting with "!" means the child process did not do its work, so it must not
            // be searched as if it were a report.
            ASSERT_FALSE(report.starts_with("!")) << report;
            // A row with an expected text only needs to have it somewhere in the report; a row
            // without one demands that the report be empty.
            if (*row.reported)
                EXPECT_NE(report.find(row.reported), std::string::npos) << report;
            else
                EXPECT_EQ(report, "");
        }
        // Lift the read-only folder's bits so that the check below and the clean-up can look inside.
        ::chmod((dir / "ro").c_str(), 0755);
        // Each page in the table starts as the legacy page, so content that is neither this nor
        // the converted page would be a torn or doubly converted file.
        for (const auto &[path, content] : contents(dir.path()))
            EXPECT_TRUE(content == kLegacyPage || content == kConvertedPage) << path;
        EXPECT_EQ(contents(outside.path()), outsideBefore);
        if (row.killed) {
            // The second run gets the same request. It must remove what the killed run left and
            // bring each page, whether already replaced or not, to the converted form.
            const ConversionSummary again = Converter().convertDirectories(request);
            EXPECT_GE(again.leftoversRemoved, 1u);
            for (const auto &[path, content] : contents(dir.path()))
                EXPECT_EQ(content, kConvertedPage) << path;
        }
        // Goes through the subfolders too, because the temporary file for a link's target is made
        // in the target's folder.
        for (const auto &e : std::filesystem::recursive_directory_iterator(dir.path()))
            EXPECT_FALSE(isTemporaryName(e.path().filename().string())) << e.path();
    }
}

// Unlike a directory run, convertFile takes the named file whatever its suffix, returns the
// outcome directly and throws a FileError where the directory run would add to its list of
// failures.
TEST(Conversion, SingleFileForTheDialogs)
{
    TempDir dir;
    writeFile(dir / "any.name", kLegacyPage);
    writeFile(dir / "u.html", kUtf8Page);
    Converter converter;
    EXPECT_EQ(converter.convertFile(LegacyCharset::Windows1252, dir / "any.name"), FileOutcome::Converted);
    EXPECT_EQ(readFile(dir / "any.name"), kConvertedPage);
    EXPECT_EQ(converter.convertFile(LegacyCharset::Windows1252, dir / "u.html"), FileOutcome::LeftAlone);
    EXPECT_EQ(readFile(dir / "u.html"), kUtf8Page);
    try {
        converter.convertFile(LegacyCharset::Windows1252, dir / "missing.html");
        FAIL() << "no error raised";
    } catch (const FileError &e) {
        EXPECT_STREQ(e.what(),
                     ("Unable to open file \"" + (dir / "missing.html") + "\": No such file or directory").c_str());
        EXPECT_EQ(e.path(), dir / "missing.html");
    }
}

// A backup directory given relative to where the run started still restores from anywhere else.
TEST(Conversion, RelativeBackupDirectoryRestoresFromAnywhere)
{
    TempDir dir, work;
    writeFile(dir / "a.html", kLegacyPage);
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(work.path());
    ConversionRequest r = requestFor(dir.path());
    // Relative to the current directory, which is the work folder only while the conversion runs.
    r.backupDirectory = "keep";
    const ConversionSummary s = Converter().convertDirectories(r);
    // Moves away before restoring. If the manifest or its path still held "keep" as given, the
    // restore would look for the saved pages below "/" and fail.
    std::filesystem::current_path("/");
    const RestoreSummary restored = restoreFromManifest(s.manifest);
    std::filesystem::current_path(old);

    EXPECT_EQ(s.manifest, work / "keep/quillforge-convert.manifest");
    EXPECT_EQ(restored.error, "");
    EXPECT_EQ(restored.restored, std::vector<std::string>{dir / "a.html"});
    EXPECT_EQ(readFile(dir / "a.html"), kLegacyPage);
}

// Killed midway while backing up: every page already replaced is in the manifest, so the restore
// gives the whole tree back; and a second run with the same backup directory finishes the job.
TEST(Conversion, KilledBackupRunStillRestoresAndResumes)
{
    TempDir dir, keep;
    for (int i = 0; i < 6; ++i)
        writeFile(dir / ("p" + std::to_string(i) + ".html"), kLegacyPage);
    ConversionRequest r = requestFor(dir.path());
    r.backupDirectory = keep.path();

    ASSERT_TRUE(convertKilledAtRename(r, 3, 2));
    ASSERT_FALSE(HasFatalFailure());
    // Makes sure the kill came after at least one page was replaced, as the restore would
    // otherwise have nothing to prove.
    ASSERT_EQ(readFile(dir / "p0.html"), kConvertedPage);

    const std::string manifest = keep / "quillforge-convert.manifest";
    RestoreSummary restored = restoreFromManifest(manifest);
    EXPECT_EQ(restored.error, "");
    // The pages the killed run had not reached must not be counted as trouble, although they still
    // have their old bytes.
    EXPECT_TRUE(restored.refused.empty() && restored.failed.empty());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(readFile(dir / ("p" + std::to_string(i) + ".html")), kLegacyPage) << i;

    const ConversionSummary again = Converter().convertDirectories(r);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(again.failed.empty()) << again.failed.front().message;
    // All six count again because the restore has put the old bytes back into every page.
    EXPECT_EQ(again.converted.size(), 6u);
    // Restores once more from the same manifest, so the second run must have left it usable
    // together with the copies from the killed one.
    restored = restoreFromManifest(manifest);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(readFile(dir / ("p" + std::to_string(i) + ".html")), kLegacyPage) << i;
}

TEST(Paths, EscapedNamesStayOnOneLine)
{
    // A line break in a name could otherwise pass for a further line of the report, and an escape
    // character could drive the terminal. The backslash is doubled so that a name holding a real
    // backslash and n stays distinct from one holding a line break. UTF-8 letters are shown as
    // they are.
    const struct {
        std::string name, shown;
    } cases[] = {
        {"plain name.html", "plain name.html"},
        {"caf\xC3\xA9.html", "caf\xC3\xA9.html"},
        {"a\nConverted: 9 files", "a\\nConverted: 9 files"},
        {"cr\r tab\t", "cr\\r tab\\t"},
        {"esc\x1B[2J", "esc\\x1b[2J"},
        {"del\x7F", "del\\x7f"},
        {"back\\slash\\n", "back\\\\slash\\\\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(escapedName(c.name), c.shown) << c.shown;
}

// The comparison goes by whole path parts, so /site2 is not below /site although the text begins
// the same. The directory itself does not count as inside, a trailing slash changes nothing, and
// "/" contains every other absolute path.
TEST(Paths, InsideMeansBelowTheDirectory)
{
    EXPECT_TRUE(isInside("/site/a.html", "/site"));
    EXPECT_TRUE(isInside("/site/sub/a.html", "/site/"));
    EXPECT_FALSE(isInside("/site", "/site"));
    EXPECT_FALSE(isInside("/site2/a.html", "/site"));
    EXPECT_FALSE(isInside("/etc/passwd", "/site"));
    EXPECT_TRUE(isInside("/etc/passwd", "/"));
}

// A name must have the leading dot, a page name, the marker and exactly six letters or digits. The
// others each miss one of these: five characters, a blank among the six, no leading dot, no page
// name or a different ending. The match decides what is deleted, so it must not be widened
// lightly.
TEST(Paths, OnlyTheConvertersOwnTemporaryNamesMatch)
{
    for (const char *ours : {".a.html.quillforge-tmp-Ab12Cd", ".x.quillforge-tmp-000000"})
        EXPECT_TRUE(isTemporaryName(ours)) << ours;
    for (const char *other : {".notes.quillforge-tmp-v2.txt", "..quillforge-tmp-Ab12Cd", "a.html.quillforge-tmp-Ab12Cd",
                              ".a.html.quillforge-tmp-Ab12C", ".a.html.quillforge-tmp-Ab 2Cd", ".keep.quillforge-tmp"})
        EXPECT_FALSE(isTemporaryName(other)) << other;
    // The form is right and only the length is wrong: a page part of 181 characters is already
    // refused.
    EXPECT_FALSE(isTemporaryName("." + std::string(181, 'n') + ".quillforge-tmp-Ab12Cd")) << "longer than we make";
}

TEST(LegacyFile, ReadsDecodedButNotRewritten)
{
    TempDir dir;
    writeFile(dir / "page.html", "<meta charset=\"iso-8859-15\">\xA4\xE9");
    writeFile(dir / "zero.html", "");
    // The charset passed in decides and not the page's declaration: the byte A4 is the euro sign
    // in ISO 8859-15 and the currency sign in ISO 8859-1, as the next check shows for the same
    // file. The declaration is handed back as it stands.
    EXPECT_EQ(readLegacyFile(LegacyCharset::Iso8859_15, dir / "page.html"),
              "<meta charset=\"iso-8859-15\">\xE2\x82\xAC\xC3\xA9");
    EXPECT_EQ(readLegacyFile(LegacyCharset::Iso8859_1, dir / "page.html"),
              "<meta charset=\"iso-8859-15\">\xC2\xA4\xC3\xA9");
    EXPECT_EQ(readLegacyFile(LegacyCharset::Windows1252, dir / "zero.html"), "");
}

TEST(LegacyFile, FailuresNameThePathAndTheSystemReason)
{
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "folder.html").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo.html").c_str(), 0644), 0);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir / "missing.html", "No such file or directory"},
        {dir / "folder.html", "Is a directory"},
        {dir / "fifo.html", "Not a regular file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        try {
            readLegacyFile(LegacyCharset::Windows1252, c.path);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error raised";
        } catch (const FileError &e) {
            EXPECT_EQ(std::string(e.what()), "Unable to open file \"" + c.path + "\": " + c.reason);
        }
    }
}

// A UTF-8 page whose declaration is corrected goes through the batches as a converted page does: one that
// fails keeps its bytes and is counted failed, the others are counted apart from the converted pages.
TEST(Conversion, CorrectedDeclarationsAreReplacedAsConvertedPagesAre)
{
    using Step = FaultyFileSystem::Step;
    TempDir dir;
    // Only the charset name is replaced here and its quotes stay, unlike in a decoded page, where
    // the short declaration comes out without them.
    const std::string fixed = "<meta charset=\"utf-8\"><p>d\xC3\xA9j\xC3\xA0 UTF-8</p>";
    for (const char *name : {"a.html", "b.html", "c.html"})
        writeFile(dir / name, kUtf8Page);
    writeFile(dir / "d.html", kLegacyPage);
    FaultyFileSystem fs;
    // With batches of one, a.html is already replaced when b.html fails, and c.html and d.html
    // still have to follow.
    fs.failAt(Step::Rename, "/b.html", EPERM);
    Converter converter(fs, {1, 64u << 20});
    ConversionRequest request = requestFor(dir.path(), FailurePolicy::ContinueAfterFailure);
    // Without this the three UTF-8 pages would be left alone with their wrong declaration.
    request.fixLabels = true;

    const ConversionSummary s = converter.convertDirectories(request);
    EXPECT_EQ(readFile(dir / "a.html"), fixed);
    EXPECT_EQ(readFile(dir / "b.html"), kUtf8Page);
    EXPECT_EQ(readFile(dir / "c.html"), fixed);
    EXPECT_EQ(readFile(dir / "d.html"), kConvertedPage);
    // Each page lands in exactly one list: a and c here, d as converted, b as failed. None may
    // also appear among those left alone.
    EXPECT_EQ(s.labelsFixed, (std::vector<std::string>{dir / "a.html", dir / "c.html"}));
    EXPECT_EQ(s.converted, (std::vector<std::string>{dir / "d.html"}));
    ASSERT_EQ(s.failed.size(), 1u);
    EXPECT_EQ(s.failed[0].path, dir / "b.html");
    EXPECT_TRUE(s.leftAlone.empty());
    EXPECT_FALSE(hasTemporaryFiles(dir.path()));
}

}  // namespace
}  // namespace qf::charsets
