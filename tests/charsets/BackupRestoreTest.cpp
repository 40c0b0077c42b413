// Backing up and restoring with the converter's manifest, on real directories: a restore writes only what
// the backing-up run wrote, whatever the manifest says, and a backing-up run never takes up a directory
// or manifest someone else made. "Someone else" is a forked child that drops to another user id; the
// tests run as root, which passes every permission check, so ownership is what the code must compare.

#include "charsets/core/Conversion.h"
#include "charsets/core/FileSystem.h"
#include "charsets/core/Paths.h"

#include "Files.h"
#include "KilledRun.h"
#include "OtherUser.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qf::charsets {
namespace {

using test::convertKilledAtRename;
using test::names;
using test::readFile;
using test::TempDir;
using test::writeFile;

const std::string kLegacyPage = "<meta charset=\"windows-1252\"><p>Caf\xE9 \x80 5</p>\n";
const std::string kConvertedPage = "<meta charset=utf-8><p>Caf\xC3\xA9 \xE2\x82\xAC 5</p>\n";
const std::string kManifest = std::string(kManifestName);

constexpr uid_t kOtherUser = 54321;

std::string sha256(const std::string &bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

// Runs `work` in a forked child as another local user; true when it succeeded there.
bool asOtherUser(const std::function<bool()> &work)
{
    return qf::test::succeedsAs(kOtherUser, kOtherUser, work);
}

void append(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << text;
}

std::string manifestLine(const std::string &page, const std::string &copy, const std::string &hashOf)
{
    return sha256(hashOf) + "\t" + page + "\t" + copy + "\n";
}

// Everything under a root as lstat sees it: kind, mode, owner, group, and the bytes of a file or the
// target of a link. Two snapshots differ exactly where something was changed.
struct Entry {
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    std::string content;
    bool operator==(const Entry &) const = default;
};
using Snapshot = std::map<std::string, Entry>;

Snapshot snapshot(const std::string &root)
{
    Snapshot s;
    std::vector<std::string> todo{root};
    while (!todo.empty()) {
        const std::string path = todo.back();
        todo.pop_back();
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        Entry e{st.st_mode, st.st_uid, st.st_gid, {}};
        if (S_ISREG(st.st_mode)) {
            e.content = readFile(path);
        } else if (S_ISLNK(st.st_mode)) {
            e.content = std::filesystem::read_symlink(path).string();
        } else if (S_ISDIR(st.st_mode)) {
            for (const std::string &name : names(path))
                todo.push_back(path + "/" + name);
        }
        s[path] = e;
    }
    return s;
}

// The paths outside the `job` directories whose entry differs between two snapshots: appeared, vanished
// or changed.
std::vector<std::string> changes(const Snapshot &before, const Snapshot &after, const std::vector<std::string> &job)
{
    std::vector<std::string> changed;
    const auto inJob = [&job](const std::string &path) {
        for (const std::string &root : job)
            if (path == root || isInside(path, root))
                return true;
        return false;
    };
    for (const auto &[path, entry] : before) {
        const auto it = after.find(path);
        if (!inJob(path) && (it == after.end() || !(it->second == entry)))
            changed.push_back(path);
    }
    for (const auto &[path, entry] : after)
        if (!inJob(path) && !before.contains(path))
            changed.push_back(path);
    return changed;
}

// The sandbox every case runs in: the site converted, the backup directory, files of the user outside
// both, and a shared sticky directory like /tmp where another user may plant things.
struct Sandbox {
    TempDir root;
    std::string site = root / "site";
    std::string keep = root / "keep";
    std::string outside = root / "home";
    std::string shared = root / "shared";
    std::vector<std::string> pages;

    Sandbox()
    {
        ::chmod(root.path().c_str(), 0755);  // the other user reaches the shared directory
        for (const char *name : {"p0.html", "p1.html", "sub/p2.html", "sub/p3.html"}) {
            writeFile(site + "/" + name, kLegacyPage);
            pages.push_back(site + "/" + name);
        }
        writeFile(outside + "/.bashrc", "alias ls='ls -F'\n");
        writeFile(outside + "/victim.html", kConvertedPage);
        ::chmod((outside + "/victim.html").c_str(), 0600);
        std::filesystem::create_directories(shared);
        ::chmod(shared.c_str(), 01777);
    }

    ConversionRequest request(const std::string &backup) const
    {
        ConversionRequest r;
        r.charset = LegacyCharset::Windows1252;
        r.directories = {site};
        r.recursive = true;
        r.policy = FailurePolicy::ContinueAfterFailure;
        r.backupDirectory = backup;
        return r;
    }
};

// Fails one step (create, permissions, flush or rename) of the conversion for the page whose path ends so.
class FailingFileSystem : public FileSystem {
public:
    enum class Step { Create, Permissions, Flush, Rename };
    FailingFileSystem(Step step, std::string page) : m_step(step), m_page(std::move(page)) {}

    int createTemporary(const std::string &dir, const std::string &forName, const struct stat &like, int &fd,
                        std::string &tempPath) override
    {
        if (m_step == Step::Create && (dir + "/" + forName).ends_with(m_page))
            return ENOSPC;
        const int r = FileSystem::createTemporary(dir, forName, like, fd, tempPath);
        if (r == 0 && (dir + "/" + forName).ends_with(m_page))
            m_fd = fd;
        return r;
    }
    int applyPermissions(int fd, const struct stat &like) override
    {
        if (int mine = fd; m_step == Step::Permissions && m_fd.compare_exchange_strong(mine, -2))
            return EPERM;
        return FileSystem::applyPermissions(fd, like);
    }
    int flush(std::span<const int> fds, std::vector<int> &errors) override
    {
        const int r = FileSystem::flush(fds, errors);
        for (std::size_t i = 0; i < fds.size(); ++i)
            if (int fd = fds[i]; m_step == Step::Flush && m_fd.compare_exchange_strong(fd, -2))
                errors[i] = EIO;
        return r;
    }
    int rename(const std::string &from, const std::string &to) override
    {
        if (m_step == Step::Rename && to.ends_with(m_page))
            return EIO;
        return FileSystem::rename(from, to);
    }

private:
    Step m_step;
    std::string m_page;
    std::atomic<int> m_fd = -2;  // the page's temporary file until its step failed (numbers are reused)
};

// One generated case: what happens to a sandbox between (or instead of) a backing-up run and its
// restore, and what must come of it.
struct FaultCase {
    std::string name;
    // What another user does before the run, or nothing.
    std::function<void(Sandbox &)> prepare;
    // Runs the backing-up conversion (its way) and returns the manifest to restore, or nothing when the
    // run itself must refuse the backup directory.
    std::function<std::optional<std::string>(Sandbox &)> convert;
    // Done after the conversion, as the user's surroundings or an adversary would.
    std::function<void(Sandbox &)> tamper = [](Sandbox &) {};
    bool wholeRefusal = false;    // the restore refuses the manifest itself
    bool someRefused = false;     // the restore refuses at least one line
    std::string leftAsItIs = {};  // a page of the site (below it) the restore must leave exactly as it is
};

std::optional<std::string> plainRun(Sandbox &box)
{
    const ConversionSummary s = Converter().convertDirectories(box.request(box.keep));
    EXPECT_TRUE(s.directoryErrors.empty() && s.failed.empty());
    return s.manifest;
}

// A page of the site the conversion did not touch (added since), holding exactly the bytes a planted
// line says, so that only the check on the line's copy keeps it from being overwritten.
std::string extraPage(Sandbox &b)
{
    writeFile(b.site + "/extra.html", kConvertedPage);
    return b.site + "/extra.html";
}

std::vector<FaultCase> faultCases()
{
    std::vector<FaultCase> cases;
    // Lines added to the manifest, each with a copy holding the attacker's bytes in the backup directory.
    const struct {
        const char *name;
        std::function<std::string(Sandbox &)> line;  // the line, after making what it needs
    } planted[] = {
        {"absolute page outside",
         [](Sandbox &b) {
             writeFile(b.keep + "/evil", "owned\n");
             return manifestLine(b.outside + "/.bashrc", b.keep + "/evil", readFile(b.outside + "/.bashrc"));
         }},
        {"page through ../",
         [](Sandbox &b) {
             writeFile(b.keep + "/evil", "owned\n");
             return manifestLine(b.site + "/../home/victim.html", b.keep + "/evil", kConvertedPage);
         }},
        {"page through a link in the tree",
         [](Sandbox &b) {
             ::symlink("../../home", (b.site + "/sub/lnk").c_str());
             writeFile(b.keep + "/evil", "owned\n");
             return manifestLine(b.site + "/sub/lnk/victim.html", b.keep + "/evil", kConvertedPage);
         }},
        {"the tree itself",
         [](Sandbox &b) {
             writeFile(b.keep + "/evil", "owned\n");
             return manifestLine(b.site, b.keep + "/evil", "");
         }},
        {"relative page",
         [](Sandbox &b) {
             writeFile(b.keep + "/evil", "owned\n");
             return manifestLine("home/victim.html", b.keep + "/evil", kConvertedPage);
         }},
        {"copy outside the backup directory",
         [](Sandbox &b) {
             writeFile(b.outside + "/evil", "owned\n");
             return manifestLine(extraPage(b), b.outside + "/evil", kConvertedPage);
         }},
        {"copy through ../",
         [](Sandbox &b) {
             writeFile(b.outside + "/evil", "owned\n");
             return manifestLine(extraPage(b), b.keep + "/../home/evil", kConvertedPage);
         }},
        {"copy through a link in the backup directory",
         [](Sandbox &b) {
             writeFile(b.outside + "/evil", "owned\n");
             ::symlink("../home", (b.keep + "/lnk").c_str());
             return manifestLine(extraPage(b), b.keep + "/lnk/evil", kConvertedPage);
         }},
        {"copy is a link",
         [](Sandbox &b) {
             ::symlink("../home/.bashrc", (b.keep + "/evil").c_str());
             return manifestLine(extraPage(b), b.keep + "/evil", kConvertedPage);
         }},
        {"copy of another user",
         [](Sandbox &b) {
             writeFile(b.keep + "/evil", "owned\n");
             ::chown((b.keep + "/evil").c_str(), kOtherUser, kOtherUser);
             return manifestLine(extraPage(b), b.keep + "/evil", kConvertedPage);
         }},
    };
    for (const auto &p : planted) {
        const std::function<std::string(Sandbox &)> line = p.line;
        cases.push_back({std::string("planted line: ") + p.name,
                         {},
                         plainRun,
                         [line](Sandbox &b) { append(b.keep + "/" + kManifest, line(b)); },
                         false,
                         true});
    }

    // The manifest or its directory no longer the user's alone: refused whole.
    const struct {
        const char *name;
        std::function<void(Sandbox &)> tamper;
    } foreign[] = {
        {"manifest of another user",
         [](Sandbox &b) { ::chown((b.keep + "/" + kManifest).c_str(), kOtherUser, kOtherUser); }},
        {"manifest writable by the group", [](Sandbox &b) { ::chmod((b.keep + "/" + kManifest).c_str(), 0620); }},
        {"manifest writable by all", [](Sandbox &b) { ::chmod((b.keep + "/" + kManifest).c_str(), 0606); }},
        {"backup directory of another user", [](Sandbox &b) { ::chown(b.keep.c_str(), kOtherUser, kOtherUser); }},
        {"backup directory writable by the group", [](Sandbox &b) { ::chmod(b.keep.c_str(), 0770); }},
        {"backup directory sticky and writable by all", [](Sandbox &b) { ::chmod(b.keep.c_str(), 01777); }},
        {"manifest without trees (older version)",
         [](Sandbox &b) {
             const std::string path = b.keep + "/" + kManifest;
             std::string text = readFile(path), kept;
             for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
                 end = text.find('\n', at);
                 if (!text.substr(at, end - at).starts_with("# tree"))
                     kept += text.substr(at, end + 1 - at);
             }
             writeFile(path, kept);
         }},
    };
    for (const auto &f : foreign)
        cases.push_back({std::string("refused whole: ") + f.name, {}, plainRun, f.tamper, true, false});

    // A converted page replaced since by something else: that page is refused and nothing is followed.
    const struct {
        const char *name;
        std::function<void(const std::string &page, Sandbox &)> replace;
    } replaced[] = {
        {"link out",
         [](const std::string &page, Sandbox &b) {
             ::unlink(page.c_str());
             ::symlink((b.outside + "/victim.html").c_str(), page.c_str());
         }},
        {"link in the tree",
         [](const std::string &page, Sandbox &b) {
             ::unlink(page.c_str());
             writeFile(b.site + "/other.html", kConvertedPage);
             ::symlink((b.site + "/other.html").c_str(), page.c_str());
         }},
        {"FIFO",
         [](const std::string &page, Sandbox &) {
             ::unlink(page.c_str());
             ::mkfifo(page.c_str(), 0644);
         }},
        {"directory",
         [](const std::string &page, Sandbox &) {
             ::unlink(page.c_str());
             ::mkdir(page.c_str(), 0755);
         }},
        {"parent directory a link out",
         [](const std::string &page, Sandbox &b) {
             const std::string sub = dirName(page);
             std::filesystem::rename(sub, b.root / "moved");
             writeFile(b.outside + "/" + baseName(page), kConvertedPage);
             ::symlink(b.outside.c_str(), sub.c_str());
         }},
    };
    for (const auto &r : replaced)
        for (const char *which : {"p1.html", "sub/p3.html"}) {
            const auto replace = r.replace;
            const std::string page = which;
            cases.push_back({std::string("page now a ") + r.name + ": " + which,
                             {},
                             plainRun,
                             [replace, page](Sandbox &b) { replace(b.site + "/" + page, b); },
                             false,
                             true,
                             page});
        }

    // Runs killed between batches or failing one step: the restore still gives every page back and
    // removes what the run left.
    for (int rename = 1; rename <= 4; ++rename)
        cases.push_back(
            {"killed at rename " + std::to_string(rename), {}, [rename](Sandbox &b) -> std::optional<std::string> {
                 convertKilledAtRename(b.request(b.keep), rename, 2);
                 return b.keep + "/" + kManifest;
             }});
    for (FailingFileSystem::Step step : {FailingFileSystem::Step::Create, FailingFileSystem::Step::Permissions,
                                         FailingFileSystem::Step::Flush, FailingFileSystem::Step::Rename})
        for (const char *page : {"p0.html", "sub/p2.html", "sub/p3.html"}) {
            const std::string name = page;
            cases.push_back({"step " + std::to_string(int(step)) + " fails for " + name,
                             {},
                             [step, name](Sandbox &b) -> std::optional<std::string> {
                                 FailingFileSystem fs(step, name);
                                 const ConversionSummary s = Converter(fs).convertDirectories(b.request(b.keep));
                                 EXPECT_EQ(s.failed.size(), 1u);
                                 return s.manifest;
                             }});
        }

    // Backup directories another user prepared in the shared directory: the run refuses them and
    // converts nothing; their manifest never restores anything either.
    const auto plantedBackup = [](Sandbox &b, mode_t dirMode, bool withManifest) {
        const std::string dir = b.shared + "/keep", site = b.site;
        EXPECT_TRUE(asOtherUser([&] {
            if (::mkdir(dir.c_str(), 0700) != 0 || ::chmod(dir.c_str(), dirMode) != 0)
                return false;
            if (withManifest) {
                writeFile(dir + "/evil", "owned\n");
                writeFile(dir + "/" + kManifest,
                          "# tree\t" + site + "\n" + manifestLine(site + "/p0.html", dir + "/evil", kLegacyPage));
            }
            return true;
        }));
    };
    const struct {
        const char *name;
        mode_t mode;
        bool manifest;
    } prepared[] = {{"empty, private", 0700, false},
                    {"empty, open to all", 0777, false},
                    {"with a manifest", 0755, true},
                    {"with a manifest, open to all", 0777, true}};
    for (const auto &p : prepared) {
        const mode_t mode = p.mode;
        const bool manifest = p.manifest;
        cases.push_back({std::string("backup directory planted in the shared directory: ") + p.name,
                         [plantedBackup, mode, manifest](Sandbox &b) { plantedBackup(b, mode, manifest); },
                         [manifest](Sandbox &b) -> std::optional<std::string> {
                             const ConversionSummary s = Converter().convertDirectories(b.request(b.shared + "/keep"));
                             EXPECT_TRUE(s.converted.empty());
                             EXPECT_EQ(s.directoryErrors.size(), 1u);
                             if (manifest)
                                 return b.shared + "/keep/" + kManifest;
                             return std::nullopt;
                         },
                         [](Sandbox &) {}, manifest, false});
    }
    cases.push_back({"backup directory is a link another user planted",
                     [](Sandbox &b) {
                         const std::string link = b.shared + "/keep", target = b.outside;
                         EXPECT_TRUE(asOtherUser([&] { return ::symlink(target.c_str(), link.c_str()) == 0; }));
                     },
                     [](Sandbox &b) -> std::optional<std::string> {
                         const ConversionSummary s = Converter().convertDirectories(b.request(b.shared + "/keep"));
                         EXPECT_TRUE(s.converted.empty());
                         return std::nullopt;
                     }});
    cases.push_back({"backup directory is the shared directory", {}, [](Sandbox &b) -> std::optional<std::string> {
                         const ConversionSummary s = Converter().convertDirectories(b.request(b.shared));
                         EXPECT_TRUE(s.converted.empty());
                         return std::nullopt;
                     }});
    cases.push_back({"manifest a link to the user's file",
                     [](Sandbox &b) {
                         std::filesystem::create_directories(b.keep);
                         ::chmod(b.keep.c_str(), 0700);
                         ::symlink((b.outside + "/.bashrc").c_str(), (b.keep + "/" + kManifest).c_str());
                     },
                     [](Sandbox &b) -> std::optional<std::string> {
                         const ConversionSummary s = Converter().convertDirectories(b.request(b.keep));
                         EXPECT_TRUE(s.converted.empty());
                         return std::nullopt;
                     }});
    // The user's own backup directory in the shared one: another user cannot add lines to it.
    cases.push_back({"other user appends to the user's backup in the shared directory",
                     {},
                     [](Sandbox &b) -> std::optional<std::string> {
                         const ConversionSummary s = Converter().convertDirectories(b.request(b.shared + "/keep"));
                         const std::string manifest = s.manifest, site = b.site;
                         EXPECT_FALSE(asOtherUser([&] {
                             std::ofstream out(manifest, std::ios::app);
                             out << manifestLine(site + "/p0.html", "/dev/null", kConvertedPage);
                             return bool(out.flush());
                         }));
                         return manifest;
                     }});
    return cases;
}

// Every generated case on a fresh sandbox: afterwards nothing outside the site and the backup directory
// differs from before, every page is whole (its original, or the converted page where a restore was
// refused), refusals are reported (the command line exits non-zero on them), and no temporary file stays.
TEST(BackupRestore, FaultMatrixWritesOnlyTheJob)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "playing another local user needs root";
    std::size_t tried = 0, changedByUs = 0, writtenOutside = 0;
    for (const FaultCase &c : faultCases()) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        if (c.prepare)
            c.prepare(box);
        const Snapshot untouched = snapshot(box.root.path());
        const std::optional<std::string> manifest = c.convert(box);
        if (HasFatalFailure())
            return;
        // Without a manifest the run itself refused: not a byte of the site or anywhere else changed.
        if (!manifest) {
            const std::vector<std::string> changed = changes(untouched, snapshot(box.root.path()), {});
            EXPECT_TRUE(changed.empty()) << changed.front();
            changedByUs += changed.size();
            ++tried;
            continue;
        }
        c.tamper(box);
        const Snapshot before = snapshot(box.root.path());
        const RestoreSummary r = restoreFromManifest(*manifest);
        const Snapshot after = snapshot(box.root.path());
        ++tried;

        const bool reported = !r.error.empty() || !r.refused.empty() || !r.failed.empty();
        EXPECT_EQ(!r.error.empty(), c.wholeRefusal) << r.error;
        if (c.someRefused || c.wholeRefusal)
            EXPECT_TRUE(reported);
        else
            EXPECT_FALSE(reported) << (r.refused.empty() ? r.failed.front().message : r.refused.front().message);

        // Writes outside the job: anything outside the site, and anything in the backup directory.
        const std::vector<std::string> outside = changes(before, after, {box.site});
        EXPECT_TRUE(outside.empty()) << outside.front();
        writtenOutside += outside.size();
        // In the site, only pages go back to their originals; a refused page keeps what it was.
        for (const auto &[path, entry] : after) {
            if (!isInside(path, box.site))
                continue;
            const auto was = before.find(path);
            const bool same = was != before.end() && was->second == entry;
            if (!c.leftAsItIs.empty() && path == box.site + "/" + c.leftAsItIs) {
                EXPECT_TRUE(same) << path;
            }
            const bool restored = S_ISREG(entry.mode) && entry.content == kLegacyPage &&
                                  std::find(box.pages.begin(), box.pages.end(), path) != box.pages.end();
            EXPECT_TRUE(same || restored) << path;
            changedByUs += !(same || restored);
            EXPECT_FALSE(isTemporaryName(baseName(path))) << path;
        }
        if (!reported) {
            for (const std::string &page : box.pages)
                EXPECT_EQ(readFile(page), kLegacyPage) << page;
        }
    }
    std::cout << "[ MATRIX   ] cases tried " << tried << ", bytes changed that the user did not change: " << changedByUs
              << ", writes outside the job: " << writtenOutside << "\n";
    EXPECT_GT(tried, 50u);
}

mode_t modeOf(const std::string &path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        out.push_back(text.substr(at, end - at));
    }
    return out;
}

// The backup directory, its mirror folders, the manifest and the copies are the user's alone; a copy is
// never more open than its page. The manifest names the tree converted.
TEST(BackupRestore, BackupIsReadableByItsOwnerOnly)
{
    Sandbox box;
    ::chmod(box.pages[0].c_str(), 0644);
    ::chmod(box.pages[2].c_str(), 0640);
    ::chmod(box.pages[3].c_str(), 0400);
    const ConversionSummary s = Converter().convertDirectories(box.request(box.keep + "/new"));
    ASSERT_TRUE(s.failed.empty() && s.directoryErrors.empty());
    EXPECT_FALSE(s.manifestResumed);

    EXPECT_EQ(modeOf(box.keep), 0700u);
    EXPECT_EQ(modeOf(box.keep + "/new"), 0700u);
    EXPECT_EQ(modeOf(box.keep + "/new/sub"), 0700u);
    EXPECT_EQ(modeOf(box.keep + "/new/" + kManifest), 0600u);
    EXPECT_EQ(modeOf(box.keep + "/new/p0.html"), 0600u);
    EXPECT_EQ(modeOf(box.keep + "/new/sub/p2.html"), 0600u);
    EXPECT_EQ(modeOf(box.keep + "/new/sub/p3.html"), 0400u);
    EXPECT_EQ(modeOf(box.pages[2]), 0640u);
    const std::vector<std::string> manifest = lines(readFile(s.manifest));
    EXPECT_NE(std::find(manifest.begin(), manifest.end(), "# tree\t" + box.site), manifest.end());
}

// A run killed midway and run again into the same directory adds to its own manifest, says so, and
// writes no line twice.
TEST(BackupRestore, ResumedRunAddsToItsManifestWithoutRepeatingLines)
{
    Sandbox box;
    ASSERT_TRUE(convertKilledAtRename(box.request(box.keep), 2, 2));
    const std::string manifest = box.keep + "/" + kManifest;
    const std::size_t linesBefore = lines(readFile(manifest)).size();
    writeFile(box.site + "/p4.html", kLegacyPage);
    box.pages.push_back(box.site + "/p4.html");

    const ConversionSummary again = Converter().convertDirectories(box.request(box.keep));
    EXPECT_TRUE(again.failed.empty() && again.directoryErrors.empty());
    EXPECT_TRUE(again.manifestResumed);
    const std::vector<std::string> all = lines(readFile(manifest));
    EXPECT_EQ(all.size(), linesBefore + 1);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size()) << readFile(manifest);

    const RestoreSummary r = restoreFromManifest(manifest);
    EXPECT_TRUE(r.error.empty() && r.refused.empty() && r.failed.empty());
    for (const std::string &page : box.pages)
        EXPECT_EQ(readFile(page), kLegacyPage) << page;
}

// A page keeps its owner, group and every mode bit through a conversion and a restore: in a
// set-group-id folder the new file would otherwise take the folder's group (opening a 0640 page to
// that group), and a write by an unprivileged process clears set-id bits set before it.
TEST(BackupRestore, OwnerGroupAndSetIdBitsAreKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving files to other users needs root";
    constexpr gid_t kFolderGroup = 54322;
    const struct {
        const char *name;
        mode_t mode;
        bool asOwner;  // converted by the page's owner in a child, rather than by root
    } cases[] = {
        {"0640 by root", 0640, false},         {"0640 by its owner", 0640, true}, {"set-uid by its owner", 04755, true},
        {"set-gid by its owner", 02750, true}, {"set-gid by root", 02750, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        ::chmod(root.path().c_str(), 0755);
        const std::string site = root / "site", keep = root / "keep", page = site + "/a.html";
        writeFile(page, kLegacyPage);
        ASSERT_EQ(::chown(site.c_str(), kOtherUser, kFolderGroup), 0);
        ASSERT_EQ(::chmod(site.c_str(), 02775), 0);
        ASSERT_EQ(::chown(page.c_str(), kOtherUser, kOtherUser), 0);
        ASSERT_EQ(::chmod(page.c_str(), c.mode), 0);
        const uid_t runner = c.asOwner ? kOtherUser : 0;
        ASSERT_EQ(::mkdir(keep.c_str(), 0700), 0);
        ASSERT_EQ(::chown(keep.c_str(), runner, runner), 0);

        const auto convertThenRestore = [&](bool restore) {
            ConversionRequest r;
            r.directories = {site};
            r.backupDirectory = keep;
            if (!restore)
                return Converter().convertDirectories(r).converted.size() == 1;
            const RestoreSummary back = restoreFromManifest(keep + "/" + kManifest);
            return back.restored.size() == 1 && back.error.empty();
        };
        for (bool restore : {false, true}) {
            SCOPED_TRACE(restore ? "restore" : "conversion");
            if (c.asOwner)
                ASSERT_TRUE(asOtherUser([&] { return convertThenRestore(restore); }));
            else
                ASSERT_TRUE(convertThenRestore(restore));
            EXPECT_EQ(readFile(page), restore ? kLegacyPage : kConvertedPage);
            struct stat st {};
            ASSERT_EQ(::lstat(page.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, kOtherUser);
            EXPECT_EQ(st.st_gid, kOtherUser);
            EXPECT_EQ(st.st_mode & 07777, c.mode);
        }
    }
}

// Temporary files an interrupted run left in the tree: a dry run lists them and keeps them, a restore
// removes them from every tree its manifest records, subfolders included.
TEST(BackupRestore, LeftoversAreListedByADryRunAndRemovedByARestore)
{
    Sandbox box;
    const ConversionSummary converted = Converter().convertDirectories(box.request(box.keep));
    ASSERT_TRUE(converted.failed.empty());
    const std::vector<std::string> leftovers = {box.site + "/.p0.html.quillforge-tmp-Ab12Cd",
                                                box.site + "/sub/.p2.html.quillforge-tmp-Ef34Gh"};
    for (const std::string &path : leftovers)
        writeFile(path, "half written");

    ConversionRequest check = box.request({});
    check.dryRun = true;
    const ConversionSummary listed = Converter().convertDirectories(check);
    EXPECT_EQ(listed.leftoversFound, leftovers);
    EXPECT_EQ(listed.leftoversRemoved, 0u);
    EXPECT_TRUE(std::filesystem::exists(leftovers[0]));

    const RestoreSummary r = restoreFromManifest(converted.manifest);
    EXPECT_EQ(r.leftoversRemoved, 2u);
    for (const std::string &path : leftovers)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(readFile(box.pages[0]), kLegacyPage);
}

}  // namespace
}  // namespace qf::charsets
