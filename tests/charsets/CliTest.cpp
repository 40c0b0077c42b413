// The command-line converter, run as a program: exit status, summary and the files it leaves.

#include "Files.h"
#include "OtherUser.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qf::charsets {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// These three pages serve most of the tests that follow. kLegacyPage is read as ISO-8859-15, where
// byte A4 is the euro sign, so it must come out as E2 82 AC, while E9 becomes C3 A9; read as
// windows-1252, A4 would be the currency sign and the comparison would fail. Whole files are
// compared, so the unquoted charset=utf-8 in kConvertedPage is part of what a named charset must
// produce. The --from auto cases further down expect existing quotes to stay.
const std::string kLegacyPage = "<meta charset=\"ISO-8859-15\"><p>\xA4 \xE9t\xE9</p>";
const std::string kConvertedPage = "<meta charset=utf-8><p>\xE2\x82\xAC \xC3\xA9t\xC3\xA9</p>";
// Valid UTF-8 with no declaration. Runs must count it as already UTF-8 and leave its bytes as they
// are, since encoding it a second time would turn C3 into C3 83.
const std::string kUtf8Page = "<p>\xC3\xA9t\xC3\xA9</p>";

// What one run left behind. The status starts at -1, which no normal exit can give, so a run that
// did not end properly cannot pass for the 0, 1 or 2 that the tests expect.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Makes one shell word out of any argument. Within single quotes the shell changes nothing, so a
// pattern such as *.html reaches the program unexpanded; a single quote in the text closes the
// quoting, adds an escaped quote and reopens it, so it's becomes 'it'\''s'. An empty argument
// becomes '', which still counts as an argument, and the empty-directory cases depend on that.
std::string quote(const std::string &arg)
{
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the converter with stdout and stderr captured to files (stderr is then not a terminal).
Outcome convert(const std::vector<std::string> &args)
{
    // A directory of its own, so the captured files do not turn up in the tree being converted or
    // in a comparison of it.
    TempDir capture;
    std::string cmd = quote(QF_CONVERT_PROGRAM);
    for (const std::string &a : args)
        cmd += " " + quote(a);
    // The redirections are added outside the quoting, because here the shell has to interpret
    // them. With /dev/null as input, a program that tried to read would meet the end of file at
    // once instead of holding up the test run.
    cmd += " >" + quote(capture / "out") + " 2>" + quote(capture / "err") + " </dev/null";
    // std::system returns after the shell has finished, so both capture files are complete when
    // they are read below.
    const int raw = std::system(cmd.c_str());
    Outcome r;
    // The raw value is a wait status, not an exit code: an exit with 2 has to be unpacked by
    // WEXITSTATUS before it can be compared with 2.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(capture / "out");
    r.err = readFile(capture / "err");
    return r;
}

// Status 2 is kept for wrong arguments; a run that started and met failures ends with 1, as later
// tests show. The cases share one directory, since none of them may change it.
TEST(Cli, UsageErrorsExitWithTwoAndTouchNothing)
{
    TempDir dir;
    // A page that would convert under iso-8859-15, so a run that reported the bad argument but
    // carried on would show in the file.
    writeFile(dir / "a.html", kLegacyPage);
    const struct {
        const char *name;
        // Where the fault sits matters. "charset missing" puts --from last so that no value can
        // follow it, and "empty among others" names a good directory first, which shows that the
        // arguments are checked before any page is converted. In --charset-for=windows-1251 the
        // one equals sign ends the option name, so the value windows-1251 has none left to part a
        // pattern from a charset.
        std::vector<std::string> args;
        // A fragment to be found in stderr, not the full text, so the rest of the wording may
        // change without breaking the case.
        const char *message;
    } cases[] = {
        {"no arguments", {}, "--from is required"},
        {"no directory", {"--from", "iso-8859-15"}, "no directory given"},
        {"unknown charset", {"--from", "utf-16", dir.path()}, "unknown charset 'utf-16'"},
        {"charset missing", {dir.path(), "--from"}, "--from needs a charset"},
        {"unknown option", {"--from", "iso-8859-15", "--force", dir.path()}, "unknown option '--force'"},
        {"empty directory", {"--from", "iso-8859-15", ""}, "an empty directory argument converts nothing"},
        {"empty among others", {"--from", "iso-8859-15", dir.path(), ""}, "an empty directory argument"},
        {"backup inside the tree", {"--from", "auto", "--backup", dir / "keep", dir.path()}, "must lie outside"},
        {"restore with directories", {"--restore", "m", dir.path()}, "--restore takes a manifest and nothing else"},
        {"check with backup", {"--check", "--backup", "/tmp/x", dir.path()}, "keeps no backup"},
        {"bad report format", {"--from", "auto", "--report-format", "xml", dir.path()}, "csv or json"},
        {"exclude without a pattern", {"--from", "auto", dir.path(), "--exclude"}, "--exclude needs a pattern"},
        {"charset-for without '='", {"--from", "auto", "--charset-for", "*.html", dir.path()}, "GLOB=CHARSET"},
        {"charset-for without a pattern", {"--from", "auto", "--charset-for=windows-1251", dir.path()}, "GLOB=CHARSET"},
        {"charset-for unknown charset",
         {"--from", "auto", "--charset-for", "*.html=latin 1", dir.path()},
         "unknown charset 'latin 1' in --charset-for"},
        {"charset-for UTF-16", {"--check", "--charset-for", "*.html=utf-16", dir.path()}, "byte-order mark"},
        {"restore with charset-for", {"--restore", "m", "--charset-for", "*=koi8-r"}, "--restore takes a manifest"},
        {"restore with fix-labels", {"--restore", "m", "--no-fix-labels"}, "--restore takes a manifest"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = convert(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Read again after each case, while the trace still names the case, so a write is pinned
        // on the arguments that caused it.
        EXPECT_EQ(readFile(dir / "a.html"), kLegacyPage);
    }
}

// Help that was asked for is a success: it goes to stdout with status 0. The fragments pin the
// usage line, the list of Western charsets and two examples, so a change to any of these in the
// help text needs one here too.
TEST(Cli, HelpDescribesTheCommand)
{
    const Outcome r = convert({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Usage: quillforge-convert --from CHARSET [--dry-run] [--recursive] DIR..."),
              std::string::npos);
    EXPECT_NE(r.out.find("windows-1252, iso-8859-1 or iso-8859-15"), std::string::npos);
    EXPECT_NE(r.out.find("--include '*.shtml' --include '*.css' --exclude .git"), std::string::npos);
    EXPECT_NE(r.out.find("--charset-for 'ru/**=windows-1251'"), std::string::npos);
}

// Two directories in one run give one summary. The three converted pages are one.html, TWO.HTML,
// which shows that the extension matches in either case, and three.html from the second directory;
// utf8.html is the one left alone.
TEST(Cli, ConvertsAndSummarises)
{
    TempDir a, b;
    writeFile(a / "one.html", kLegacyPage);
    writeFile(a / "TWO.HTML", kLegacyPage);
    writeFile(a / "utf8.html", kUtf8Page);
    writeFile(b / "three.html", kLegacyPage);

    // The charset is joined to the option by an equals sign and written in capitals, while other
    // tests pass it as a separate argument in lower case. Both spellings must mean the same
    // charset.
    const Outcome r = convert({"--from=ISO-8859-15", a.path(), b.path()});

    EXPECT_EQ(r.status, 0);
    // The whole of stdout is compared, so this also pins "file" against "files" and the absence of
    // lines for counts that are not reported here, such as unchanged pages.
    EXPECT_EQ(r.out, "Converted: 3 files\nLeft alone: 1 file (1 already UTF-8)\nFailed: 0 files\n");
    EXPECT_EQ(r.err, "") << "no progress bar when stderr is not a terminal";
    EXPECT_EQ(readFile(a / "one.html"), kConvertedPage);
    EXPECT_EQ(readFile(a / "TWO.HTML"), kConvertedPage);
    EXPECT_EQ(readFile(a / "utf8.html"), kUtf8Page);
    EXPECT_EQ(readFile(b / "three.html"), kConvertedPage);
}

// Two kinds of failure in one run: a directory that does not exist, and a directory whose name
// looks like that of a page. Both count as failed and make the status 1, yet the two real pages
// are still converted.
TEST(Cli, FailuresAreListedAndSetTheExitStatus)
{
    TempDir dir;
    writeFile(dir / "a.html", kLegacyPage);
    // A directory named b.html matches as a page by its name and then fails when it is opened,
    // which gives a read failure that also works for root, unlike one made by removing
    // permissions.
    std::filesystem::create_directory(dir / "b.html");
    writeFile(dir / "c.html", kLegacyPage);

    const Outcome r = convert({"--from", "iso-8859-15", dir.path(), dir / "gone"});

    EXPECT_EQ(r.status, 1);
    // The missing directory is listed before the page that failed, although it was the last
    // argument. Each reason is the system's own error text, so the comparison expects English
    // messages.
    EXPECT_EQ(r.out, "Converted: 2 files\nLeft alone: 0 files\nFailed: 2 files\n"
                     "  Unable to open directory \"" +
                         (dir / "gone") +
                         "\": No such file or directory\n"
                         "  Unable to open file \"" +
                         (dir / "b.html") + "\": Is a directory\n");
    EXPECT_EQ(readFile(dir / "c.html"), kConvertedPage) << "the command line carries on after a failure";
}

// Three runs over one tree, where each needs the state the one before left: the dry run leaves
// both pages legacy, the plain run converts the top page, and the recursive run then finds one
// page to convert and one done already.
TEST(Cli, DryRunAndRecursive)
{
    TempDir dir;
    writeFile(dir / "top.html", kLegacyPage);
    writeFile(dir / "sub/deep.html", kLegacyPage);

    Outcome r = convert({"--from", "iso-8859-15", "--dry-run", "--recursive", dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Would convert: 2 files\nLeft alone: 0 files\nFailed: 0 files\n");
    EXPECT_EQ(readFile(dir / "top.html"), kLegacyPage);
    EXPECT_EQ(readFile(dir / "sub/deep.html"), kLegacyPage);

    // Without --recursive the page in sub is not even counted: the totals add up to one file, not
    // to one converted and one left alone.
    r = convert({"--from", "iso-8859-15", dir.path()});
    EXPECT_EQ(r.out, "Converted: 1 file\nLeft alone: 0 files\nFailed: 0 files\n");
    EXPECT_EQ(readFile(dir / "sub/deep.html"), kLegacyPage);

    r = convert({"--from", "iso-8859-15", "--recursive", "--verbose", dir.path()});
    EXPECT_EQ(r.status, 0);
    // With --verbose the names follow the count they belong to, and a page left alone carries its
    // reason as well. top.html shows up as already UTF-8 because the run before converted it, so a
    // repeated run does not encode a page twice.
    EXPECT_EQ(r.out, "Converted: 1 file\n  " + (dir / "sub/deep.html") + "\nLeft alone: 1 file (1 already UTF-8)\n  " +
                         (dir / "top.html") + ": already UTF-8\nFailed: 0 files\n");
    EXPECT_EQ(readFile(dir / "sub/deep.html"), kConvertedPage);
}

// Pages the converter will not touch although they are not plain UTF-8 are listed without --verbose,
// in a dry run as well; names are escaped, so one holding a line break cannot forge a summary line.
TEST(Cli, MixedPagesLinksAndLyingDeclarationsAreListedEscaped)
{
    TempDir dir, outside;
    // The offset 9 expected below can be counted here: the tag takes bytes 0 to 2, C3 A9 bytes 3
    // and 4, t byte 5, C3 A9 bytes 6 and 7 and the space byte 8, so the lone A4 is byte 9 and the
    // first that is not valid UTF-8.
    const std::string mixed = "<p>\xC3\xA9t\xC3\xA9 \xA4</p>";
    // A file name with real line breaks around a line that looks like part of the summary. It ends
    // in .html so that it is picked up as a page.
    const std::string forged = "x.html\nConverted: 99 files\n.html";
    writeFile(dir / forged, mixed);
    // The declaration names a legacy charset but the bytes are UTF-8. With a named charset and no
    // --fix-labels the page counts as already UTF-8, and the contradiction is put in brackets.
    writeFile(dir / "lies.html", "<meta charset=\"ISO-8859-15\"><p>\xC3\xA9</p>");
    writeFile(outside / "system.html", kLegacyPage);
    // The target is a page that would convert, so following the link would change system.html and
    // show in the check at the end of the loop. Without the link the expected listing makes no
    // sense, hence ASSERT.
    ASSERT_EQ(::symlink((outside / "system.html").c_str(), (dir / "out.html").c_str()), 0);
    // The same name as it must be printed: each line break becomes a backslash and the letter n,
    // which keeps the name on one line.
    const std::string shown = dir.path() + "/x.html\\nConverted: 99 files\\n.html";

    // The second value stands for a real run; there are no subfolders, so --recursive adds no
    // pages. No page is converted in either round, so the second starts from the same files and
    // the two listings differ only in their first words.
    for (const char *dryRun : {"--dry-run", "--recursive"}) {
        SCOPED_TRACE(dryRun);
        const Outcome r = convert({"--from", "iso-8859-15", dryRun, dir.path()});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(
            r.out,
            std::string(dryRun == std::string("--dry-run") ? "Would convert" : "Converted") +
                ": 0 files\n"
                "Left alone: 3 files (1 already UTF-8, 1 mixed UTF-8 and legacy bytes, 1 link leaves the folder)\n"
                "  " +
                (dir / "lies.html") +
                ": already UTF-8 (declares iso-8859-15, is UTF-8)\n"
                "  " +
                (dir / "out.html") +
                ": link leaves the folder\n"
                "  " +
                shown +
                ": mixed UTF-8 and legacy bytes (first invalid byte at offset 9)\n"
                "Failed: 0 files\n");
        EXPECT_EQ(readFile(dir / forged), mixed);
        EXPECT_EQ(readFile(outside / "system.html"), kLegacyPage);
    }
}

// plain.html is pure ASCII and declares nothing, so conversion would give the same bytes. It gets
// a line of its own instead of counting as converted or as left alone, and that line is absent
// from the summaries of tests without such a page.
TEST(Cli, UnchangedPagesAreCountedApart)
{
    TempDir dir;
    writeFile(dir / "plain.html", "<p>plain</p>");
    writeFile(dir / "a.html", kLegacyPage);
    const Outcome r = convert({"--from", "iso-8859-15", "--verbose", dir.path()});
    EXPECT_EQ(r.out, "Converted: 1 file\n  " + (dir / "a.html") + "\nUnchanged: 1 file\n  " + (dir / "plain.html") +
                         "\nLeft alone: 0 files\nFailed: 0 files\n");
}

// Every file below `root` with its bytes (symbolic links as "-> target").
std::map<std::string, std::string> tree(const std::string &root)
{
    // A map keeps the paths sorted, so two snapshots compare equal whatever order the file system
    // lists them in. Directories and permissions are not recorded; a test that cares about a mode
    // has to check it separately.
    std::map<std::string, std::string> files;
    for (const auto &e : std::filesystem::recursive_directory_iterator(root)) {
        // The root is cut off but the slash after it stays, so keys look like "/sub/b.html".
        // Callers that look up an entry must write it that way, and root must not end in a slash.
        const std::string rel = e.path().string().substr(root.size());
        // This has to come before the test for a regular file, which follows links and would
        // record a linked page as a second copy of its target.
        if (e.is_symlink())
            files[rel] = "-> " + std::filesystem::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            files[rel] = readFile(e.path().string());
    }
    return files;
}

// A small site with every kind of page, converted with --from auto.
TEST(Cli, AutoConvertsEachPageFromWhatItReallyIs)
{
    TempDir dir;
    // The thirteen files give the counts checked below. Six convert: ascii-declared, w1252,
    // declares-utf8, latin9, style and old. ascii.html is unchanged, lies.html has its label
    // corrected, and utf8, bom, mixed and unclear are left alone. notes.txt matches none of the
    // patterns and is not counted at all. A new row means new totals in both summaries.
    const struct {
        const char *name;
        // Some literals are split after a byte such as \x93 because a hex escape takes in as many
        // hex digits as follow: the c, a and f of "caf" would become part of it.
        std::string before, after;  // after == before: left as it was
    } pages[] = {
        {"ascii.html", "<p>plain</p>", "<p>plain</p>"},
        {"ascii-declared.html", "<META CHARSET=WINDOWS-1252><p>x", "<META CHARSET=utf-8><p>x"},
        {"utf8.html", "<p>caf\xC3\xA9", "<p>caf\xC3\xA9"},
        {"bom.html", "\xEF\xBB\xBF<p>caf\xC3\xA9", "\xEF\xBB\xBF<p>caf\xC3\xA9"},
        {"lies.html", "<meta charset='windows-1252'><p>\xC3\xA9", "<meta charset='utf-8'><p>\xC3\xA9"},
        {"w1252.html",
         "<meta charset=\"windows-1252\"><p>\x93"
         "caf\xE9\x94",
         "<meta charset=\"utf-8\"><p>\xE2\x80\x9C"
         "caf\xC3\xA9\xE2\x80\x9D"},
        {"declares-utf8.html", "<meta charset=utf-8><p>\x93x\x94", "<meta charset=utf-8><p>\xE2\x80\x9Cx\xE2\x80\x9D"},
        {"latin9.xhtml", "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><p>5 \xA4</p>",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><p>5 \xE2\x82\xAC</p>"},
        {"style.css", "@charset \"iso-8859-1\";\np:after{content:\"\xE9\"}",
         "@charset \"utf-8\";\np:after{content:\"\xC3\xA9\"}"},
        {"old.htm", "<meta http-equiv=Content-Type content='text/html; charset=iso-8859-1'>\xE9",
         "<meta http-equiv=Content-Type content='text/html; charset=utf-8'>\xC3\xA9"},
        {"mixed.html", "<p>\xC3\xA9 \xE9", "<p>\xC3\xA9 \xE9"},
        {"unclear.html", "<meta charset=windows-1252><p>5 \xA4", "<meta charset=windows-1252><p>5 \xA4"},
        {"notes.txt", "caf\xE9", "caf\xE9"},
    };
    for (const auto &p : pages)
        writeFile(dir / p.name, p.before);

    // A check needs no --from; it reports what --from auto would do. The pattern *.CSS is in
    // capitals on purpose and must still match style.css.
    const Outcome check = convert({"--check", "--include", "*.html", "--include", "*.htm", "--include", "*.xhtml",
                                   "--include", "*.CSS", dir.path()});
    EXPECT_EQ(check.status, 0) << check.err;
    for (const auto &p : pages)
        EXPECT_EQ(readFile(dir / p.name), p.before) << "--check writes nothing: " << p.name;
    // The slash binds tighter than the plus, so the path is built first and the text is then added
    // to it. The declaration fits, and bytes 93 and 94 are characters in windows-1252 but control
    // codes in the ISO charsets, which is the second piece of evidence.
    EXPECT_NE(check.out.find(dir / "w1252.html" +
                             ": legacy, declares windows-1252: convert from windows-1252 [evidence: <meta charset> "
                             "windows-1252 fits, bytes 0x80-0x9F: windows-1252]\n"),
              std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find(dir / "lies.html" + ": UTF-8, declares windows-1252: fix label (declares windows-1252, "
                                                 "is UTF-8)\n"),
              std::string::npos)
        << check.out;
    // Byte A4 is the currency sign in the declared windows-1252 and the euro sign in iso-8859-15.
    // After "5 " the euro reading is favoured, which contradicts the declaration, so the page is
    // left alone instead of one side being picked.
    EXPECT_NE(check.out.find(dir / "unclear.html" + ": legacy, declares windows-1252: leave alone (charset unclear: "
                                                    "declares windows-1252, bytes read as iso-8859-15) [evidence: "
                                                    "<meta charset> windows-1252 does not fit, bytes fit iso-8859-15, "
                                                    "iso-8859-15 positions weighed]\n"),
              std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find("Would convert: 6 files\nUnchanged: 1 file\nWould correct declarations: 1 file (UTF-8 "
                             "declaring a legacy charset)\nLeft alone: 4 files"),
              std::string::npos)
        << check.out;

    // The same patterns as in the check, on files the check left untouched, so the two summaries
    // must show the same numbers and differ in wording only.
    const Outcome r = convert({"--from", "auto", "--include", "*.html", "--include", "*.htm", "--include", "*.xhtml",
                               "--include", "*.CSS", dir.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const auto &p : pages)
        EXPECT_EQ(readFile(dir / p.name), p.after) << p.name;
    // The two pages already UTF-8 are utf8.html and bom.html; the byte-order mark of the latter
    // stays in place.
    EXPECT_NE(r.out.find("Converted: 6 files\nUnchanged: 1 file\nDeclarations corrected: 1 file (UTF-8 declaring a "
                         "legacy charset)\nLeft alone: 4 files (2 already UTF-8, 1 mixed UTF-8 and legacy bytes, 1 "
                         "charset unclear)\n"),
              std::string::npos)
        << r.out;
}

// A small multilingual site: --from auto converts each page from the encoding the evidence settles and
// rewrites its declaration, and leaves alone the page whose declaration its bytes belie.
TEST(Cli, AutoConvertsPagesInAnyEncodingWhenTheEvidenceAgrees)
{
    TempDir dir;
    // The text is windows-1250 under a label of iso-8859-1. Bytes 9C and 9F are Polish letters in
    // windows-1250 and control codes in iso-8859-1, so here the evidence has to win over the
    // declaration.
    const std::string polish = "<p>Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1. \xA3\xF3"
                               "d\x9F jest trzecim co do wielko\x9C"
                               "ci miastem w Polsce, a Krak\xF3w le\xBFy nad Wis\xB3\xB9.</p>";
    const std::string polishUtf8 = "<p>Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 "
                                   "ja\xC5\xBA\xC5\x84. \xC5\x81\xC3\xB3"
                                   "d\xC5\xBA jest trzecim co do wielko\xC5\x9B"
                                   "ci miastem w Polsce, a Krak\xC3\xB3w le\xC5\xBCy nad Wis\xC5\x82\xC4\x85.</p>";
    // The UTF-16 page holds zero bytes, so its length is given: 2 for the byte-order mark, 42 for
    // the 21 characters of the tag and 2 for the letter make 46. Its literal is split before the
    // digits 1 and 6, since \0 followed by such a digit would be read as one octal escape. The
    // mark is gone from the expected output, and the label utf-16 is rewritten too.
    const struct {
        const char *name;
        std::string before, after;  // after == before: left as it was
    } pages[] = {
        {"ru.html", "<meta charset=windows-1251><p>\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!",
         "<meta charset=utf-8><p>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80!"},
        {"pl.html", "<meta charset=iso-8859-1>" + polish, "<meta charset=utf-8>" + polishUtf8},
        {"utf16.html",
         std::string("\xFF\xFE<\0m\0e\0t\0a\0 \0c\0h\0a\0r\0s\0e\0t\0=\0u\0t\0f\0-\0"
                     "1\0"
                     "6\0>\0\x16\x04",
                     46),
         "<meta charset=utf-8>\xD0\x96"},
        {"fr.html", "<p>caf\xE9 cr\xE8me", "<p>caf\xC3\xA9 cr\xC3\xA8me"},
        {"lies.html", "<meta charset=koi8-r><p>caf\xE9 cr\xE8me", "<meta charset=koi8-r><p>caf\xE9 cr\xE8me"},
    };
    for (const auto &p : pages)
        writeFile(dir / p.name, p.before);

    const Outcome r = convert({"--from", "auto", dir.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const auto &p : pages)
        EXPECT_EQ(readFile(dir / p.name), p.after) << p.name;
    // E9 and E8 are letters in koi8-r, so lies.html does decode as declared, but the result puts
    // Cyrillic capitals inside Latin words. It is the one page of the five that stays as it was,
    // hence the four converted.
    EXPECT_NE(r.out.find("declares koi8-r, but its text does not read as koi8-r"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Converted: 4 files"), std::string::npos) << r.out;
}

// A Western page whose «CAFÉ» holds C9 BB, a byte pair that is valid UTF-8: --from auto reads the page as
// legacy; naming the charset keeps the rule that a page with UTF-8 in it is left alone.
TEST(Cli, AutoReadsAnAccidentalUtf8PairAsLegacy)
{
    TempDir dir;
    // The E9 and E8 bytes further on are followed by letters, spaces or tags and cannot be UTF-8.
    // They outweigh the single pair C9 BB, which happens to form a valid two-byte character.
    const std::string before = "<p>\xAB"
                               "CAF\xC9\xBB : caf\xE9 cr\xE8me, th\xE9\xE2tre, for\xEAt, \xE9t\xE9, na\xEFve</p>";
    writeFile(dir / "cafe.html", before);

    // The named charset goes first because it must leave the file alone, so the run with --from
    // auto still starts from the original bytes.
    Outcome r = convert({"--from", "windows-1252", dir.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir / "cafe.html"), before);

    r = convert({"--from", "auto", dir.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    // C9 and BB are converted one by one, to C3 89 and C2 BB; had the pair been taken as UTF-8, C9
    // BB would still stand here.
    EXPECT_EQ(readFile(dir / "cafe.html"), "<p>\xC2\xAB"
                                           "CAF\xC3\x89\xC2\xBB : caf\xC3\xA9 cr\xC3\xA8me, th\xC3\xA9\xC3\xA2tre, "
                                           "for\xC3\xAAt, \xC3\xA9t\xC3\xA9, na\xC3\xAFve</p>");
    EXPECT_NE(r.out.find("Converted: 1 file"), std::string::npos) << r.out;
}

TEST(Cli, ReportListsEveryPageAsCsvOrJson)
{
    // The reports go to a second directory, outside the tree that is being converted.
    TempDir dir, out;
    writeFile(dir / "a.html", "<meta charset=iso-8859-1>\xE9");
    // The comma and the quotes in this name force the escaping of both formats: CSV puts the field
    // in quotes and doubles those inside, JSON puts a backslash before them.
    writeFile(dir / "b,\"c\".html", "<p>\xC3\xA9");

    Outcome r = convert({"--from", "auto", "--dry-run", "--report", out / "r.csv", dir.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    // No --report-format was given, so CSV is the default. The evidence of a.html holds a comma
    // and is quoted for that reason, while its path stands bare, which relies on a temporary path
    // without commas or quotes.
    EXPECT_EQ(readFile(out / "r.csv"),
              "path,kind,declares,action,outcome,note,evidence,guessed\n" + (dir / "a.html") +
                  ",legacy,iso-8859-1,convert from iso-8859-1,would convert,,\"<meta charset> iso-8859-1 fits, bytes "
                  "fit all three Western charsets\",no\n\"" +
                  (dir / "b,\"\"c\"\".html") + "\",UTF-8,,none,left alone,already UTF-8,,no\n");

    // The dry run before left a.html legacy, so this run still has a page to convert. The outcome
    // is now "converted", and the evidence names --from, as the charset was given and not worked
    // out.
    r = convert({"--from", "iso-8859-1", "--report", out / "r.json", "--report-format", "json", dir.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        readFile(out / "r.json"),
        "{\n  \"pages\": [\n    {\"path\": \"" + (dir / "a.html") +
            "\", \"kind\": \"legacy\", \"declares\": \"iso-8859-1\", \"action\": \"convert from iso-8859-1\", "
            "\"outcome\": \"converted\", \"note\": \"\", \"evidence\": \"charset given by --from\", \"guessed\": "
            "false},\n    {\"path\": \"" +
            (dir / "b,\\\"c\\\".html") +
            "\", \"kind\": \"UTF-8\", \"declares\": \"\", \"action\": \"none\", \"outcome\": \"left alone\", "
            "\"note\": \"already UTF-8\", \"evidence\": \"\", \"guessed\": false}\n  ],\n  \"counts\": {\"converted\": "
            "1, \"unchanged\": 0, \"left_alone\": 1, \"failed\": 0, \"excluded\": 0, \"excluded_folders\": 0, "
            "\"labels_fixed\": 0, \"declarations_added\": 0, \"guessed\": 0, \"dry_run\": false}\n}\n");
}

// A whole site: --exclude keeps the walk out of folders (the temporary file of an interrupted run in .git
// is neither listed nor removed) and skips pages, by name or by path below the directory; the summary, a
// check and the JSON report count what was skipped.
TEST(Cli, ExcludeSkipsPagesAndFolders)
{
    TempDir dir, out;
    writeFile(dir / "a.html", kLegacyPage);
    writeFile(dir / "skip.html", kLegacyPage);
    writeFile(dir / ".git/x.html", kLegacyPage);
    // Named like the temporary file of a page being written. A conversion removes such files in
    // the folders it walks, so finding this one afterwards shows that .git was not entered.
    const std::string leftover = dir / ".git/.x.html.quillforge-tmp-Ab12Cd";
    writeFile(leftover, "half written");
    writeFile(dir / "node_modules/pkg/readme.html", kLegacyPage);
    writeFile(dir / "old/b.html", kLegacyPage);
    writeFile(dir / "old/keep/c.html", kLegacyPage);
    const std::vector<std::string> patterns = {"--exclude", ".git",  "--exclude",          "node_modules",
                                               "--exclude", "old/*", "--exclude=SKIP.HTML"};
    // The options common to the check and the real run, which each add their own in front, so both
    // work with the same exclusions.
    std::vector<std::string> args = {"--recursive", "--report", out / "r.json", "--report-format", "json"};
    args.insert(args.end(), patterns.begin(), patterns.end());
    args.push_back(dir.path());

    std::vector<std::string> check = args;
    check.insert(check.begin(), "--check");
    Outcome r = convert(check);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Would convert: 1 file\nLeft alone: 0 files\nSkipped by --exclude: 2 files, 3 folders not "
                         "entered\nFailed: 0 files\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find(".git"), std::string::npos) << r.out;
    EXPECT_NE(readFile(out / "r.json").find("\"excluded\": 2, \"excluded_folders\": 3,"), std::string::npos);

    // The report path is used a second time here, so a run must be able to replace the report of
    // an earlier one.
    args.insert(args.begin(), {"--from", "iso-8859-15", "--verbose"});
    r = convert(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // The folders come first, marked by a slash at the end, and then the files.
    EXPECT_EQ(r.out, "Converted: 1 file\n  " + (dir / "a.html") +
                         "\nLeft alone: 0 files\nSkipped by --exclude: 2 files, 3 folders not entered\n  " +
                         (dir / ".git") + "/\n  " + (dir / "node_modules") + "/\n  " + (dir / "old/keep") + "/\n  " +
                         (dir / "skip.html") + "\n  " + (dir / "old/b.html") + "\nFailed: 0 files\n");
    EXPECT_EQ(readFile(dir / "a.html"), kConvertedPage);
    for (const char *kept :
         {"skip.html", ".git/x.html", "node_modules/pkg/readme.html", "old/b.html", "old/keep/c.html"})
        EXPECT_EQ(readFile(dir / kept), kLegacyPage) << kept;
    EXPECT_TRUE(std::filesystem::exists(leftover)) << "an excluded folder is not entered";

    // Include patterns may name paths too.
    writeFile(dir / "new/d.htm", kLegacyPage);
    // This page has the same extension but lies outside new, so it shows that the pattern is
    // matched against the path and not just the name. The legacy .html pages still in the tree do
    // not match either, which keeps the count at one.
    writeFile(dir / "e.htm", kLegacyPage);
    r = convert({"--from", "iso-8859-15", "--recursive", "--include", "new/*.htm", dir.path()});
    EXPECT_TRUE(r.out.starts_with("Converted: 1 file\n")) << r.out;
    EXPECT_EQ(readFile(dir / "new/d.htm"), kConvertedPage);
    EXPECT_EQ(readFile(dir / "e.htm"), kLegacyPage);
}

// An undeclared Russian page whose product code glues Latin letters to Cyrillic ones: --from auto does not
// believe uchardet's windows-1251 and leaves it alone. --charset-for settles it, with --from auto and with
// a named charset; a page that does not decode in the charset given stays as it is, and so do UTF-8 and
// mixed pages; a UTF-16 byte-order mark still decides. --backup and --restore work as for any page.
TEST(Cli, CharsetForSettlesThePagesItNames)
{
    TempDir dir, keep;
    // Windows-1251 text, split before "abc" because those letters are hex digits and would be
    // taken into the escape \xC2.
    const std::string item = "<p>\xCC\xEE\xF1\xEA\xE2\xE0 \xC0\xC1\xC2"
                             "abc \xF2\xE5\xF1\xF2</p>";
    const std::string itemUtf8 = "<p>\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xD0\x90\xD0\x91\xD0\x92"
                                 "abc \xD1\x82\xD0\xB5\xD1\x81\xD1\x82</p>";
    // In bad.html the tag takes bytes 0 to 2, so the byte 98 is at offset 5, the number the check
    // reports. utf16.html is 10 bytes long: the mark, three characters of the tag and one letter.
    // It lies under ru/ as well, yet its mark outranks the rule, while in declared.html the rule
    // outranks the label koi8-r.
    const struct {
        const char *name;
        std::string before, after;  // after == before: left as it was
    } pages[] = {
        {"ru/item.html", item, itemUtf8},
        {"ru/declared.html", "<meta charset=\"koi8-r\">" + item, "<meta charset=\"utf-8\">" + itemUtf8},
        {"ru/bad.html", "<p>\xCF\xF0\x98</p>", "<p>\xCF\xF0\x98</p>"},  // 0x98 is no character in windows-1251
        {"ru/utf8.html", "<p>\xD0\x9C\xD0\xBE</p>", "<p>\xD0\x9C\xD0\xBE</p>"},
        {"ru/mixed.html", "<p>\xD0\x9C\xD0\xBE \xCF</p>", "<p>\xD0\x9C\xD0\xBE \xCF</p>"},
        {"ru/utf16.html", std::string("\xFF\xFE<\0p\0>\0\x16\x04", 10), "<p>\xD0\x96"},
        {"fr.html", "<p>caf\xE9 cr\xE8me", "<p>caf\xC3\xA9 cr\xC3\xA8me"},
    };
    for (const auto &p : pages)
        writeFile(dir / p.name, p.before);
    // The state that each check must leave untouched and that --restore must bring back at the
    // end.
    const std::map<std::string, std::string> before = tree(dir.path());

    Outcome r = convert({"--check", "--recursive", dir.path()});
    EXPECT_NE(r.out.find(dir / "ru/item.html" + ": legacy, declares nothing: leave alone (charset unclear: uchardet "
                                                "reads it as WINDOWS-1251, which is not converted)"),
              std::string::npos)
        << r.out;

    // CP1251 is another name for windows-1251, and the reports use the latter. ru/item.html fits
    // both patterns, so the order of the rules decides for it; fr.html fits the second alone.
    // Reading the French page as iso-8859-2 does no harm in a check, which does not write.
    r = convert(
        {"--check", "--recursive", "--charset-for", "ru/*=CP1251", "--charset-for", "*.html=iso-8859-2", dir.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(dir / "ru/item.html" +
                         ": legacy, declares nothing: convert from windows-1251 (charset given by --charset-for ru/*) "
                         "[evidence: --charset-for ru/*, decodes cleanly as windows-1251]\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(dir / "ru/bad.html" + ": legacy, declares nothing: leave alone (charset unclear: does not "
                                               "decode as windows-1251: byte at offset 5 is no character in it)"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(dir / "fr.html" + ": legacy, declares nothing: convert from iso-8859-2 (charset given by "
                                           "--charset-for *.html)"),
              std::string::npos)
        << "the first rule that matches decides: " << r.out;
    // A charset given by a rule is a decision of the user, so none of these pages may be marked as
    // a guess.
    EXPECT_EQ(r.out.find("[guessed]"), std::string::npos) << r.out;
    EXPECT_EQ(tree(dir.path()), before);

    // The joined form holds two equals signs: the first ends the option name, and the next parts
    // the pattern from the charset. fr.html matches no rule and falls back to the charset of
    // --from.
    r = convert(
        {"--check", "--from", "iso-8859-15", "--recursive", "--charset-for=ru/item.html=windows-1251", dir.path()});
    EXPECT_NE(r.out.find(dir / "ru/item.html" + ": legacy, declares nothing: convert from windows-1251 ("),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(dir / "fr.html" + ": legacy, declares nothing: convert from iso-8859-15 [evidence: charset "
                                           "given by --from]\n"),
              std::string::npos)
        << r.out;

    r = convert(
        {"--from", "auto", "--recursive", "--charset-for", "ru/*=windows-1251", "--backup", keep / "orig", dir.path()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    for (const auto &p : pages)
        EXPECT_EQ(readFile(dir / p.name), p.after) << p.name;
    EXPECT_NE(r.out.find("Left alone: 3 files (1 already UTF-8, 1 mixed UTF-8 and legacy bytes, 1 charset unclear)"),
              std::string::npos)
        << r.out;

    // --restore gets the manifest and no directory, since the manifest holds the paths. The
    // comparison covers the UTF-16 page too, whose original bytes could not be rebuilt from the
    // text alone.
    r = convert({"--restore", keep / "orig/quillforge-convert.manifest"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(tree(dir.path()), before);

    // With a named charset too, a page a rule settles is converted as --from auto converts it: an HTML page
    // that declared nothing is told it is UTF-8 now. The others convert as the named charset does.
    TempDir named;
    // Both pages have a head, so there is a place for a new declaration in each. Only then does
    // its absence from fr.html show the difference between a rule and a named charset.
    writeFile(named / "ru/page.html", "<html><head><title>\xCC\xEE\xF1\xEA\xE2\xE0</title></head></html>");
    writeFile(named / "fr.html", "<html><head><title>caf\xE9</title></head></html>");
    r = convert({"--from", "iso-8859-15", "--recursive", "--charset-for", "ru/*=windows-1251", named.path()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(readFile(named / "ru/page.html"),
              "<html><head><meta charset=\"utf-8\"><title>\xD0\x9C\xD0\xBE\xD1\x81\xD0"
              "\xBA\xD0\xB2\xD0\xB0</title></head></html>");
    EXPECT_EQ(readFile(named / "fr.html"), "<html><head><title>caf\xC3\xA9</title></head></html>");
}

// --check and the reports name the evidence of each decision and mark the guesses: a page whose bytes
// confirm its declaration is no guess, an undeclared page converted on uchardet's reading is.
TEST(Cli, CheckAndReportsNameTheEvidenceAndMarkGuesses)
{
    TempDir dir, out;
    // A short Russian text that is clean windows-1251. The two pages differ only in the
    // declaration, so that alone must account for one being a guess and the other not.
    const std::string russian = "<p>\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!";
    writeFile(dir / "declared.html", "<meta charset=windows-1251>" + russian);
    writeFile(dir / "undeclared.html", russian);
    // The same evidence text is expected on the terminal, in the CSV and in the JSON. It holds
    // commas, so the CSV has to quote it.
    const std::string declaredEvidence =
        "<meta charset> windows-1251 fits, uchardet windows-1251, decodes cleanly as windows-1251, Cyrillic text";
    const std::string undeclaredEvidence = "uchardet windows-1251, decodes cleanly as windows-1251, Cyrillic text";

    Outcome r = convert({"--check", "--report", out / "r.csv", dir.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, dir / "declared.html" + ": legacy, declares windows-1251: convert from windows-1251 [evidence: " +
                         declaredEvidence + "]\n" + dir / "undeclared.html" +
                         ": legacy, declares nothing: convert from windows-1251 [guessed] (uchardet reads it as "
                         "WINDOWS-1251) [evidence: " +
                         undeclaredEvidence +
                         "]\nWould convert: 2 files\nLeft alone: 0 files\nFailed: 0 files\n"
                         "1 decision is a guess: see [guessed]; --charset-for settles a page's charset\n");
    // The last column marks the guess, and the note says what it rests on. The declared page has
    // an empty note, because its declaration was confirmed.
    EXPECT_EQ(readFile(out / "r.csv"), "path,kind,declares,action,outcome,note,evidence,guessed\n" +
                                           (dir / "declared.html") +
                                           ",legacy,windows-1251,convert from windows-1251,would convert,,\"" +
                                           declaredEvidence + "\",no\n" + (dir / "undeclared.html") +
                                           ",legacy,,convert from windows-1251,would convert,uchardet reads it as "
                                           "WINDOWS-1251,\"" +
                                           undeclaredEvidence + "\",yes\n");

    // A dry run prints no line about guesses, unlike the check, but the JSON report still marks
    // the page and counts it.
    r = convert({"--from", "auto", "--dry-run", "--report", out / "r.json", "--report-format", "json", dir.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("guess"), std::string::npos) << "the count of guesses is the check's: " << r.out;
    const std::string json = readFile(out / "r.json");
    EXPECT_NE(json.find("\"evidence\": \"" + declaredEvidence + "\", \"guessed\": false}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"evidence\": \"" + undeclaredEvidence + "\", \"guessed\": true}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"guessed\": 1,"), std::string::npos) << json;
}

// --backup keeps every original under a mirror of the tree; --restore puts the tree back byte for byte.
TEST(Cli, BackupThenRestoreGivesTheOriginalTreeBack)
{
    TempDir dir, keep;
    writeFile(dir / "a.html", kLegacyPage);
    writeFile(dir / "sub/b.html", "<meta charset=\"windows-1252\">\x93q\x94");
    // The text is pure ASCII, yet the declaration has to change, so this page is replaced and must
    // be backed up like the others. That makes three pages to restore: a, b and c.
    writeFile(dir / "sub/deeper/c.html", "<meta charset=iso-8859-1><p>plain");
    writeFile(dir / "utf8.html", kUtf8Page);
    writeFile(dir / "plain.html", "<p>plain</p>");
    // The link points to a page within the tree. It must stay a link and not be replaced by a
    // converted copy; the snapshots record it by its target, so a change would show.
    ASSERT_EQ(::symlink("sub/b.html", (dir / "link.html").c_str()), 0);
    // The mode is set apart from the usual default because tree() does not record it. It has to
    // survive both the conversion and the restore, and is checked after the latter.
    ASSERT_EQ(::chmod((dir / "a.html").c_str(), 0640), 0);
    const std::map<std::string, std::string> before = tree(dir.path());
    const std::string backup = keep / "originals";

    Outcome r = convert({"--from", "auto", "--recursive", "--backup", backup, dir.path()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // Without this, a conversion that did nothing would also pass the comparison after the
    // restore.
    EXPECT_NE(tree(dir.path()), before);
    EXPECT_EQ(readFile(backup + "/a.html"), kLegacyPage);
    EXPECT_EQ(readFile(backup + "/sub/b.html"), before.at("/sub/b.html"));
    EXPECT_EQ(readFile(backup + "/sub/deeper/c.html"), before.at("/sub/deeper/c.html"));
    EXPECT_FALSE(std::filesystem::exists(backup + "/utf8.html")) << "only replaced pages are kept";
    const std::string manifest = backup + "/quillforge-convert.manifest";
    // The summary names the command that undoes the run, so its manifest path must be the one that
    // is used next.
    EXPECT_NE(r.out.find("--restore " + manifest), std::string::npos) << r.out;

    r = convert({"--restore", manifest});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "Restored: 3 files\nRefused: 0 files\nFailed: 0 files\n");
    EXPECT_EQ(tree(dir.path()), before);
    EXPECT_EQ(test::mode(dir / "a.html"), 0640u);

    // An earlier original kept there is never overwritten: a page edited since fails and keeps its content.
    const std::string edited = kLegacyPage + "<p>edited</p>";
    // Legacy content that differs from the copy already in the backup. The run wants to convert it
    // but cannot keep the new original without overwriting the old one, so the page has to fail:
    // converting it would lose the only copy of the edit.
    writeFile(dir / "a.html", edited);
    r = convert({"--from", "auto", "--backup", backup, dir.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Unable to create file \"" + backup + "/a.html\": File exists"), std::string::npos) << r.out;
    EXPECT_EQ(readFile(dir / "a.html"), edited);
    EXPECT_EQ(readFile(backup + "/a.html"), kLegacyPage);
}

TEST(Cli, RestoreRefusesPagesChangedSince)
{
    TempDir dir, keep;
    writeFile(dir / "a.html", kLegacyPage);
    writeFile(dir / "b.html", kLegacyPage);
    const Outcome converted = convert({"--from", "iso-8859-15", "--backup", keep.path(), dir.path()});
    ASSERT_EQ(converted.status, 0) << converted.out;
    // The file no longer holds what the conversion wrote, so putting the original back would
    // destroy the later edit.
    writeFile(dir / "b.html", "edited by hand since");

    const Outcome r = convert({"--restore", keep / "quillforge-convert.manifest"});
    EXPECT_EQ(r.status, 1);
    // A refusal is counted apart from a failure but gives status 1 too, and it does not stop
    // a.html from being restored.
    EXPECT_EQ(r.out, "Restored: 1 file\nRefused: 1 file\n  \"" + (dir / "b.html") +
                         "\" changed since the conversion: left as it is\nFailed: 0 files\n");
    EXPECT_EQ(readFile(dir / "a.html"), kLegacyPage);
    EXPECT_EQ(readFile(dir / "b.html"), "edited by hand since");
}

// Another local user (a child that drops to an unused uid) prepares a backup directory with a manifest
// in a shared sticky directory like /tmp; the user's runs refuse it, and the shared directory itself,
// and a backup directory the user makes there stays closed to the other user.
TEST(Cli, BackupDirectoriesOfOtherUsersAreNeverUsed)
{
    // Taking on another uid needs root, so for ordinary users the test is skipped instead of
    // passing without having checked anything.
    if (::geteuid() != 0)
        GTEST_SKIP() << "playing another local user needs root";
    constexpr uid_t kOtherUser = 54321;
    const auto asOtherUser = [](const std::function<bool()> &work) {
        return qf::test::succeedsAs(kOtherUser, kOtherUser, work);
    };
    // The base directory is opened to 0755 because the other user has to pass through it to reach
    // the shared one below.
    TempDir base;
    ::chmod(base.path().c_str(), 0755);
    const std::string site = base / "site", shared = base / "shared", planted = shared + "/keep";
    writeFile(site + "/a.html", kLegacyPage);
    // The mode is set in a separate step, as the umask would cut it down on creation. 01777 lets
    // anyone create entries, while the sticky bit keeps users from removing those of others.
    std::filesystem::create_directories(shared);
    ::chmod(shared.c_str(), 01777);
    // The directory has to be made as the other user, since its owner is what the first two cases
    // turn on. If that fails, the cases would test something else, so the test stops here.
    ASSERT_TRUE(asOtherUser([&] {
        if (::mkdir(planted.c_str(), 0755) != 0)
            return false;
        writeFile(planted + "/a.html", "planted\n");
        // The lines carry the real path of the page in site and a replacement for it, so a run
        // that accepted this manifest would have something to restore and the page would change.
        writeFile(planted + "/quillforge-convert.manifest",
                  "# tree\t" + site + "\n0000\t" + site + "/a.html\t" + planted + "/a.html\n");
        return true;
    }));
    const std::string plantedManifest = readFile(planted + "/quillforge-convert.manifest");

    // The paths are not known when the table is written, so the messages hold {planted} or
    // {shared} in their place. Each message must have exactly one such mark, as the loop replaces
    // just the first.
    const struct {
        const char *name;
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {"backup into it",
         {"--from", "iso-8859-15", "--backup", planted, site},
         "Unable to use backup directory \"{planted}\": it belongs to another user"},
        {"restore from it",
         {"--restore", planted + "/quillforge-convert.manifest"},
         "Unable to use backup directory \"{planted}\": it belongs to another user"},
        {"backup into the shared directory",
         {"--from", "iso-8859-15", "--backup", shared, site},
         "Unable to use backup directory \"{shared}\": others may write in it"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = convert(c.args);
        EXPECT_EQ(r.status, 1);
        std::string message = c.message;
        // The arguments are worked out before the text changes, so the positions of the braces
        // still hold. A message without {planted} is taken to mean the shared directory.
        message.replace(message.find('{'), message.find('}') + 1 - message.find('{'),
                        message.find("{planted}") != std::string::npos ? planted : shared);
        EXPECT_NE((r.out + r.err).find(message), std::string::npos) << r.out << r.err;
        EXPECT_EQ(readFile(site + "/a.html"), kLegacyPage);
        EXPECT_EQ(readFile(planted + "/quillforge-convert.manifest"), plantedManifest);
        // A refused run must not leave anything in the shared directory, not even an empty backup
        // folder or a manifest.
        EXPECT_EQ(test::names(shared), std::set<std::string>{"keep"});
    }

    // A new directory in the same shared place is allowed, because the run creates and owns it.
    // With mode 0700 nobody but the owner and root can open or add files in it.
    const std::string mine = shared + "/mine";
    const Outcome r = convert({"--from", "iso-8859-15", "--backup", mine, site});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(test::mode(mine), 0700u);
    // The stream fails to open and stays in a failed state, so the flush reports false and the
    // work counts as not done.
    EXPECT_FALSE(asOtherUser([&] {
        std::ofstream out(mine + "/quillforge-convert.manifest", std::ios::app);
        out << "0000\t/etc/passwd\t" << mine << "/a.html\n";
        return bool(out.flush());
    }));
}

// A second run into the same backup directory says it adds to the earlier manifest; --check lists the
// temporary files an interrupted run left and --restore removes them; a line naming a file outside the
// converted tree is refused with exit status 1.
TEST(Cli, ResumedBackupLeftoversAndRefusedLines)
{
    TempDir dir, keep;
    writeFile(dir / "a.html", kLegacyPage);
    Outcome r = convert({"--from", "iso-8859-15", "--backup", keep.path(), dir.path()});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Added to the manifest"), std::string::npos) << r.out;

    // The first run turned a.html into UTF-8, so b.html is the one new page for the second run.
    // Its original goes in beside that of a.html, and both end up in one manifest.
    writeFile(dir / "b.html", kLegacyPage);
    r = convert({"--from", "iso-8859-15", "--backup", keep.path(), dir.path()});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Added to the manifest of an earlier run in " + keep.path() +
                         " (pages it lists already are not listed again).\n"),
              std::string::npos)
        << r.out;

    // A leftover in a folder of its own, named after a page that does not exist, so it has to be
    // recognised by its name alone.
    const std::string leftover = dir / "sub/.c.html.quillforge-tmp-Ab12Cd";
    writeFile(leftover, "half written");
    r = convert({"--check", "--recursive", dir.path()});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Left behind by an interrupted conversion (the next conversion removes them): 1 file\n  " +
                         leftover + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(std::filesystem::exists(leftover));

    TempDir elsewhere;
    writeFile(elsewhere / "victim.html", kConvertedPage);
    writeFile(keep / "evil", "owned");
    {
        // The stream is in a block of its own so that it is closed, and the line written out,
        // before the restore reads the manifest.
        std::ofstream out(keep / "quillforge-convert.manifest", std::ios::app);
        out << "0000\t" << (elsewhere / "victim.html") << "\t" << (keep / "evil") << "\n";
    }
    r = convert({"--restore", keep / "quillforge-convert.manifest"});
    EXPECT_EQ(r.status, 1);
    // Two pages come back, one from each run, and the added line is refused because elsewhere is
    // not under the converted tree. The leftover in sub is removed although --restore was given no
    // directory and no --recursive.
    EXPECT_EQ(r.out, "Restored: 2 files\nRefused: 1 file\n  \"" + (elsewhere / "victim.html") +
                         "\" lies outside the folders the conversion changed: left as it is\nFailed: 0 files\n"
                         "Removed 1 file left behind by an interrupted conversion.\n");
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_EQ(readFile(dir / "a.html"), kLegacyPage);
    EXPECT_EQ(readFile(dir / "b.html"), kLegacyPage);
    EXPECT_EQ(readFile(elsewhere / "victim.html"), kConvertedPage);
}

// A UTF-8 page declaring a legacy charset has its declarations corrected by default with --from auto,
// backed up and restored as a converted page is; --no-fix-labels leaves it alone, and with a named
// charset --fix-labels corrects only the Western labels.
TEST(Cli, FixLabelsCorrectsUtf8PagesDeclaringALegacyCharset)
{
    TempDir dir, keep;
    // Two declarations in one page, on the meta tag and on the script, with different charsets.
    // Both have to be corrected, and the quotes kept as they are.
    const std::string lies =
        "<meta charset=\"windows-1252\">\n<script src=a.js charset=ISO-8859-1></script><p>\xC3\xA9";
    const std::string fixed = "<meta charset=\"utf-8\">\n<script src=a.js charset=utf-8></script><p>\xC3\xA9";
    const std::string russian = "<meta charset=koi8-r><p>\xD0\xB4";
    const std::string mixed = "<meta charset=windows-1252><p>\xC3\xA9 \xE9";
    writeFile(dir / "lies.html", lies);
    writeFile(dir / "ru.html", russian);
    writeFile(dir / "mixed.html", mixed);

    // The runs build on each other: this one must leave all three pages alone, so that the next
    // still finds them wrongly labelled.
    Outcome r = convert({"--from", "auto", "--no-fix-labels", dir.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir / "lies.html"), lies);
    EXPECT_EQ(r.out.find("Declarations corrected"), std::string::npos) << r.out;

    // With a named charset --fix-labels is limited to Western labels, so the UTF-8 page declaring
    // koi8-r keeps its label here; the run with --from auto further down corrects it.
    r = convert({"--from", "windows-1252", "--fix-labels", dir.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir / "lies.html"), fixed);
    EXPECT_EQ(readFile(dir / "ru.html"), russian) << "koi8-r is no Western label";
    EXPECT_EQ(readFile(dir / "mixed.html"), mixed) << "a mixed page is not UTF-8";
    // The last run corrected this page, so it is set back to give the check and the next run two
    // pages to correct.
    writeFile(dir / "lies.html", lies);

    TempDir reports;
    r = convert({"--check", "--report", reports / "r.json", "--report-format", "json", dir.path()});
    EXPECT_NE(r.out.find(dir / "lies.html" + ": UTF-8, declares windows-1252: fix label (declares windows-1252, is "
                                             "UTF-8)\n"),
              std::string::npos)
        << r.out;
    // The two are lies.html and ru.html. The mixed page is not counted, because a label of utf-8
    // would be untrue for it.
    EXPECT_NE(readFile(reports / "r.json").find("\"labels_fixed\": 2,"), std::string::npos);
    EXPECT_EQ(readFile(dir / "lies.html"), lies);

    r = convert({"--from", "auto", "--backup", keep.path(), dir.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    // A page whose label changes is not counted as converted, since its text keeps its bytes, but
    // it is still backed up, and the restore below returns both.
    EXPECT_NE(r.out.find("Converted: 0 files\nDeclarations corrected: 2 files (UTF-8 declaring a legacy charset)\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(readFile(dir / "lies.html"), fixed);
    EXPECT_EQ(readFile(dir / "ru.html"), "<meta charset=utf-8><p>\xD0\xB4");
    EXPECT_EQ(readFile(dir / "mixed.html"), mixed);

    r = convert({"--restore", keep / "quillforge-convert.manifest"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(readFile(dir / "lies.html"), lies);
    EXPECT_EQ(readFile(dir / "ru.html"), russian);
}

// --from auto gives a converted HTML page that declares nothing <meta charset="utf-8">; a named charset
// converts as it always did.
TEST(Cli, AutoDeclaresUtf8InConvertedPagesThatDeclareNothing)
{
    TempDir dir;
    // The line breaks are CR LF and the title is indented by two spaces, which the added
    // declaration has to copy.
    const std::string page = "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n  <title>Caf\xE9</title>\r\n</head>\r\n";
    writeFile(dir / "a.html", page);
    // A fragment without a head offers no place for a declaration, and the word <head> in the
    // stylesheet is mere text in a file that is not HTML. Both must be converted without being
    // given a tag.
    writeFile(dir / "part.html", "<p>caf\xE9</p>");
    writeFile(dir / "style.css", "p:after{content:'<head>\xE9'}");

    Outcome r = convert({"--from", "windows-1252", "--include", "*.html", "--include", "*.css", dir.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir / "a.html"),
              "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n  <title>Caf\xC3\xA9</title>\r\n</head>\r\n");
    EXPECT_EQ(r.out.find("<meta"), std::string::npos) << r.out;

    // The run with the named charset has converted all three files, so they are written again as
    // legacy pages before --from auto is tried.
    writeFile(dir / "a.html", page);
    writeFile(dir / "part.html", "<p>caf\xE9</p>");
    writeFile(dir / "style.css", "p:after{content:'<head>\xE9'}");
    r = convert({"--check", "--include", "*.html", "--include", "*.css", dir.path()});
    EXPECT_NE(r.out.find(dir / "a.html" + ": legacy"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("adds <meta charset=\"utf-8\">"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Would add <meta charset=\"utf-8\"> to: 1 file"), std::string::npos) << r.out;

    r = convert({"--from", "auto", "--include", "*.html", "--include", "*.css", dir.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    // The declaration gets a line of its own at the top of the head, with the page's indentation
    // and line ending, and comes before the title, whose text already depends on it.
    EXPECT_EQ(readFile(dir / "a.html"), "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n  <meta charset=\"utf-8\">\r\n  "
                                        "<title>Caf\xC3\xA9</title>\r\n</head>\r\n");
    EXPECT_EQ(readFile(dir / "part.html"), "<p>caf\xC3\xA9</p>");
    EXPECT_EQ(readFile(dir / "style.css"), "p:after{content:'<head>\xC3\xA9'}");
    EXPECT_NE(r.out.find("Given <meta charset=\"utf-8\">: 1 file"), std::string::npos) << r.out;

    // A UTF-16 page is told too, and a check says so before.
    writeFile(dir / "wide.html", std::string("\xFF\xFE<\0h\0e\0a\0d\0>\0\xE9\0", 16));
    // The page is 16 bytes: the mark, six characters of the tag and one letter at two bytes each.
    // The pages converted above are UTF-8 by now, so this is the one file counted.
    r = convert({"--check", dir.path()});
    EXPECT_NE(r.out.find("wide.html: legacy, declares nothing: convert from utf-16le (starts with a UTF-16 "
                         "byte-order mark; adds <meta charset=\"utf-8\">)"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Would add <meta charset=\"utf-8\"> to: 1 file"), std::string::npos) << r.out;
    r = convert({"--from", "auto", dir.path()});
    // The page has no line breaks, so the tag goes straight after the head tag.
    EXPECT_EQ(readFile(dir / "wide.html"), "<head><meta charset=\"utf-8\">\xC3\xA9");
}

// What names a legacy charset outside the pages' own declarations is listed with its place and never
// written: a PHP Content-Type header, .htaccess settings, the server-side includes of a converted page.
TEST(Cli, ListsWhatItLeavesForYouToChange)
{
    TempDir dir, out;
    const std::string php = "<?php\nheader('Content-Type: text/html; charset=ISO-8859-1');\n"
                            "header(\"Content-Type: text/html; charset=utf-8\");\n?>\n<p>x</p>\n";
    const std::string htaccess = "# AddDefaultCharset windows-1252\nOptions +Includes\nAddDefaultCharset "
                                 "ISO-8859-1\nAddCharset UTF-8 .html\n";
    // One include names a file outside the run and the other a page the run converts, so the
    // advice must differ between them.
    const std::string shtml = "<p>caf\xE9</p>\n<!--#include virtual=\"/inc/menu.txt\" -->\n"
                              "<!--#include file=\"foot.shtml\" -->\n";
    writeFile(dir / "page.php", php);
    writeFile(dir / "sub/.htaccess", htaccess);
    writeFile(dir / "sub/index.shtml", shtml);
    writeFile(dir / "sub/foot.shtml", "<p>\xA9</p>");

    // Kept apart from the options so that the check at the end looks at the same pages as the
    // converting run.
    const std::vector<std::string> site = {"--recursive", "--include", "*.php", "--include", "*.shtml", dir.path()};
    std::vector<std::string> args = {"--from", "auto", "--report", out / "r.csv"};
    args.insert(args.end(), site.begin(), site.end());
    const Outcome r = convert(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // The places in pages are listed first and the server settings after them. Each has its line
    // number, and the advice fits what was found.
    EXPECT_NE(
        r.out.find("Left for you to change (the tool does not rewrite these):\n  " + (dir / "page.php") +
                   ":2: header('Content-Type: text/html; charset=ISO-8859-1'): send charset=utf-8 instead of "
                   "charset=ISO-8859-1\n  " +
                   (dir / "sub/index.shtml") +
                   ":2: <!--#include virtual=\"/inc/menu.txt\" -->: includes \"/inc/menu.txt\", which this run "
                   "does not look at: convert it too if it holds text outside ASCII\n  " +
                   (dir / "sub/index.shtml") +
                   ":3: <!--#include file=\"foot.shtml\" -->: includes \"foot.shtml\", one of this run's pages\n  " +
                   (dir / "sub/.htaccess") + ":3: AddDefaultCharset ISO-8859-1: make it AddDefaultCharset utf-8\n"),
        std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("charset=utf-8\")"), std::string::npos) << "a UTF-8 header is fine";
    EXPECT_EQ(readFile(dir / "page.php"), php);
    EXPECT_EQ(readFile(dir / "sub/.htaccess"), htaccess);

    // An .htaccess that is a link is not read: it may lead to a file that is not the run's to read.
    TempDir elsewhere;
    writeFile(elsewhere / "secret.conf", "AddDefaultCharset KOI8-R\n");
    std::filesystem::create_directories(dir / "sub2");
    ASSERT_EQ(::symlink((elsewhere / "secret.conf").c_str(), (dir / "sub2/.htaccess").c_str()), 0);
    // The link leads to a setting that would be reported if the file were read, so the absence of
    // KOI8-R from the output shows that it was not.
    const Outcome linked = convert({"--check", "--recursive", dir.path()});
    EXPECT_EQ(linked.out.find("KOI8-R"), std::string::npos) << linked.out;

    // The same menu included by every page of a site: shown for three of them, the rest counted.
    TempDir site2;
    // Five pages with the same include: p0, p1 and p2 are to be shown, and p3 and p4 make up the
    // "2 more places".
    for (int i = 0; i < 5; ++i)
        writeFile(site2 / ("p" + std::to_string(i) + ".shtml"),
                  "<p>caf\xE9</p>\n<!--#include virtual=\"/menu.txt\" -->\n");
    const Outcome many = convert({"--from", "auto", "--dry-run", "--include", "*.shtml", site2.path()});
    EXPECT_EQ(many.status, 0) << many.err;
    EXPECT_NE(many.out.find(site2 / "p2.shtml:2: <!--#include virtual=\"/menu.txt\" -->: includes \"/menu.txt\", which "
                                    "this run does not look at: convert it too if it holds text outside ASCII\n"
                                    "    and 2 more places like it (--report lists them all)\n"),
              std::string::npos)
        << many.out;
    EXPECT_EQ(many.out.find("p3.shtml"), std::string::npos) << many.out;
    // This is the report of the first run above, not of the site with the shared menu. It gives
    // the line number in the note, and an .htaccess gets a row of its own although it is not a
    // page.
    const std::string report = readFile(out / "r.csv");
    EXPECT_NE(report.find("line 2: header('Content-Type: text/html; charset=ISO-8859-1')"), std::string::npos)
        << report;
    EXPECT_NE(report.find(dir / "sub/.htaccess" + ",server configuration,,none,left for you,line 3: "),
              std::string::npos)
        << report;

    // By now the first run has converted the pages, but the header and the server setting are as
    // they were, so a check has to go on listing them.
    std::vector<std::string> check = {"--check"};
    check.insert(check.end(), site.begin(), site.end());
    EXPECT_NE(convert(check).out.find("Left for you to change"), std::string::npos);
}

}  // namespace
}  // namespace qf::charsets
