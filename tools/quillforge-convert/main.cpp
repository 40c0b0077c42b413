// quillforge-convert: converts the "*.html" pages of directories from a legacy charset to UTF-8, with the
// same code as the editor's conversion dialogs, for people who convert many sites from scripts.

#include "charsets/core/Conversion.h"
#include "charsets/core/LegacyCharset.h"
#include "charsets/core/Paths.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cs = qf::charsets;

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;

constexpr std::string_view kProgram = "quillforge-convert";

constexpr std::string_view kHelp = R"(Usage: quillforge-convert --from CHARSET [--dry-run] [--recursive] DIR...

Converts every "*.html" file (letter case ignored) of each DIR from CHARSET to UTF-8 in place, and
rewrites its charset declaration (charset="CHARSET" and charset=CHARSET) to charset=utf-8.

  --from CHARSET   windows-1252, iso-8859-1 or iso-8859-15
  --dry-run        decide and count, change nothing
  --recursive      also convert the directories below each DIR (symbolic links to directories
                   are not followed)
  --verbose        list every file with what happened to it
  --help           show this help and exit

A file that is already valid UTF-8 and holds a non-ASCII character is left alone, and so is one
that mixes UTF-8 with stray legacy bytes (listed with the offset of the first such byte); a UTF-8
page that declares a legacy charset is listed too. A page that converts to its own bytes is counted
as unchanged and not written. Each file is replaced atomically and keeps its permissions; a symbolic
link stays a link and its target is converted when it lies inside the directory tree given, and is
left alone otherwise. File names in the summary are escaped (\\, \n, \xNN). A file that fails keeps its old content, and the run carries on with the next one.
Interrupting (Ctrl+C) keeps the files already converted and leaves the rest untouched.

Exit status: 0 when nothing failed, 1 when a file or directory failed, 2 for a usage error,
130 when interrupted.
)";

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

struct Options {
    std::optional<cs::LegacyCharset> charset;
    bool dryRun = false;
    bool recursive = false;
    bool verbose = false;
    bool help = false;
    std::vector<std::string> directories;
};

int UsageError(const std::string &message)
{
    std::cerr << kProgram << ": " << message << "\nTry '" << kProgram << " --help' for more information.\n";
    return kExitUsage;
}

// Returns the exit status to end with, or nothing when the options are fine.
std::optional<int> Parse(int argc, char **argv, Options &opt)
{
    bool onlyDirectories = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (onlyDirectories || arg.empty() || arg[0] != '-' || arg == "-") {
            opt.directories.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyDirectories = true;
        } else if (arg == "--help" || arg == "-h") {
            opt.help = true;
        } else if (arg == "--dry-run" || arg == "-n") {
            opt.dryRun = true;
        } else if (arg == "--recursive" || arg == "-r") {
            opt.recursive = true;
        } else if (arg == "--verbose" || arg == "-v") {
            opt.verbose = true;
        } else if (arg == "--from" || arg.starts_with("--from=")) {
            std::string_view name;
            if (arg == "--from") {
                if (i + 1 >= argc)
                    return UsageError("--from needs a charset: windows-1252, iso-8859-1 or iso-8859-15");
                name = argv[++i];
            } else {
                name = arg.substr(7);
            }
            opt.charset = cs::CharsetFromName(name);
            if (!opt.charset)
                return UsageError("unknown charset '" + std::string(name)
                                  + "': use windows-1252, iso-8859-1 or iso-8859-15");
        } else {
            return UsageError("unknown option '" + std::string(arg) + "'");
        }
    }
    if (opt.help)
        return std::nullopt;
    if (!opt.charset)
        return UsageError("--from is required: windows-1252, iso-8859-1 or iso-8859-15");
    if (opt.directories.empty())
        return UsageError("no directory given");
    for (const std::string &dir : opt.directories) {
        // A script whose variable came out empty must not convert the current directory by accident.
        if (dir.empty())
            return UsageError("an empty directory argument converts nothing (write . for the current directory)");
    }
    return std::nullopt;
}

// A one-line bar on the terminal, redrawn at most every 50 ms.
class ProgressBar {
public:
    explicit ProgressBar(bool enabled) : m_enabled(enabled) {}

    void show(const cs::ConversionProgress &p)
    {
        if (!m_enabled)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (p.done != 0 && now - m_lastDraw < std::chrono::milliseconds(50))
            return;
        m_lastDraw = now;
        const int width = TerminalWidth();
        constexpr int kBarWidth = 30;
        const std::size_t filled = p.total ? p.done * kBarWidth / p.total : 0;
        std::string line = "[";
        line.append(filled, '#');
        line.append(kBarWidth - filled, '-');
        line += "] " + std::to_string(p.done) + "/" + std::to_string(p.total) + " ";
        std::string_view name = p.current;
        const std::size_t room = width > int(line.size()) + 1 ? std::size_t(width) - line.size() - 1 : 0;
        if (name.size() > room)
            name = name.substr(name.size() - room);  // the end of a path says the most
        line += name;
        std::fprintf(stderr, "\r\033[K%s", line.c_str());
        std::fflush(stderr);
        m_drawn = true;
    }

    void clear()
    {
        if (m_drawn) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
        }
    }

private:
    static int TerminalWidth()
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

std::string Files(std::size_t n) { return std::to_string(n) + (n == 1 ? " file" : " files"); }

// What the reader has to look at even without --verbose: pages the converter would not touch although
// they are not plain UTF-8, and pages whose declaration is wrong.
bool NeedsALook(const cs::LeftAloneFile &f)
{
    return f.reason == cs::LeftAloneReason::Mixed || f.reason == cs::LeftAloneReason::LinkLeavesFolder
        || f.reason == cs::LeftAloneReason::LinkNotRegularFile || !f.detail.empty();
}

void PrintSummary(const cs::ConversionSummary &s, bool verbose)
{
    std::ostream &out = std::cout;
    const char *const convertedWord = s.dryRun ? "Would convert: " : "Converted: ";
    out << convertedWord << Files(s.converted.size()) << "\n";
    if (verbose)
        for (const std::string &path : s.converted)
            out << "  " << cs::EscapedName(path) << "\n";
    if (!s.unchanged.empty()) {
        out << "Unchanged: " << Files(s.unchanged.size()) << "\n";
        if (verbose)
            for (const std::string &path : s.unchanged)
                out << "  " << cs::EscapedName(path) << "\n";
    }

    out << "Left alone: " << Files(s.leftAlone.size());
    if (!s.leftAlone.empty()) {
        std::string sep = " (";
        for (cs::LeftAloneReason reason :
             {cs::LeftAloneReason::AlreadyUtf8, cs::LeftAloneReason::Mixed, cs::LeftAloneReason::LinkLeavesFolder,
              cs::LeftAloneReason::LinkNotRegularFile, cs::LeftAloneReason::SameFileAsEarlier}) {
            if (const std::size_t n = s.leftAloneCount(reason)) {
                out << sep << n << " " << cs::ReasonText(reason);
                sep = ", ";
            }
        }
        out << ")";
    }
    out << "\n";
    for (const cs::LeftAloneFile &f : s.leftAlone) {
        if (!verbose && !NeedsALook(f))
            continue;
        out << "  " << cs::EscapedName(f.path) << ": " << cs::ReasonText(f.reason);
        if (!f.detail.empty())
            out << " (" << f.detail << ")";
        out << "\n";
    }

    out << "Failed: " << Files(s.failed.size() + s.directoryErrors.size()) << "\n";
    for (const cs::FailedFile &f : s.directoryErrors)
        out << "  " << cs::EscapedName(f.message) << "\n";
    for (const cs::FailedFile &f : s.failed)
        out << "  " << cs::EscapedName(f.message) << "\n";

    if (s.leftoversRemoved)
        out << "Removed " << Files(s.leftoversRemoved) << " left behind by an interrupted conversion.\n";
    if (s.cancelled)
        out << "Interrupted: the files counted as converted are converted, the others were not touched.\n";
}

}  // namespace

int main(int argc, char **argv)
{
    Options opt;
    if (const std::optional<int> status = Parse(argc, argv, opt))
        return *status;
    if (opt.help) {
        std::cout << kHelp;
        return kExitOk;
    }

    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sa.sa_flags = SA_RESETHAND;  // a second Ctrl+C ends the program at once
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    cs::ConversionRequest request;
    request.charset = *opt.charset;
    request.directories = opt.directories;
    request.recursive = opt.recursive;
    request.dryRun = opt.dryRun;
    request.policy = cs::FailurePolicy::ContinueAfterFailure;

    ProgressBar bar(::isatty(STDERR_FILENO) == 1);
    cs::Converter converter;
    const cs::ConversionSummary summary = converter.convertDirectories(request, [&bar](const cs::ConversionProgress &p) {
        if (g_interrupted)
            return false;
        bar.show(p);
        return true;
    });
    bar.clear();
    PrintSummary(summary, opt.verbose);

    if (summary.anyFailure())
        return kExitFailed;
    if (summary.cancelled)
        return kExitInterrupted;
    return kExitOk;
}
