// quillforge-convert: converts the "*.html" pages of directories from a legacy charset to UTF-8, with the
// same code as the editor's conversion dialogs, for people who convert many sites from scripts.

#include "charsets/core/AnyCharset.h"
#include "charsets/core/Conversion.h"
#include "charsets/core/LegacyCharset.h"
#include "charsets/core/Paths.h"
#include "charsets/core/Report.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace cs = qf::charsets;

namespace {

// Turns the command line into an Options, then runs one of three jobs: print the help, undo an
// earlier run from its manifest, or convert (or check) directories. parse() does the validating
// and main() acts on the fields it filled, testing help first, then restore, then conversion. The
// converting itself happens in cs::Converter: main() copies the options into a ConversionRequest
// and the print functions turn the ConversionSummary that comes back into text. While the
// converter runs, it calls back with its progress; that callback draws the bar and reads
// g_interrupted, the one value shared with the signal handler. Results go to standard output,
// while errors and the bar go to standard error, so the output can be piped.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// Follows the shell convention of 128 plus the signal number, SIGINT being 2. SIGTERM shares the
// handler, so a run it stops ends with 130 as well.
constexpr int kExitInterrupted = 130;

constexpr std::string_view kProgram = "quillforge-convert";

// A raw string, so the backslashes in the escapes and in the multi-line examples are printed as
// typed. The text must not contain a closing parenthesis directly followed by a double quote,
// which would end the literal early.
constexpr std::string_view kHelp = R"(Usage: quillforge-convert --from CHARSET [--dry-run] [--recursive] DIR...
       quillforge-convert --check [--from CHARSET] [--recursive] DIR...
       quillforge-convert --restore MANIFEST

Converts every "*.html" file (letter case ignored) of each DIR from CHARSET to UTF-8 in place, and
rewrites its charset declaration (charset="CHARSET" and charset=CHARSET) to charset=utf-8.

  --from CHARSET   windows-1252, iso-8859-1 or iso-8859-15; or auto: each page from the charset
                   the evidence shows, any that browsers know (windows-1250 to 1258, ISO-8859-x,
                   KOI8-R/U, Shift_JIS, EUC-JP, ISO-2022-JP, GBK, GB18030, Big5, EUC-KR, UTF-16
                   with its byte-order mark, ...). The evidence: a byte-order mark; a declaration
                   whose charset the bytes decode cleanly in, into text of its script; for a page
                   declaring nothing (or a UTF-8 it is not), uchardet's reading when the page
                   decodes cleanly in it into text of its script, and the Western byte rules. A
                   page whose declaration its bytes belie is converted from what it is, listed as
                   "declares X, is Y"; one where the evidence does not agree is left alone and
                   listed with the reason. Every declaration form is rewritten: <meta charset>,
                   the content attribute's charset=, script and link charset, a form's
                   accept-charset, the XML declaration's encoding, a style sheet's @charset; a
                   converted HTML page that declares nothing gets <meta charset="utf-8"> after
                   its <head> tag (or doctype)
  --fix-labels, --no-fix-labels  a page that is valid UTF-8 but declares a legacy charset
                   gets its declarations corrected to utf-8, backed up and restored as a
                   converted page is. On by default with --from auto and --check; with a named
                   charset only with --fix-labels, and only Western labels are corrected
  --check          change nothing; list each page: what it is (ASCII, UTF-8, UTF-8 with BOM,
                   mixed, legacy), what it declares and what a conversion would do, with the
                   evidence the decision rests on: byte-order mark, declaration (and whether the
                   bytes fit it), uchardet's answer, the script of the decoded text, the Western
                   byte rules. A conversion that rests on detection rather than on a byte-order
                   mark or a declaration the bytes confirm is marked [guessed]: review those
                   pages, and settle any that are wrong with --charset-for. Then the counts.
                   Without --from it tells what --from auto would do
  --include GLOB   pages are the files matching GLOB; repeatable; default *.html. A GLOB without
                   '/' matches a file's name in any folder; one with '/' matches its path below
                   DIR ('old/*.htm'), where * and ? do not cross '/' and a '**' part stands for
                   any number of folders ('**/news/*.html'). Letter case is ignored
  --exclude GLOB   leave alone the files matching GLOB, and do not enter the folders matching it
                   (patterns as --include); repeatable. The summary counts what it skipped
  --charset-for GLOB=CHARSET  the pages matching GLOB (as --include) are in CHARSET, any label
                   browsers know (windows-1251, koi8-r, shift_jis, gbk, ...); repeatable, the
                   first GLOB that matches decides. Such a page is converted from CHARSET when
                   its bytes decode cleanly in it (its declarations rewritten as with --from
                   auto) and left alone otherwise; a page already in UTF-8 or mixing UTF-8 with
                   other bytes is still left alone, and a UTF-16 byte-order mark still decides.
                   Works with --from auto and with a named charset
  --backup DIR     keep each original under a mirror of the tree in DIR before replacing it, and
                   list the replacements in DIR/quillforge-convert.manifest. DIR is made for you
                   alone; an existing DIR must be yours with no one else allowed to write in it.
                   A manifest of yours already there (an interrupted run) is added to
  --restore MANIFEST  put every page of a --backup run back byte for byte; a page changed since
                   that run (or now a link) is refused and left as it is, and so is a page outside
                   the directories that run converted or a copy outside the manifest's directory.
                   A manifest or directory that is not yours, or that others may write in, is
                   refused whole
  --report FILE    also write one line per page to FILE, as CSV (path,kind,declares,action,
                   outcome,note,evidence,guessed), or as JSON with --report-format json
  --report-format csv|json
  --dry-run        decide and count, change nothing
  --recursive      also convert the directories below each DIR (symbolic links to directories
                   are not followed)
  --verbose        list every file with what happened to it
  --help           show this help and exit

A file that is already valid UTF-8 and holds a non-ASCII character is left alone, and so is one
that mixes UTF-8 with stray legacy bytes (listed with the offset of the first such byte), except
that --from auto reads as legacy a page whose one or two UTF-8 sequences stand among at least
eight times as many legacy bytes (in windows-1252, a capital E acute before a closing guillemet
is C9 BB, valid UTF-8), or whose UTF-8 sequences read as a jumble of scripts among more legacy
bytes than they hold (a Chinese page in GBK); a UTF-8 page that declares a legacy charset is listed
too, or has its declarations corrected (--fix-labels). A page that converts to its own bytes is
counted as unchanged and not written. Each file is replaced atomically and keeps its permissions;
a symbolic link stays a link and its target is converted when it lies inside the directory tree
given, and is left alone otherwise. File names in the summary are escaped (\\, \n, \xNN). A file
that fails keeps its old content, and the run carries on with the next one. Interrupting (Ctrl+C)
keeps the files already converted and leaves the rest untouched.

What names a charset but is not the converter's to rewrite is listed under "Left for you to
change" with its file, line and what to change, and never changes the exit status: PHP
header("Content-Type: ...; charset=...") calls naming another charset than UTF-8, the
AddDefaultCharset, AddCharset and php_value default_charset lines of the .htaccess files in the
folders walked (read, never written), and the server-side includes of converted pages (with
whether the included file is one of the run's pages).

Examples:
  A whole site, its pages, style sheets and server-side pages, without the version control folder;
  look first, then convert keeping the originals:
    quillforge-convert --check --recursive --include '*.htm' --include '*.html' --include '*.php' \
        --include '*.shtml' --include '*.css' --exclude .git --exclude node_modules site/
    quillforge-convert --from auto --recursive --include '*.htm' --include '*.html' \
        --include '*.php' --include '*.shtml' --include '*.css' --exclude .git --exclude 'old/*' \
        --backup ~/site-originals site/
  The Russian part of a site is in windows-1251, the rest as its pages show:
    quillforge-convert --from auto --recursive --charset-for 'ru/**=windows-1251' site/

Exit status: 0 when nothing failed, 1 when a file or directory failed (or a restore refused a
page), 2 for a usage error, 130 when interrupted.
)";

// volatile sig_atomic_t is the type the C and C++ standards let a signal handler write to. It goes
// from 0 to 1 and is not set back, so one signal is enough for the whole run.
volatile std::sig_atomic_t g_interrupted = 0;

void onInterrupt(int)
{
    // Sets a flag and nothing more, because printing, allocating or throwing is not allowed inside
    // a signal handler. The stop itself happens later, in the progress callback in main().
    g_interrupted = 1;
}

// For backup, restore and report an empty string means the option was not given. This works
// because parse() refuses an empty value for each of them.
struct Options {
    // Empty when autoDetect is set; main() then puts a placeholder value in the request.
    std::optional<cs::LegacyCharset> charset;
    bool autoDetect = false;
    bool check = false;
    bool dryRun = false;
    bool recursive = false;
    bool verbose = false;
    bool help = false;
    std::optional<bool> fixLabels;  // nothing: on with --from auto only
    std::vector<std::string> include;
    std::vector<std::string> exclude;
    // Kept in command-line order, because the first pattern that matches a page decides its
    // charset.
    std::vector<cs::ConversionRequest::CharsetRule> charsetFor;
    std::string backup;
    std::string restore;
    std::string report;
    bool reportJson = false;
    std::vector<std::string> directories;
};

// Returns the exit status so that parse() can report a problem and leave in a single return
// statement.
int usageError(const std::string &message)
{
    std::cerr << kProgram << ": " << message << "\nTry '" << kProgram << " --help' for more information.\n";
    return kExitUsage;
}

// Returns the exit status to end with, or nothing when the options are fine.
std::optional<int> parse(int argc, char **argv, Options &opt)
{
    // Set by "--": every later argument is then a directory, even one whose name starts with '-'.
    bool onlyDirectories = false;
    // Tells a --from the user typed from a default. A plain conversion requires it, --check falls
    // back to auto without it, and --restore refuses it.
    bool fromGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The empty test has to come before arg[0], which may not be read on an empty view. An
        // empty argument and a lone "-" both count as directories here; the empty one is refused
        // after the loop.
        if (onlyDirectories || arg.empty() || arg[0] != '-' || arg == "-") {
            opt.directories.emplace_back(arg);
            continue;
        }
        // An option taking a value: "--name VALUE" or "--name=VALUE".
        std::string_view value;
        // Gives three answers: nothing when arg is another option, false when the name matches but
        // the command line ends before its value, true when value is filled in. Callers therefore
        // test the optional first and then what it holds. In the "--name VALUE" form it also
        // advances i, so the loop does not see the value as an argument of its own. "--backup="
        // yields true with an empty value, which is why callers check value.empty() too.
        const auto takes = [&](std::string_view name) -> std::optional<bool> {
            if (arg == name) {
                if (i + 1 >= argc)
                    return false;
                value = argv[++i];
                return true;
            }
            // Requiring '=' right after the name keeps options with a common beginning apart: for
            // "--report-format=json" and the name "--report", arg[8] is '-', so it does not match.
            // The size test makes that index valid.
            if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
                value = arg.substr(name.size() + 1);
                return true;
            }
            return std::nullopt;
        };
        if (arg == "--") {
            onlyDirectories = true;
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so an unknown option later on the line is still a usage
            // error, even with --help present.
            opt.help = true;
        } else if (arg == "--dry-run" || arg == "-n") {
            opt.dryRun = true;
        } else if (arg == "--recursive" || arg == "-r") {
            opt.recursive = true;
        } else if (arg == "--verbose" || arg == "-v") {
            opt.verbose = true;
        } else if (arg == "--check") {
            opt.check = true;
        } else if (arg == "--fix-labels" || arg == "--no-fix-labels") {
            // Both spellings write the same optional, so the last one given wins. Leaving it unset
            // is a third state, which main() resolves from autoDetect.
            opt.fixLabels = arg == "--fix-labels";
        } else if (const auto from = takes("--from")) {
            if (!*from)
                return usageError("--from needs a charset: windows-1252, iso-8859-1, iso-8859-15 or auto");
            fromGiven = true;
            // Both fields are rewritten together, so a repeated --from leaves just the last one in
            // force: "--from auto --from iso-8859-1" ends with autoDetect false and a charset set.
            opt.autoDetect = value == "auto";
            opt.charset = opt.autoDetect ? std::nullopt : cs::charsetFromName(value);
            if (!opt.autoDetect && !opt.charset)
                return usageError("unknown charset '" + std::string(value) +
                                  "': use windows-1252, iso-8859-1, iso-8859-15 or auto");
        } else if (const auto inc = takes("--include")) {
            if (!*inc || value.empty())
                return usageError("--include needs a pattern, such as '*.htm'");
            opt.include.emplace_back(value);
        } else if (const auto exc = takes("--exclude")) {
            if (!*exc || value.empty())
                return usageError("--exclude needs a pattern, such as .git or 'old/*'");
            opt.exclude.emplace_back(value);
        } else if (const auto rule = takes("--charset-for")) {
            // Labels hold no '=': the last one ends the pattern.
            const std::size_t eq = *rule ? value.rfind('=') : std::string_view::npos;
            if (eq == std::string_view::npos || eq == 0)
                return usageError("--charset-for needs GLOB=CHARSET, such as '*.html=windows-1251'");
            const std::string_view label = value.substr(eq + 1);
            const std::optional<cs::WebEncoding> encoding = cs::webEncodingForLabel(label);
            if (!encoding)
                return usageError("unknown charset '" + std::string(label) +
                                  "' in --charset-for: use a label browsers know, such as windows-1251, koi8-r or "
                                  "shift_jis");
            // A UTF-16 page is known by its byte-order mark (which decides whatever is given), and these
            // would read every other page as garbage or as nothing at all.
            if (*encoding == cs::WebEncoding::Utf16Le || *encoding == cs::WebEncoding::Utf16Be ||
                *encoding == cs::WebEncoding::Replacement || *encoding == cs::WebEncoding::XUserDefined)
                return usageError("--charset-for cannot settle pages as " + std::string(label) +
                                  ": a UTF-16 page is known by its byte-order mark");
            opt.charsetFor.push_back({std::string(value.substr(0, eq)), *encoding});
        } else if (const auto backup = takes("--backup")) {
            if (!*backup || value.empty())
                return usageError("--backup needs a directory");
            opt.backup = value;
        } else if (const auto restore = takes("--restore")) {
            if (!*restore || value.empty())
                return usageError("--restore needs a manifest");
            opt.restore = value;
        } else if (const auto report = takes("--report")) {
            if (!*report || value.empty())
                return usageError("--report needs a file");
            opt.report = value;
        } else if (const auto format = takes("--report-format")) {
            if (!*format || (value != "csv" && value != "json"))
                return usageError("--report-format is csv or json");
            // Has an effect only together with --report; without it the summary is printed and no
            // report is written.
            opt.reportJson = value == "json";
        } else {
            // Flags are compared whole, so joined short options such as "-rv" and a flag with a
            // value such as "--dry-run=yes" end up here.
            return usageError("unknown option '" + std::string(arg) + "'");
        }
    }
    // Leaves before the checks below, so --help works without --from and without a directory.
    if (opt.help)
        return std::nullopt;
    // A restore needs neither --from nor a directory, so it has to return before the checks that
    // demand them.
    if (!opt.restore.empty()) {
        if (!opt.directories.empty() || fromGiven || opt.check || !opt.backup.empty() || !opt.exclude.empty() ||
            !opt.charsetFor.empty() || opt.fixLabels)
            return usageError("--restore takes a manifest and nothing else");
        return std::nullopt;
    }
    // A check may leave out --from and then behaves as with auto. A conversion may not, because it
    // rewrites files and the charset has to be a deliberate choice.
    if (opt.check) {
        if (!fromGiven)
            opt.autoDetect = true;
        if (!opt.backup.empty())
            return usageError("--check changes nothing, so it keeps no backup");
    } else if (!fromGiven) {
        return usageError("--from is required: windows-1252, iso-8859-1, iso-8859-15 or auto");
    }
    if (opt.directories.empty())
        return usageError("no directory given");
    for (const std::string &dir : opt.directories) {
        // A script whose variable came out empty must not convert the current directory by accident.
        if (dir.empty())
            return usageError("an empty directory argument converts nothing (write . for the current directory)");
    }
    if (!opt.backup.empty()) {
        namespace fs = std::filesystem;
        std::error_code ec;
        // weakly_canonical resolves symbolic links and ".." in the part of the path that exists
        // and accepts a tail that does not, as with a backup directory still to be created. Each
        // page directory is resolved the same way, so that different spellings compare equal: for
        // /srv/site, a backup in /srv/site/../site/old becomes /srv/site/old and is refused.
        const fs::path backup = fs::weakly_canonical(fs::absolute(opt.backup), ec);
        std::set<std::string> names;
        for (const std::string &dir : opt.directories) {
            const fs::path real = fs::weakly_canonical(fs::absolute(dir), ec);
            // Copies inside the tree would be converted by the next run, or even overwrite pages.
            if (!ec && (backup == real || cs::isInside(backup.string(), real.string())))
                return usageError("the backup directory must lie outside " + dir);
            // insert().second is false when the last path component was already seen, so a/www and
            // b/www together are refused. A single directory cannot clash and skips the test.
            if (opt.directories.size() > 1 && !names.insert(real.filename().string()).second)
                return usageError("with --backup, the directories need different names (" + real.filename().string() +
                                  ")");
        }
    }
    return std::nullopt;
}

// A one-line bar on the terminal, redrawn at most every 50 ms.
class ProgressBar {
public:
    // The choice is fixed for the object's lifetime. A disabled bar does not draw, so m_drawn
    // stays false and clear() writes nothing either.
    explicit ProgressBar(bool enabled) : m_enabled(enabled) {}

    void show(const cs::ConversionProgress &p)
    {
        if (!m_enabled)
            return;
        const auto now = std::chrono::steady_clock::now();
        // The time limit is skipped while nothing is done yet, so the bar appears at the start.
        // Updates dropped here, even the last one, are no loss, because clear() erases the line in
        // the end.
        if (p.done != 0 && now - m_lastDraw < std::chrono::milliseconds(50))
            return;
        m_lastDraw = now;
        const int width = terminalWidth();
        constexpr int kBarWidth = 30;
        // Multiplies before dividing to keep the fraction: 7 of 20 gives 7 * 30 / 20 = 10 marks
        // and 20 dashes. A total of 0 would divide by zero and gives an empty bar instead. done
        // must not exceed total, because filled is unsigned and kBarWidth - filled would wrap to a
        // huge count.
        const std::size_t filled = p.total ? p.done * kBarWidth / p.total : 0;
        std::string line = "[";
        line.append(filled, '#');
        line.append(kBarWidth - filled, '-');
        line += "] " + std::to_string(p.done) + "/" + std::to_string(p.total) + " ";
        std::string_view name = p.current;
        // Leaves the last column free so that the terminal does not wrap, which would break
        // redrawing in place. With 80 columns and the 38 characters of a bar reading "7/20", the
        // name gets 80 - 38 - 1 = 41. On a terminal too narrow for a name, room is 0 and the
        // substr below yields an empty one.
        const std::size_t room = width > int(line.size()) + 1 ? std::size_t(width) - line.size() - 1 : 0;
        if (name.size() > room)
            name = name.substr(name.size() - room);  // the end of a path says the most
        line += name;
        // "\r" returns to the first column and "\033[K" erases to the end of the line, so a
        // shorter line leaves nothing of a longer one behind. The text goes through "%s" because a
        // path may contain '%'.
        std::fprintf(stderr, "\r\033[K%s", line.c_str());
        std::fflush(stderr);
        m_drawn = true;
    }

    // Has to run before anything is printed to standard output: when both streams share a
    // terminal, the first line would otherwise follow on the bar's line.
    void clear()
    {
        if (m_drawn) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
        }
    }

private:
    // Asked again at each draw, so the bar follows a resized window. Falls back to 80 when the
    // query fails or reports zero columns.
    static int terminalWidth()
    {
        winsize ws{};
        if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
            return ws.ws_col;
        return 80;
    }

    bool m_enabled;
    bool m_drawn = false;
    std::chrono::steady_clock::time_point m_lastDraw{};
};

// Picks the singular for exactly 1, so 0 gives "0 files".
std::string files(std::size_t n)
{
    return std::to_string(n) + (n == 1 ? " file" : " files");
}

// What the reader has to look at even without --verbose: pages the converter would not touch although
// they are not plain UTF-8, and pages whose declaration is wrong.
bool needsALook(const cs::LeftAloneFile &f)
{
    // A page that is already UTF-8, or the same file as an earlier one, is normally just counted.
    // A non-empty detail gets it listed all the same, whatever the reason.
    return f.reason == cs::LeftAloneReason::Mixed || f.reason == cs::LeftAloneReason::CharsetUnclear ||
           f.reason == cs::LeftAloneReason::LinkLeavesFolder || f.reason == cs::LeftAloneReason::LinkNotRegularFile ||
           !f.detail.empty();
}

// --check: one line a page, "path: kind, declares LABEL: action [guessed] (note) [evidence: ...]".
void printPages(const cs::ConversionSummary &s)
{
    // s.pages is filled on request: main() sets recordPages for --check, and this loop depends on
    // it. Names and notes are escaped, so a newline in a file name cannot split a page's line in
    // two.
    for (const cs::PageRecord &p : s.pages) {
        std::cout << cs::escapedName(p.path) << ": " << (p.kind.empty() ? "not read" : p.kind);
        // A page without a kind was not read, so nothing can be said about its declaration and
        // this part is left out. For a page that was read, an empty declares is printed as
        // "nothing".
        if (!p.kind.empty())
            std::cout << ", declares " << (p.declares.empty() ? "nothing" : cs::escapedName(p.declares));
        std::cout << ": " << cs::whatConversionDoes(p);
        if (p.guessed)
            std::cout << " [guessed]";
        if (!p.note.empty())
            std::cout << " (" << cs::escapedName(p.note) << ")";
        if (!p.evidence.empty())
            std::cout << " [evidence: " << cs::escapedName(p.evidence) << "]";
        std::cout << "\n";
    }
}

// Converted, Left alone and Failed are printed even when they are zero, so a reader can rely on
// those lines; the other sections appear when they have something to say. --check also arrives
// here as a dry run and gets the "Would ..." wording.
void printSummary(const cs::ConversionSummary &s, bool verbose)
{
    std::ostream &out = std::cout;
    const char *const convertedWord = s.dryRun ? "Would convert: " : "Converted: ";
    out << convertedWord << files(s.converted.size()) << "\n";
    if (verbose)
        for (const std::string &path : s.converted)
            out << "  " << cs::escapedName(path) << "\n";
    if (!s.unchanged.empty()) {
        out << "Unchanged: " << files(s.unchanged.size()) << "\n";
        if (verbose)
            for (const std::string &path : s.unchanged)
                out << "  " << cs::escapedName(path) << "\n";
    }

    if (!s.labelsFixed.empty()) {
        out << (s.dryRun ? "Would correct declarations: " : "Declarations corrected: ") << files(s.labelsFixed.size())
            << " (UTF-8 declaring a legacy charset)\n";
        if (verbose)
            for (const std::string &path : s.labelsFixed)
                out << "  " << cs::escapedName(path) << "\n";
    }
    if (!s.declarationsAdded.empty()) {
        out << (s.dryRun ? "Would add <meta charset=\"utf-8\"> to: " : "Given <meta charset=\"utf-8\">: ")
            << files(s.declarationsAdded.size()) << " (converted, declaring nothing)\n";
        if (verbose)
            for (const std::string &path : s.declarationsAdded)
                out << "  " << cs::escapedName(path) << "\n";
    }

    out << "Left alone: " << files(s.leftAlone.size());
    if (!s.leftAlone.empty()) {
        // The separator starts as the opening bracket and turns into a comma after the first
        // entry, giving "5 files (3 ..., 2 ...)". Reasons with a count of zero are skipped, and
        // the order of the list is the order of the output. A new LeftAloneReason has to be added
        // to this list: without it the counts no longer add up to the total, and the closing
        // bracket could appear with no opening one.
        std::string sep = " (";
        for (cs::LeftAloneReason reason :
             {cs::LeftAloneReason::AlreadyUtf8, cs::LeftAloneReason::Mixed, cs::LeftAloneReason::CharsetUnclear,
              cs::LeftAloneReason::LinkLeavesFolder, cs::LeftAloneReason::LinkNotRegularFile,
              cs::LeftAloneReason::SameFileAsEarlier}) {
            if (const std::size_t n = s.leftAloneCount(reason)) {
                out << sep << n << " " << cs::reasonText(reason);
                sep = ", ";
            }
        }
        out << ")";
    }
    out << "\n";
    for (const cs::LeftAloneFile &f : s.leftAlone) {
        if (!verbose && !needsALook(f))
            continue;
        out << "  " << cs::escapedName(f.path) << ": " << cs::reasonText(f.reason);
        if (!f.detail.empty())
            out << " (" << f.detail << ")";
        out << "\n";
    }

    if (!s.excludedFiles.empty() || !s.excludedFolders.empty()) {
        out << "Skipped by --exclude: ";
        // The comma is written only when folders follow, as in "2 files, 1 folder not entered".
        if (!s.excludedFiles.empty())
            out << files(s.excludedFiles.size()) << (s.excludedFolders.empty() ? "" : ", ");
        if (!s.excludedFolders.empty())
            out << s.excludedFolders.size() << (s.excludedFolders.size() == 1 ? " folder" : " folders")
                << " not entered";
        out << "\n";
        if (verbose) {
            for (const std::string &path : s.excludedFolders)
                out << "  " << cs::escapedName(path) << "/\n";
            for (const std::string &path : s.excludedFiles)
                out << "  " << cs::escapedName(path) << "\n";
        }
    }

    // Directories that failed are added to the failed files, so this number can be higher than the
    // count of pages that failed. Their messages are listed even without --verbose.
    out << "Failed: " << files(s.failed.size() + s.directoryErrors.size()) << "\n";
    for (const cs::FailedFile &f : s.directoryErrors)
        out << "  " << cs::escapedName(f.message) << "\n";
    for (const cs::FailedFile &f : s.failed)
        out << "  " << cs::escapedName(f.message) << "\n";

    if (!s.manualChanges.empty()) {
        // A site's pages often share what is left to change (the same menu included by every page): each
        // change is shown for its first three places, the rest counted after them.
        constexpr std::size_t kShown = 3;
        // A first pass counts the places of each change, because the "more places" line is printed
        // right after the third one, when the later ones have not been reached yet. With 5 places,
        // the first 3 are listed, then "and 2 more places", and the 4th and 5th print nothing.
        std::map<std::string, std::size_t> seen;
        for (const cs::ManualChange &c : s.manualChanges)
            ++seen[c.change];
        std::map<std::string, std::size_t> shown;
        out << "Left for you to change (the tool does not rewrite these):\n";
        for (const cs::ManualChange &c : s.manualChanges) {
            const std::size_t n = ++shown[c.change];
            if (n <= kShown)
                out << "  " << cs::escapedName(c.path) << ":" << c.line << ": " << cs::escapedName(c.found) << ": "
                    << cs::escapedName(c.change) << "\n";
            // A change with exactly three places has been shown in full, so it gets no such line.
            if (n == kShown && seen[c.change] > kShown)
                out << "    and " << seen[c.change] - kShown << " more places like it (--report lists them all)\n";
        }
    }
    if (s.leftoversRemoved)
        out << "Removed " << files(s.leftoversRemoved) << " left behind by an interrupted conversion.\n";
    if (!s.leftoversFound.empty()) {
        out << "Left behind by an interrupted conversion (the next conversion removes them): "
            << files(s.leftoversFound.size()) << "\n";
        for (const std::string &path : s.leftoversFound)
            out << "  " << cs::escapedName(path) << "\n";
    }
    if (s.cancelled)
        out << "Interrupted: the files counted as converted are converted, the others were not touched.\n";
}

}  // namespace

int main(int argc, char **argv)
{
    Options opt;
    // A status here stands for a usage error whose message is already printed. Help and restore
    // come back without one and are recognised by their fields below.
    if (const std::optional<int> status = parse(argc, argv, opt))
        return *status;
    if (opt.help) {
        std::cout << kHelp;
        return kExitOk;
    }

    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sa.sa_flags = SA_RESETHAND;  // a second Ctrl+C ends the program at once
    sigemptyset(&sa.sa_mask);
    // The reset to the default action applies to each signal separately: a Ctrl+C followed by a
    // SIGTERM just sets the flag again, while a second signal of the same kind ends the program.
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    if (!opt.restore.empty()) {
        const cs::RestoreSummary r = cs::restoreFromManifest(opt.restore);
        // An error here concerns the manifest as a whole, so the lists for single pages are not
        // printed.
        if (!r.error.empty()) {
            std::cerr << kProgram << ": " << cs::escapedName(r.error) << "\n";
            return kExitFailed;
        }
        std::cout << "Restored: " << files(r.restored.size()) << "\n";
        if (opt.verbose)
            for (const std::string &path : r.restored)
                std::cout << "  " << cs::escapedName(path) << "\n";
        std::cout << "Refused: " << files(r.refused.size()) << "\n";
        for (const cs::FailedFile &f : r.refused)
            std::cout << "  " << cs::escapedName(f.message) << "\n";
        std::cout << "Failed: " << files(r.failed.size()) << "\n";
        for (const cs::FailedFile &f : r.failed)
            std::cout << "  " << cs::escapedName(f.message) << "\n";
        if (r.leftoversRemoved)
            std::cout << "Removed " << files(r.leftoversRemoved) << " left behind by an interrupted conversion.\n";
        // A refused page counts as a failure even when the others were restored, so a script can
        // tell that the tree is not completely back to its old state.
        return r.refused.empty() && r.failed.empty() ? kExitOk : kExitFailed;
    }

    cs::ConversionRequest request;
    // The charset is missing only when autoDetect is set: parse() demands --from for a conversion
    // and turns autoDetect on for a --check without it. The fallback merely gives the field a
    // value.
    request.charset = opt.charset.value_or(cs::LegacyCharset::Windows1252);
    request.autoDetect = opt.autoDetect;
    request.directories = opt.directories;
    request.recursive = opt.recursive;
    // A check is a dry run whose pages are also recorded and listed, so both share one path
    // through the converter. Dropping opt.check here would make --check rewrite files.
    request.dryRun = opt.dryRun || opt.check;
    // One unreadable page should not stop a run over a whole site; failures are collected and turn
    // into the exit status at the end.
    request.policy = cs::FailurePolicy::ContinueAfterFailure;
    request.include = opt.include;
    request.exclude = opt.exclude;
    request.charsetFor = opt.charsetFor;
    request.backupDirectory = opt.backup;
    // Two consumers need the single page records: printPages() for --check and the report file.
    request.recordPages = opt.check || !opt.report.empty();
    // Without an explicit option, this follows autoDetect: on for --from auto and for --check
    // without --from, off for a named charset.
    request.fixLabels = opt.fixLabels.value_or(opt.autoDetect);

    // Looks at standard error, where the bar is drawn, so redirecting the summary keeps the bar,
    // and redirecting the errors keeps control sequences out of that file.
    ProgressBar bar(::isatty(STDERR_FILENO) == 1);
    cs::Converter converter;
    const cs::ConversionSummary summary =
        converter.convertDirectories(request, [&bar](const cs::ConversionProgress &p) {
            // This is where a signal takes effect: returning false asks the converter to stop. The
            // code below reads summary.cancelled and not the flag, so a signal that arrives after
            // the last callback changes neither the summary nor the exit status.
            if (g_interrupted)
                return false;
            bar.show(p);
            return true;
        });
    bar.clear();
    if (opt.check)
        printPages(summary);
    printSummary(summary, opt.verbose);
    // Shown for --check alone, because only printPages() prints the [guessed] marks this line
    // refers to.
    if (const std::size_t n = cs::guessedCount(summary); opt.check && n)
        std::cout << n << (n == 1 ? " decision is a guess" : " decisions are guesses")
                  << ": see [guessed]; --charset-for settles a page's charset\n";
    if (summary.manifestResumed)
        std::cout << "Added to the manifest of an earlier run in " << cs::escapedName(opt.backup)
                  << " (pages it lists already are not listed again).\n";
    if (!summary.manifest.empty())
        std::cout << "Originals kept in " << cs::escapedName(opt.backup) << "; undo with: " << kProgram << " --restore "
                  << cs::escapedName(summary.manifest) << "\n";

    bool reportFailed = false;
    if (!opt.report.empty()) {
        // Binary mode writes the text without newline translation, and trunc replaces an earlier
        // report. The file is written for --dry-run and --check too, as it does not touch the
        // pages.
        std::ofstream out(opt.report, std::ios::binary | std::ios::trunc);
        out << cs::reportText(summary, opt.reportJson ? cs::ReportFormat::Json : cs::ReportFormat::Csv);
        // Closing before the test matters: buffered data may reach the disk only now, so a full
        // disk would go unnoticed otherwise. A failed open leaves the stream in a failed state as
        // well, so the one test below covers opening, writing and closing.
        out.close();
        if (!out) {
            std::cerr << kProgram << ": Unable to create file \"" << cs::escapedName(opt.report) << "\"\n";
            reportFailed = true;
        }
    }

    // Failures are tested before the interruption, so an interrupted run in which a page also
    // failed ends with 1 and not with 130. A report that could not be written gives 1 too,
    // although the pages stay converted.
    if (summary.anyFailure() || reportFailed)
        return kExitFailed;
    if (summary.cancelled)
        return kExitInterrupted;
    return kExitOk;
}
