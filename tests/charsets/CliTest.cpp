// The command-line converter, run as a program: exit status, summary and the files it leaves.

#include "Files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qf::charsets {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

const std::string kLegacyPage = "<meta charset=\"ISO-8859-15\"><p>\xA4 \xE9t\xE9</p>";
const std::string kConvertedPage = "<meta charset=utf-8><p>\xE2\x82\xAC \xC3\xA9t\xC3\xA9</p>";
const std::string kUtf8Page = "<p>\xC3\xA9t\xC3\xA9</p>";

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quote(const std::string &arg)
{
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the converter with stdout and stderr captured to files (stderr is then not a terminal).
Outcome Convert(const std::vector<std::string> &args)
{
    TempDir capture;
    std::string cmd = Quote(QF_CONVERT_PROGRAM);
    for (const std::string &a : args)
        cmd += " " + Quote(a);
    cmd += " >" + Quote(capture / "out") + " 2>" + Quote(capture / "err") + " </dev/null";
    const int raw = std::system(cmd.c_str());
    Outcome r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadFile(capture / "out");
    r.err = ReadFile(capture / "err");
    return r;
}

TEST(Cli, UsageErrorsExitWithTwoAndTouchNothing)
{
    TempDir dir;
    WriteFile(dir / "a.html", kLegacyPage);
    const struct {
        const char *name;
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {"no arguments", {}, "--from is required"},
        {"no directory", {"--from", "iso-8859-15"}, "no directory given"},
        {"unknown charset", {"--from", "utf-16", dir.path()}, "unknown charset 'utf-16'"},
        {"charset missing", {dir.path(), "--from"}, "--from needs a charset"},
        {"unknown option", {"--from", "iso-8859-15", "--force", dir.path()}, "unknown option '--force'"},
        {"empty directory", {"--from", "iso-8859-15", ""}, "an empty directory argument converts nothing"},
        {"empty among others", {"--from", "iso-8859-15", dir.path(), ""}, "an empty directory argument"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = Convert(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(dir / "a.html"), kLegacyPage);
    }
}

TEST(Cli, HelpDescribesTheCommand)
{
    const Outcome r = Convert({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Usage: quillforge-convert --from CHARSET [--dry-run] [--recursive] DIR..."),
              std::string::npos);
    EXPECT_NE(r.out.find("windows-1252, iso-8859-1 or iso-8859-15"), std::string::npos);
}

TEST(Cli, ConvertsAndSummarises)
{
    TempDir a, b;
    WriteFile(a / "one.html", kLegacyPage);
    WriteFile(a / "TWO.HTML", kLegacyPage);
    WriteFile(a / "utf8.html", kUtf8Page);
    WriteFile(b / "three.html", kLegacyPage);

    const Outcome r = Convert({"--from=ISO-8859-15", a.path(), b.path()});

    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Converted: 3 files\nLeft alone: 1 file (1 already UTF-8)\nFailed: 0 files\n");
    EXPECT_EQ(r.err, "") << "no progress bar when stderr is not a terminal";
    EXPECT_EQ(ReadFile(a / "one.html"), kConvertedPage);
    EXPECT_EQ(ReadFile(a / "TWO.HTML"), kConvertedPage);
    EXPECT_EQ(ReadFile(a / "utf8.html"), kUtf8Page);
    EXPECT_EQ(ReadFile(b / "three.html"), kConvertedPage);
}

TEST(Cli, FailuresAreListedAndSetTheExitStatus)
{
    TempDir dir;
    WriteFile(dir / "a.html", kLegacyPage);
    std::filesystem::create_directory(dir / "b.html");
    WriteFile(dir / "c.html", kLegacyPage);

    const Outcome r = Convert({"--from", "iso-8859-15", dir.path(), dir / "gone"});

    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Converted: 2 files\nLeft alone: 0 files\nFailed: 2 files\n"
                     "  Unable to open directory \"" + (dir / "gone") + "\": No such file or directory\n"
                     "  Unable to open file \"" + (dir / "b.html") + "\": Is a directory\n");
    EXPECT_EQ(ReadFile(dir / "c.html"), kConvertedPage) << "the command line carries on after a failure";
}

TEST(Cli, DryRunAndRecursive)
{
    TempDir dir;
    WriteFile(dir / "top.html", kLegacyPage);
    WriteFile(dir / "sub/deep.html", kLegacyPage);

    Outcome r = Convert({"--from", "iso-8859-15", "--dry-run", "--recursive", dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Would convert: 2 files\nLeft alone: 0 files\nFailed: 0 files\n");
    EXPECT_EQ(ReadFile(dir / "top.html"), kLegacyPage);
    EXPECT_EQ(ReadFile(dir / "sub/deep.html"), kLegacyPage);

    r = Convert({"--from", "iso-8859-15", dir.path()});
    EXPECT_EQ(r.out, "Converted: 1 file\nLeft alone: 0 files\nFailed: 0 files\n");
    EXPECT_EQ(ReadFile(dir / "sub/deep.html"), kLegacyPage);

    r = Convert({"--from", "iso-8859-15", "--recursive", "--verbose", dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Converted: 1 file\n  " + (dir / "sub/deep.html") + "\nLeft alone: 1 file (1 already UTF-8)\n  "
                         + (dir / "top.html") + ": already UTF-8\nFailed: 0 files\n");
    EXPECT_EQ(ReadFile(dir / "sub/deep.html"), kConvertedPage);
}

// Pages the converter will not touch although they are not plain UTF-8 are listed without --verbose,
// in a dry run as well; names are escaped, so one holding a line break cannot forge a summary line.
TEST(Cli, MixedPagesLinksAndLyingDeclarationsAreListedEscaped)
{
    TempDir dir, outside;
    const std::string mixed = "<p>\xC3\xA9t\xC3\xA9 \xA4</p>";
    const std::string forged = "x.html\nConverted: 99 files\n.html";
    WriteFile(dir / forged, mixed);
    WriteFile(dir / "lies.html", "<meta charset=\"ISO-8859-15\"><p>\xC3\xA9</p>");
    WriteFile(outside / "system.html", kLegacyPage);
    ASSERT_EQ(::symlink((outside / "system.html").c_str(), (dir / "out.html").c_str()), 0);
    const std::string shown = dir.path() + "/x.html\\nConverted: 99 files\\n.html";

    for (const char *dryRun : {"--dry-run", "--recursive"}) {
        SCOPED_TRACE(dryRun);
        const Outcome r = Convert({"--from", "iso-8859-15", dryRun, dir.path()});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, std::string(dryRun == std::string("--dry-run") ? "Would convert" : "Converted")
                             + ": 0 files\n"
                               "Left alone: 3 files (1 already UTF-8, 1 mixed UTF-8 and legacy bytes, 1 link leaves the folder)\n"
                               "  " + (dir / "lies.html") + ": already UTF-8 (declares iso-8859-15, is UTF-8)\n"
                               "  " + (dir / "out.html") + ": link leaves the folder\n"
                               "  " + shown + ": mixed UTF-8 and legacy bytes (first invalid byte at offset 9)\n"
                               "Failed: 0 files\n");
        EXPECT_EQ(ReadFile(dir / forged), mixed);
        EXPECT_EQ(ReadFile(outside / "system.html"), kLegacyPage);
    }
}

TEST(Cli, UnchangedPagesAreCountedApart)
{
    TempDir dir;
    WriteFile(dir / "plain.html", "<p>plain</p>");
    WriteFile(dir / "a.html", kLegacyPage);
    const Outcome r = Convert({"--from", "iso-8859-15", "--verbose", dir.path()});
    EXPECT_EQ(r.out, "Converted: 1 file\n  " + (dir / "a.html") + "\nUnchanged: 1 file\n  " + (dir / "plain.html")
                         + "\nLeft alone: 0 files\nFailed: 0 files\n");
}

}  // namespace
}  // namespace qf::charsets
