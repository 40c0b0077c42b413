#pragma once
// Converting every "*.html" file of directories from a legacy charset to UTF-8 in place. Shared by the
// conversion dialogs (one directory, stop at the first failure) and the command-line converter (many
// directories, optionally recursive, carrying on after failures).
//
// Each file is decided on its own: one that is already valid UTF-8 with a byte above 0x7F is left alone
// (decoding it again would double-encode it), and so is one that mixes UTF-8 with stray legacy bytes
// (decoding it would turn its UTF-8 letters into mojibake) and a symbolic link that leads out of the
// directory tree being converted; any other is decoded, its declaration rewritten, and replaced
// atomically (see BatchCommit.h). A crash therefore leaves every page wholly old or wholly new, and the
// next run removes the temporary files it left.

#include "charsets/core/AnyCharset.h"
#include "charsets/core/LegacyCharset.h"
#include "charsets/core/ManualChanges.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qf::charsets {

enum class FailurePolicy {
    StopAtFirstFailure,    // the files before the failing one stay converted, the rest are not touched
    ContinueAfterFailure,  // every file is tried; the failures are collected
};

struct ConversionRequest {
    LegacyCharset charset = LegacyCharset::Windows1252;
    std::vector<std::string> directories;  // an empty entry converts nothing and is counted as such
    bool recursive = false;                // enter subdirectories (symbolic links to them are not followed)
    bool dryRun = false;                   // decide and count, write nothing
    FailurePolicy policy = FailurePolicy::StopAtFirstFailure;
    // Each page from the charset its bytes and its declaration show (`charset` is then unused); pages
    // where they do not settle it are left alone. Declarations of every form are rewritten.
    bool autoDetect = false;
    // Which files are pages: patterns with * and ?, ASCII case ignored, of names or of paths below the
    // directory argument (see matchesEntry in ConversionListing.h). Empty: "*.html".
    std::vector<std::string> include;
    // Files and directories that are not touched, patterns as `include`; an excluded directory is not
    // entered at all.
    std::vector<std::string> exclude;
    // Pages whose charset the user settles, with --from auto as with a named charset: the first rule
    // whose pattern (as `include`) matches decides. Such a page is converted from `encoding` when its
    // bytes decode cleanly in it and left alone otherwise; a page that is already UTF-8 or mixed is
    // still left alone, and a UTF-16 byte-order mark still decides.
    struct CharsetRule {
        std::string pattern;
        WebEncoding encoding = WebEncoding::Windows1252;
    };
    std::vector<CharsetRule> charsetFor;
    // When set, each original is copied under a mirror of its tree here before it is replaced, and a
    // manifest (kManifestName) lists the trees converted and what was replaced, for restoreFromManifest.
    // The directory is made for the user alone, or must already be theirs with no one else allowed to
    // write in it; a manifest of theirs there from an earlier run is added to, never one of someone else.
    std::string backupDirectory;
    bool recordPages = false;  // fill ConversionSummary::pages
    // A page that is valid UTF-8 but declares a legacy charset gets its declarations rewritten to
    // utf-8 (those of any encoding with autoDetect, of the three Western ones and US-ASCII otherwise),
    // replaced and backed up as a converted page is.
    bool fixLabels = false;
};

enum class LeftAloneReason {
    AlreadyUtf8,         // valid UTF-8 with at least one byte above 0x7F
    SameFileAsEarlier,   // another name (link) of a file this run already handled
    Mixed,               // valid UTF-8 sequences and bytes that are not UTF-8
    LinkLeavesFolder,    // a symbolic link whose target lies outside the directory tree being converted
    LinkNotRegularFile,  // a symbolic link to a directory, FIFO, device, ...
    CharsetUnclear,      // automatic mode: bytes and declaration do not settle the charset
};
// "already UTF-8", "same file as an earlier name", "mixed UTF-8 and legacy bytes", "link leaves the
// folder", "link does not lead to a regular file", "charset unclear".
std::string_view reasonText(LeftAloneReason reason);

struct LeftAloneFile {
    std::string path;
    LeftAloneReason reason;
    // What else the reader should know: "declares windows-1252, is UTF-8" for a page whose declaration
    // is wrong, "first invalid byte at offset 1234" for a mixed page. Often empty.
    std::string detail = {};
};

struct FailedFile {
    std::string path;
    std::string message;  // the whole text to show, e.g. Unable to create file "a.html": Permission denied
};

// One page of a run, for reports: what it is, what it declares, what was (or would be) done.
struct PageRecord {
    std::string path;
    std::string kind;      // PageKindText; empty when the page could not be read
    std::string declares;  // the declared label, or empty
    std::string action;    // "convert from windows-1252", "none", "leave alone"
    std::string outcome;   // "converted", "would convert", "unchanged", "left alone", "failed"
    std::string note;
    // What the decision rested on ("uchardet windows-1251, Cyrillic text"; evidenceText in PageCharset.h),
    // and whether it is a guess to review: the charset came from detection, not from a byte-order mark,
    // a declaration the bytes confirm or the user.
    std::string evidence = {};
    bool guessed = false;
};

struct ConversionSummary {
    std::size_t found = 0;               // "*.html" entries listed
    std::vector<std::string> converted;  // in dry-run mode: the files that would be converted
    std::vector<std::string> unchanged;  // converting them gives their own bytes back: not written
    std::vector<LeftAloneFile> leftAlone;
    std::vector<FailedFile> failed;            // files that could not be converted; their content is intact
    std::vector<FailedFile> directoryErrors;   // directories that could not be listed
    std::vector<PageRecord> pages;             // when asked for, in walk order
    std::vector<std::string> excludedFiles;    // pages an exclude pattern skipped
    std::vector<std::string> excludedFolders;  // directories an exclude pattern kept the walk out of
    std::string manifest;                      // the manifest written, when backing up
    bool manifestResumed = false;              // it is an earlier run's, added to (its lines not repeated)
    std::size_t emptyDirectoryArguments = 0;
    std::size_t leftoversRemoved = 0;         // temporary files of an earlier, interrupted run
    std::vector<std::string> leftoversFound;  // in dry-run mode: those files, left for the next conversion
    bool dryRun = false;
    bool cancelled = false;  // the progress callback asked to stop
    bool stopped = false;    // a failure ended the walk (StopAtFirstFailure)

    // UTF-8 pages whose declarations were (in dry-run mode: would be) made to name UTF-8 (fixLabels).
    std::vector<std::string> labelsFixed;
    // Converted HTML pages that declared nothing and were given <meta charset="utf-8"> (autoDetect).
    std::vector<std::string> declarationsAdded;
    // What still names a legacy charset but is not the converter's to rewrite: PHP Content-Type
    // headers, .htaccess charset settings, server-side includes of converted pages.
    std::vector<ManualChange> manualChanges;
    // The .htaccess files of the directories walked, looked at for manualChanges.
    std::vector<std::string> serverConfigs;

    std::size_t leftAloneCount(LeftAloneReason reason) const;
    bool anyFailure() const { return !failed.empty() || !directoryErrors.empty(); }
};

struct ConversionProgress {
    std::size_t done = 0;      // files finished so far
    std::size_t total = 0;     // files to handle in this run
    std::string_view current;  // the file about to be handled
};
// Called before each file; returning false cancels: finished files stay converted, this one and the
// ones after it are not touched.
using ProgressCallback = std::function<bool(const ConversionProgress &)>;

enum class FileOutcome { Converted, Unchanged, LeftAlone };

struct ConverterLimits {
    // A batch is flushed and renamed once it holds this many files or bytes. The number of files is
    // lowered where the process may not hold that many open files.
    std::size_t batchFiles = 512;
    std::size_t batchBytes = 64u << 20;
};

class Converter {
public:
    Converter();
    explicit Converter(FileSystem &fs, ConverterLimits limits = {});

    // Converts the "*.html" files (ASCII case ignored) of each directory, in name order.
    ConversionSummary convertDirectories(const ConversionRequest &request, const ProgressCallback &progress = {});

    // Converts one file in place, durably, on its own. Throws FileError ("Unable to open file ..." or
    // "Unable to create file ...") when it cannot; the file then keeps its old content.
    FileOutcome convertFile(LegacyCharset charset, const std::string &path);

private:
    FileSystem &m_fs;
    ConverterLimits m_limits;
};

// The manifest a backing-up run writes in its backup directory.
inline constexpr std::string_view kManifestName = "quillforge-convert.manifest";

struct RestoreSummary {
    std::vector<std::string> restored;
    std::vector<FailedFile> refused;  // changed since the conversion, gone, or not the run's to write
    std::vector<FailedFile> failed;
    std::string error;                 // the manifest itself could not be read or is not to be trusted
    std::size_t leftoversRemoved = 0;  // temporary files of an interrupted run, in the trees converted
};
// Puts every page a backing-up run replaced back byte for byte, each atomically; a page changed since
// that run (edited, or now a link or another kind of file) is refused and left as it is. Only what that
// run could have written is written: each page, links resolved, must lie in a tree the manifest records,
// and each copy in the manifest's own directory; a manifest or directory that is not the user's own, or
// that others may write in, is refused whole, and so is a manifest that records no trees (older
// versions wrote none). Temporary files an interrupted run left in those trees are removed.
RestoreSummary restoreFromManifest(const std::string &manifestPath);
RestoreSummary restoreFromManifest(const std::string &manifestPath, FileSystem &fs);

// Texts the dialogs and the command line show.
inline constexpr std::string_view kConversionCompleteText = "Conversion complete.";
inline constexpr std::string_view kNoDirectoryText = "No directory given: nothing was converted.";
// "3 files converted, 1 left alone (already UTF-8)." -- the second line of the closing message; the
// counts of unchanged pages, mixed pages and links left alone follow when there are any.
std::string countsLine(const ConversionSummary &summary);

}  // namespace qf::charsets
