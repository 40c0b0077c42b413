#include "charsets/core/Conversion.h"

#include "charsets/core/BatchCommit.h"
#include "charsets/core/ConversionListing.h"
#include "charsets/core/DecisionsAhead.h"
#include "charsets/core/Declaration.h"
#include "charsets/core/DeclarationRewrite.h"
#include "charsets/core/FileError.h"
#include "charsets/core/FileSystem.h"
#include "charsets/core/PageCharset.h"
#include "charsets/core/Paths.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <set>
#include <unordered_map>
#include <utility>

namespace qf::charsets {

std::string_view reasonText(LeftAloneReason reason)
{
    switch (reason) {
    case LeftAloneReason::AlreadyUtf8:
        return "already UTF-8";
    case LeftAloneReason::SameFileAsEarlier:
        return "same file as an earlier name";
    case LeftAloneReason::Mixed:
        return "mixed UTF-8 and legacy bytes";
    case LeftAloneReason::LinkLeavesFolder:
        return "link leaves the folder";
    case LeftAloneReason::LinkNotRegularFile:
        return "link does not lead to a regular file";
    case LeftAloneReason::CharsetUnclear:
        return "charset unclear";
    }
    return {};
}

std::size_t ConversionSummary::leftAloneCount(LeftAloneReason reason) const
{
    return std::size_t(std::count_if(leftAlone.begin(), leftAlone.end(),
                                     [reason](const LeftAloneFile &f) { return f.reason == reason; }));
}

namespace {

std::string plural(std::size_t n, std::string_view one, std::string_view many)
{
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

constexpr int kNotRegular = -1;  // never an errno value

// A byte buffer that grows but is never zero-filled: file contents are written straight into it.
class Buffer {
public:
    char *reserve(std::size_t size)
    {
        if (size > m_capacity) {
            m_data.reset();
            m_data.reset(new char[size]);
            m_capacity = size;
        }
        return m_data.get();
    }
    char *data() const { return m_data.get(); }
    std::size_t capacity() const { return m_capacity; }

private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_capacity = 0;
};

// Closes a descriptor on every way out of a scope unless released.
struct Descriptor {
    explicit Descriptor(FileSystem &fs) : fs(fs) {}
    ~Descriptor()
    {
        if (fd >= 0)
            fs.close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int release() { return std::exchange(fd, -1); }

    FileSystem &fs;
    int fd = -1;
};

// "declares windows-1252, is UTF-8" when a UTF-8 page names a legacy charset, else nothing.
std::string declarationMismatch(std::string_view bytes)
{
    const std::optional<Declaration> d = findDeclaration(bytes);
    if (!d || !legacyCharsetOfLabel(d->label))
        return {};
    return "declares " + d->label + ", is UTF-8";
}

Utf8Kind KindOf(const PageVerdict &v)
{
    switch (v.kind) {
    case PageKind::Ascii:
        return Utf8Kind::Ascii;
    case PageKind::Utf8:
    case PageKind::Utf8WithBom:
        return Utf8Kind::Utf8;
    case PageKind::Mixed:
        return Utf8Kind::Mixed;
    case PageKind::Legacy:
        return Utf8Kind::NotUtf8;
    }
    return Utf8Kind::NotUtf8;
}

std::string absolutePath(const std::string &path)
{
    std::string dir;
    if (FileSystem::system().resolve(dirName(path), dir) != 0)
        return path;
    return joinPath(dir, baseName(path));
}

int readAll(FileSystem &fs, const std::string &path, std::string &out, struct stat *status = nullptr)
{
    int fd = -1;
    if (int err = fs.openForReading(path, fd))
        return err;
    Descriptor d(fs);
    d.fd = fd;
    struct stat st;
    if (int err = fs.status(fd, st))
        return err;
    if (status)
        *status = st;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    out.clear();
    char buffer[1 << 16];
    for (;;) {
        std::size_t got = 0;
        if (int err = fs.read(fd, buffer, sizeof buffer, got))
            return err;
        if (got == 0)
            return 0;
        out.append(buffer, got);
    }
}

// Why a file or directory someone else could have made or changed is not to be trusted, or nothing.
// Root may write anything whatever the bits say, so the owner is compared with the effective user.
std::string_view notPrivateReason(const struct stat &st)
{
    if (st.st_uid != ::geteuid())
        return "it belongs to another user";
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return "others may write in it";
    return {};
}

std::string useErrorText(std::string_view what, const std::string &path, std::string_view reason)
{
    return "Unable to use " + std::string(what) + " \"" + path + "\": " + std::string(reason);
}

// The manifest's line recording a tree the run converted; a restore writes nowhere else.
constexpr std::string_view kTreeTag = "# tree\t";

// Where a backing-up run keeps its copies.
struct BackupPlan {
    std::string directory;           // absolute
    std::string manifest;            // directory/kManifestName
    std::vector<std::string> trees;  // the directory arguments, symbolic links resolved
};

// Creates `dir` and its missing parents for the user alone; an existing one is left as it is.
int makePrivateDirectories(const std::string &dir)
{
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string part = dir.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (slash == std::string::npos)
            return 0;
    }
}

// A directory argument of the run.
struct Root {
    std::string given;     // as the caller wrote it
    std::string resolved;  // symbolic links resolved; empty when that failed (no link counts as inside)
    std::string backup;    // where its mirror starts in the backup directory; empty when not backing up
};

std::string sha256Hex(std::string_view bytes)
{
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// The page's path below its directory argument.
std::string relativePath(const std::string &path, const std::string &target, const Root &root)
{
    if (path != target && !root.resolved.empty() && isInside(target, root.resolved))
        return target.substr(root.resolved.size() + (root.resolved == "/" ? 0 : 1));
    std::string rel = path.substr(std::min(path.size(), root.given.size()));
    while (!rel.empty() && rel.front() == '/')
        rel.erase(0, 1);
    return rel;
}

// One walk over a list of files, sharing the buffers and the pending batch between them.
class Walk {
public:
    Walk(FileSystem &fs, const ConverterLimits &limits, const ConversionRequest &request, ConversionSummary &summary)
        : m_fs(fs),
          m_charset(request.charset),
          m_dryRun(request.dryRun),
          m_auto(request.autoDetect),
          m_fixLabels(request.fixLabels),
          m_record(request.recordPages),
          m_rules(request.charsetFor),
          m_policy(request.policy),
          m_summary(summary),
          m_commit(fs, limits, request.policy, summary)
    {}

    // Handles one file found under `root` at `relative` below it; false when the walk has to stop.
    bool handle(const std::string &path, const Root &root, std::string_view relative = {})
    {
        try {
            return handleFile(path, root, relative);
        } catch (const std::bad_alloc &) {
            return fail(path, openErrorText(path, systemErrorText(ENOMEM)));
        }
    }

    Walk(const Walk &) = delete;
    Walk &operator=(const Walk &) = delete;

    bool commit() { return m_commit.commit(); }
    void finish() { m_commit.finish(); }
    void backUpInto(BackupPlan plan) { m_backup = std::move(plan); }

    // Whether pages are weighed before they are converted: what a second thread can do ahead.
    bool weighsPages() const { return m_auto || m_record || !m_rules.empty(); }

    // The verdict on a page: from the charset its rule names, else from its bytes. Reads only what the
    // request set, so a second thread may call it while this one goes on (DecisionsAhead).
    PageVerdict decide(const ConversionRequest::CharsetRule *rule, std::string_view bytes) const
    {
        if (rule)
            return classifyPageAs(bytes, rule->encoding);
        return classifyPage(bytes, m_auto ? PageScope::AnyEncoding : PageScope::Western);
    }

    // Pages are decided ahead by `ahead`; the next one handled is its page `index`.
    void decideAheadWith(DecisionsAhead *ahead) { m_ahead = ahead; }
    void nextPageIs(std::size_t index) { m_index = index; }

    // The first --charset-for rule matching the page, or none.
    const ConversionRequest::CharsetRule *ruleFor(std::string_view relative) const
    {
        if (relative.empty())
            return nullptr;
        for (const ConversionRequest::CharsetRule &rule : m_rules)
            if (matchesEntry(relative, rule.pattern))
                return &rule;
        return nullptr;
    }

    // Lists the server-side includes of the converted pages, each with whether the file it names is
    // one of this run's pages (`files`).
    void reportIncludes(const std::vector<Candidate> &files)
    {
        std::set<std::string> pages;
        for (const Candidate &c : files)
            pages.insert(std::filesystem::path(c.path).lexically_normal().string());
        for (const PageInclude &i : m_includes) {
            const std::string included = includedPath(i.directive, i.path, i.documentRoot);
            const std::string change =
                pages.contains(included)
                    ? "includes \"" + i.directive.target + "\", one of this run's pages"
                    : "includes \"" + i.directive.target +
                          "\", which this run does not look at: convert it too if it holds text outside ASCII";
            m_summary.manualChanges.push_back({i.path, i.directive.line, i.directive.directive, change});
        }
    }

private:
    // Opens the manifest on first use. The backup directory is made for the user alone, or taken only
    // when it is the user's own and no one else may write in it (a folder someone else made in a shared
    // place such as /tmp could hold their lines, and those would be carried out by a restore). The
    // manifest is made new, or, made by the user's earlier run into this directory, added to: never
    // through a link, never one of someone else. Returns the message that stops the run, or nothing.
    std::string openManifest()
    {
        if (m_manifest.fd >= 0 || !m_backupError.empty())
            return m_backupError;
        m_backupError = prepareManifest();
        if (!m_backupError.empty() && m_manifest.fd >= 0) {
            ::close(m_manifest.fd);
            m_manifest.fd = -1;
        }
        return m_backupError;
    }

    std::string prepareManifest()
    {
        const std::string &dir = m_backup.directory;
        if (int err = makePrivateDirectories(dir))
            return useErrorText("backup directory", dir, systemErrorText(err));
        struct stat st;
        if (::lstat(dir.c_str(), &st) != 0)
            return useErrorText("backup directory", dir, systemErrorText(errno));
        // A link is followed only when the user made it.
        if (S_ISLNK(st.st_mode) && st.st_uid != ::geteuid())
            return useErrorText("backup directory", dir, "it is a link made by another user");
        if (S_ISLNK(st.st_mode) && ::stat(dir.c_str(), &st) != 0)
            return useErrorText("backup directory", dir, systemErrorText(errno));
        if (!S_ISDIR(st.st_mode))
            return useErrorText("backup directory", dir, systemErrorText(ENOTDIR));
        if (const std::string_view why = notPrivateReason(st); !why.empty())
            return useErrorText("backup directory", dir, why);

        const std::string &path = m_backup.manifest;
        int &fd = m_manifest.fd;
        bool resumed = false;
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) {
            resumed = true;
            fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        }
        if (fd < 0)
            return useErrorText("manifest", path, errno == ELOOP ? "it is a symbolic link" : systemErrorText(errno));
        std::string text;
        if (resumed) {
            if (::fstat(fd, &st) != 0)
                return useErrorText("manifest", path, systemErrorText(errno));
            if (!S_ISREG(st.st_mode))
                return useErrorText("manifest", path, kNotRegularText);
            if (const std::string_view why = notPrivateReason(st); !why.empty())
                return useErrorText("manifest", path, why);
            char buffer[1 << 16];
            for (off_t at = 0;;) {
                const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    return useErrorText("manifest", path, systemErrorText(errno));
                if (n == 0)
                    break;
                text.append(buffer, std::size_t(n));
                at += n;
            }
            // Its lines are not written twice: a resumed run meets the pages the earlier one replaced.
            for (std::size_t start = 0; start < text.size();) {
                const std::size_t end = text.find('\n', start);
                if (end == std::string::npos)
                    break;  // a line cut short by a crash: the next line starts afresh
                m_manifestLines.insert(text.substr(start, end + 1 - start));
                start = end + 1;
            }
            if (!text.empty() && text.back() != '\n') {
                if (int err = m_fs.write(fd, "\n", 1))
                    return useErrorText("manifest", path, systemErrorText(err));
            }
        }
        if (text.empty()) {
            const std::string header =
                "# quillforge-convert backup manifest: sha256 of the converted page, page, copy of the original\n";
            if (int err = m_fs.write(fd, header.data(), header.size()))
                return useErrorText("manifest", path, systemErrorText(err));
        }
        for (const std::string &tree : m_backup.trees) {
            if (int err = appendToManifest(std::string(kTreeTag) + escapedName(tree) + '\n'))
                return useErrorText("manifest", path, systemErrorText(err));
        }
        m_commit.alsoFlush(fd);
        m_summary.manifest = path;
        m_summary.manifestResumed = resumed;
        return {};
    }

    // Appends a line to the open manifest unless it holds that line already.
    int appendToManifest(const std::string &line)
    {
        if (m_manifestLines.contains(line))
            return 0;
        if (int err = m_fs.write(m_manifest.fd, line.data(), line.size()))
            return err;
        m_manifestLines.insert(line);
        return 0;
    }

    void record(const std::string &path, const PageVerdict *v, std::string action, std::string outcome,
                std::string note)
    {
        if (!m_record)
            return;
        PageRecord r{path, {}, {}, std::move(action), std::move(outcome), std::move(note)};
        if (v) {
            r.kind = pageKindText(v->kind);
            if (v->declaration)
                r.declares = v->declaration->label;
            if (m_rule) {
                r.evidence = "--charset-for " + m_rule->pattern;
                if (std::string more = evidenceText(*v); !more.empty())
                    r.evidence += ", " + more;
            } else if (m_auto) {
                r.evidence = evidenceText(*v);
                r.guessed = v->guessed;
            } else if (v->kind == PageKind::Legacy) {
                r.evidence = "charset given by --from";
            }
        }
        m_summary.pages.push_back(std::move(r));
    }

    bool fail(const std::string &path, std::string message)
    {
        // When a failure stops the walk, it must be the first one in walk order: a file of the batch
        // still in flight may fail at its rename, and then the walk stops there instead.
        if (m_policy == FailurePolicy::StopAtFirstFailure && !m_commit.settle())
            return false;
        m_summary.failed.push_back({path, std::move(message)});
        return m_policy == FailurePolicy::ContinueAfterFailure;
    }

    bool openFailure(const std::string &path, int err) { return fail(path, openErrorText(path, systemErrorText(err))); }
    bool createFailure(const std::string &path, int err)
    {
        return fail(path, createErrorText(path, systemErrorText(err)));
    }

    bool leaveAlone(const std::string &path, LeftAloneReason reason, std::string detail = {},
                    const PageVerdict *v = nullptr)
    {
        std::string note = std::string(reasonText(reason));
        if (!detail.empty())
            note += ": " + detail;
        const bool nothingToDo = reason == LeftAloneReason::AlreadyUtf8;
        record(path, v, nothingToDo ? "none" : "leave alone", "left alone", std::move(note));
        m_summary.leftAlone.push_back({path, reason, std::move(detail)});
        return true;
    }

    bool handleFile(const std::string &path, const Root &rootInfo, std::string_view relative)
    {
        m_rule = ruleFor(relative);
        const std::string &root = rootInfo.resolved;
        // A symbolic link inside the tree is followed: its target is converted and the link itself stays
        // a link. One leading out of the tree is not ours to rewrite: it may be a system file or a binary
        // that merely has a page's name here.
        std::string target = path;
        struct stat linkSt;
        if (m_fs.linkStatus(path, linkSt) == 0 && S_ISLNK(linkSt.st_mode)) {
            if (int err = m_fs.resolve(path, target))
                return openFailure(path, err);
            if (root.empty() || !isInside(target, root))
                return leaveAlone(path, LeftAloneReason::LinkLeavesFolder);
            struct stat targetSt;
            if (m_fs.linkStatus(target, targetSt) != 0 || !S_ISREG(targetSt.st_mode))
                return leaveAlone(path, LeftAloneReason::LinkNotRegularFile);
        }

        Descriptor source(m_fs);
        if (int err = m_fs.openForReading(target, source.fd))
            return openFailure(path, err);
        struct stat st;
        std::size_t size = 0;
        if (const int err = readWhole(source.fd, st, size)) {
            if (err == kNotRegular)
                return fail(path, openErrorText(path, kNotRegularText));
            return openFailure(path, err);
        }
        // Only a file with one name can be met again under another (through symbolic links); hard-linked
        // names each keep the old content when one of them is replaced, so each is converted.
        if (st.st_nlink == 1 && !m_seen.insert({st.st_dev, st.st_ino}).second)
            return leaveAlone(path, LeftAloneReason::SameFileAsEarlier);

        const std::string_view bytes(m_in.data(), size);
        findPhpCharsetHeaders(bytes, path, m_summary.manualChanges);
        std::optional<PageVerdict> verdict;
        if (m_ahead)
            verdict = m_ahead->take(m_index, bytes);
        if (!verdict && (m_rule || m_auto || m_record))
            verdict = decide(m_rule, bytes);
        const PageVerdict *const v = verdict ? &*verdict : nullptr;
        // The verdict decides with --from auto and for a page whose charset a rule settles.
        const bool decided = m_auto || m_rule;
        const Utf8Kind kind = verdict ? KindOf(*verdict) : classifyUtf8(bytes);
        switch (kind) {
        case Utf8Kind::Utf8:
            if (m_fixLabels) {
                if (const std::optional<bool> goOn = fixLabels(path, target, rootInfo, st, source, bytes, v))
                    return *goOn;
            }
            return leaveAlone(path, LeftAloneReason::AlreadyUtf8, v ? v->note : declarationMismatch(bytes), v);
        case Utf8Kind::Mixed:
            // --from auto converts a legacy page whose few UTF-8 sequences are accidental byte pairs.
            if (decided && v->action == PageAction::Convert)
                break;
            return leaveAlone(path, LeftAloneReason::Mixed,
                              "first invalid byte at offset " + std::to_string(scanUtf8(bytes, 1).invalidOffsets.at(0)),
                              v);
        case Utf8Kind::Ascii:
        case Utf8Kind::NotUtf8:
            break;
        }
        LegacyCharset from = m_charset;
        std::optional<WebEncoding> fromAny;
        std::string note;
        if (decided) {
            if (v->action == PageAction::LeaveAlone)
                return leaveAlone(path, LeftAloneReason::CharsetUnclear, v->note, v);
            if (v->action == PageAction::None) {
                m_summary.unchanged.push_back(path);
                record(path, v, "none", "unchanged", v->note);
                return true;
            }
            if (v->convertFromAny)
                fromAny = v->convertFromAny;
            else
                from = *v->convertFrom;
            note = v->note;
            if (m_rule && note.empty())
                note = "charset given by --charset-for " + m_rule->pattern;
        } else if (m_record && kind == Utf8Kind::NotUtf8 && v->convertFrom && *v->convertFrom != m_charset &&
                   decodeLegacyText(*v->convertFrom, bytes) != decodeLegacyText(m_charset, bytes)) {
            // A check before converting with one charset warns of the pages that charset would garble.
            note = "is " + std::string(charsetName(*v->convertFrom)) +
                   (v->declaration ? " by its bytes and declaration" : " by its bytes");
        } else if (m_record && kind == Utf8Kind::NotUtf8 && v->action == PageAction::LeaveAlone) {
            note = "--from auto would leave it alone: " + v->note;
        }
        const std::string action =
            "convert from " + std::string(fromAny ? webEncodingName(*fromAny) : charsetName(from));
        // What a converted page includes on the server may need converting too. A dry run tells from the
        // page's own bytes whether it would be given <meta charset>; UTF-16 has to be decoded for that.
        if (kind != Utf8Kind::Ascii)
            noteIncludes(path, rootInfo, bytes);
        if (m_dryRun && decided && kind == Utf8Kind::NotUtf8) {
            const bool wide = fromAny && (*fromAny == WebEncoding::Utf16Le || *fromAny == WebEncoding::Utf16Be);
            const std::string wideText = wide ? decodeAny(*fromAny, bytes, 0).text : std::string();
            if (utf8MetaInsertion(wide ? std::string_view(wideText) : bytes, baseName(path)))
                addsMeta(path, note);
        }
        // Every byte above 0x7F decodes to two or three bytes, so such a page cannot come out unchanged:
        // a dry run need not convert it to know.
        if (m_dryRun && kind == Utf8Kind::NotUtf8) {
            m_summary.converted.push_back(path);
            record(path, v, action, "would convert", note);
            return true;
        }
        const char *out = nullptr;
        std::size_t outSize = 0;
        if (fromAny) {
            // Decided on a clean decoding of these very bytes: anything else now would be a fault.
            AnyDecoding decoded = decodeAny(*fromAny, bytes, 1);
            if (!decoded.clean())
                return leaveAlone(path, LeftAloneReason::CharsetUnclear,
                                  "does not decode as " + std::string(webEncodingName(*fromAny)), v);
            rewriteDeclarationsToUtf8(decoded.text, m_autoOut, PageScope::AnyEncoding);
            out = m_autoOut.data();
            outSize = m_autoOut.size();
        } else if (m_auto) {
            char *const decoded = m_out.reserve(convertedCapacity(size));
            rewriteDeclarationsToUtf8(std::string_view(decoded, decodeLegacyTextInto(from, bytes, decoded)), m_autoOut);
            out = m_autoOut.data();
            outSize = m_autoOut.size();
        } else {
            char *const buffer = m_out.reserve(convertedCapacity(size));
            outSize = convertLegacyTextInto(m_charset, bytes, buffer);
            out = buffer;
        }
        // A page converted from bytes above 0x7F and declaring nothing is told it is UTF-8 now (one whose
        // charset a rule settled as well, with a named charset too).
        if (decided && kind != Utf8Kind::Ascii) {
            if (const std::optional<MetaInsertion> m = utf8MetaInsertion(m_autoOut, baseName(path))) {
                m_autoOut.insert(m->at, m->text);
                out = m_autoOut.data();
                outSize = m_autoOut.size();
                addsMeta(path, note);
            }
        }
        // Plain ASCII without a declaration converts to itself: writing it again would only change its
        // modification time.
        if (outSize == size && std::memcmp(out, bytes.data(), size) == 0) {
            m_summary.unchanged.push_back(path);
            record(path, v, "none", "unchanged", note);
            return true;
        }
        if (m_dryRun) {
            m_summary.converted.push_back(path);
            record(path, v, action, "would convert", note);
            return true;
        }
        return replacePage(path, target, rootInfo, st, source, bytes, std::string_view(out, outSize), v, action,
                           "converted", note, false);
    }

    // A UTF-8 page whose declarations name a legacy charset gets them rewritten and is replaced as a
    // converted page is; nothing when there is nothing to rewrite, else whether the walk goes on.
    std::optional<bool> fixLabels(const std::string &path, const std::string &target, const Root &rootInfo,
                                  const struct stat &st, Descriptor &source, std::string_view bytes,
                                  const PageVerdict *v)
    {
        rewriteDeclarationsToUtf8(bytes, m_autoOut, m_auto ? PageScope::AnyEncoding : PageScope::Western);
        if (m_autoOut == bytes)
            return std::nullopt;
        const std::string note = v ? v->note : declarationMismatch(bytes);
        if (m_dryRun) {
            m_summary.labelsFixed.push_back(path);
            record(path, v, "fix label", "would fix label", note);
            return true;
        }
        return replacePage(path, target, rootInfo, st, source, bytes, m_autoOut, v, "fix label", "label fixed", note,
                           true);
    }

    void addsMeta(const std::string &path, std::string &note)
    {
        m_summary.declarationsAdded.push_back(path);
        note += (note.empty() ? "adds " : "; adds ") + std::string(kUtf8MetaText);
    }

    void noteIncludes(const std::string &path, const Root &rootInfo, std::string_view bytes)
    {
        for (IncludeDirective &d : findIncludeDirectives(bytes))
            m_includes.push_back({path, rootInfo.given, std::move(d)});
    }

    // Puts `text` in place of the page, whose bytes were `bytes`: its copy and manifest line first when
    // backing up, then a temporary file renamed over it with its batch. `labelOnly`: only its
    // declarations changed.
    bool replacePage(const std::string &path, const std::string &target, const Root &rootInfo, const struct stat &st,
                     Descriptor &source, std::string_view bytes, std::string_view text, const PageVerdict *v,
                     const std::string &action, const std::string &outcome, const std::string &note, bool labelOnly)
    {
        const char *const out = text.data();
        const std::size_t outSize = text.size();
        const std::size_t size = bytes.size();
        if (!rootInfo.backup.empty()) {
            if (std::string why = openManifest(); !why.empty()) {
                // Nothing is replaced without its copy: the whole run stops here, before any page.
                m_summary.directoryErrors.push_back({m_backup.directory, std::move(why)});
                return false;
            }
        }
        record(path, v, action, outcome, note);

        PendingFile p;
        p.path = path;
        p.target = target;
        p.labelOnly = labelOnly;
        if (!rootInfo.backup.empty()) {
            // The original is copied first; it reaches the disk with the batch, before the rename.
            p.backup = joinPath(rootInfo.backup, relativePath(path, target, rootInfo));
            if (int err = m_fs.createBackup(p.backup, st, p.backupFd)) {
                // A copy of these very bytes is what a run stopped before this page's rename left: it
                // serves. Any other copy is an earlier original, never overwritten.
                std::string existing;
                if (err != EEXIST || readAll(m_fs, p.backup, existing) != 0 || existing != bytes)
                    return fail(path, createErrorText(p.backup, systemErrorText(err)));
                p.backupFd = -1;
            } else if (int err = m_fs.write(p.backupFd, bytes.data(), size)) {
                m_fs.close(p.backupFd);
                m_fs.remove(p.backup);
                return fail(path, createErrorText(p.backup, systemErrorText(err)));
            }
            // Recorded before the page is replaced and flushed with its batch: a page replaced is always
            // in the manifest, even when the run is killed. A line whose page then failed is harmless: the
            // restore finds the original there already.
            const std::string absolute = target.starts_with('/') ? target : absolutePath(target);
            const std::string line = sha256Hex(std::string_view(out, outSize)) + '\t' + escapedName(absolute) + '\t' +
                                     escapedName(p.backup) + '\n';
            if (int err = appendToManifest(line)) {
                if (p.backupFd >= 0) {
                    m_fs.close(p.backupFd);
                    m_fs.remove(p.backup);
                }
                return fail(path, createErrorText(m_backup.manifest, systemErrorText(err)));
            }
        }
        const auto dropBackup = [&] {
            if (p.backupFd >= 0) {
                m_fs.close(p.backupFd);
                m_fs.remove(p.backup);
            }
        };
        if (int err = m_fs.createTemporary(dirName(target), baseName(target), st, p.fd, p.temp)) {
            dropBackup();
            return createFailure(path, err);
        }
        // The permission bits come after the bytes, which would clear set-id bits (see applyPermissions).
        int err = m_fs.write(p.fd, out, outSize);
        if (!err)
            err = m_fs.applyPermissions(p.fd, st);
        if (err) {
            m_fs.close(p.fd);
            m_fs.remove(p.temp);
            dropBackup();
            return createFailure(path, err);
        }
        p.source = source.release();
        return m_commit.add(std::move(p), outSize);
    }

    // Reads the whole file into m_in. Returns EISDIR for a directory and kNotRegular for anything else
    // that is not a regular file (a FIFO or a device is never read: it might never end).
    int readWhole(int fd, struct stat &st, std::size_t &size)
    {
        if (int err = m_fs.status(fd, st))
            return err;
        if (S_ISDIR(st.st_mode))
            return EISDIR;
        if (!S_ISREG(st.st_mode))
            return kNotRegular;
        // One byte more than the size tells at once whether the file grew meanwhile.
        std::size_t capacity = std::size_t(st.st_size) + 1;
        m_in.reserve(capacity);
        size = 0;
        for (;;) {
            if (size == m_in.capacity()) {
                Buffer bigger;
                bigger.reserve(m_in.capacity() * 2);
                std::memcpy(bigger.data(), m_in.data(), size);
                std::swap(bigger, m_in);
            }
            std::size_t got = 0;
            if (int err = m_fs.read(fd, m_in.data() + size, m_in.capacity() - size, got))
                return err;
            if (got == 0)
                return 0;
            size += got;
        }
    }

    FileSystem &m_fs;
    const LegacyCharset m_charset;
    const bool m_dryRun;
    const bool m_auto;
    const bool m_fixLabels;
    const bool m_record;
    const std::vector<ConversionRequest::CharsetRule> m_rules;
    const ConversionRequest::CharsetRule *m_rule = nullptr;  // the page's, while it is handled
    DecisionsAhead *m_ahead = nullptr;
    std::size_t m_index = 0;
    const FailurePolicy m_policy;
    ConversionSummary &m_summary;

    Buffer m_in;
    Buffer m_out;
    std::string m_autoOut;
    // A server-side include of a converted page, reported once the run knows its pages.
    struct PageInclude {
        std::string path;
        std::string documentRoot;  // where an absolute virtual path starts: the directory argument
        IncludeDirective directive;
    };
    std::vector<PageInclude> m_includes;
    // Closed after m_commit, whose last flush may still hold it.
    struct OwnedFd {
        ~OwnedFd()
        {
            if (fd >= 0)
                ::close(fd);
        }
        int fd = -1;
    } m_manifest;
    BackupPlan m_backup;
    std::string m_backupError;
    std::set<std::string> m_manifestLines;
    std::set<std::pair<dev_t, ino_t>> m_seen;
    BatchCommitter m_commit;
};

// Renames happen a batch behind the walk, so the lists are put back in walk order for the reader.
void sortInWalkOrder(ConversionSummary &summary, const std::vector<Candidate> &files)
{
    std::unordered_map<std::string_view, std::size_t> position;
    for (std::size_t i = 0; i < files.size(); ++i)
        position.emplace(files[i].path, i);
    const auto at = [&position](const std::string &path) {
        const auto it = position.find(path);
        return it == position.end() ? position.size() : it->second;
    };
    std::stable_sort(summary.converted.begin(), summary.converted.end(),
                     [&at](const std::string &a, const std::string &b) { return at(a) < at(b); });
    std::stable_sort(summary.labelsFixed.begin(), summary.labelsFixed.end(),
                     [&at](const std::string &a, const std::string &b) { return at(a) < at(b); });
    std::stable_sort(summary.failed.begin(), summary.failed.end(),
                     [&at](const FailedFile &a, const FailedFile &b) { return at(a.path) < at(b.path); });
}

// The directory with symbolic links resolved, against which links are judged; empty when it cannot be
// resolved (its listing fails then as well).
std::string resolvedRoot(FileSystem &fs, const std::string &dir)
{
    std::string real;
    return fs.resolve(dir, real) == 0 ? real : std::string();
}

// Failures found after a page was recorded (at its flush or rename), and pages that could not be read,
// show in the records too.
void markFailedPages(ConversionSummary &summary, const std::vector<Candidate> &files)
{
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < summary.pages.size(); ++i)
        index.emplace(summary.pages[i].path, i);
    for (const FailedFile &f : summary.failed) {
        const auto it = index.find(f.path);
        if (it != index.end()) {
            summary.pages[it->second].outcome = "failed";
            summary.pages[it->second].note = f.message;
        } else {
            summary.pages.push_back({f.path, {}, {}, {}, "failed", f.message});
        }
    }
    std::unordered_map<std::string_view, std::size_t> position;
    for (std::size_t i = 0; i < files.size(); ++i)
        position.emplace(files[i].path, i);
    std::stable_sort(summary.pages.begin(), summary.pages.end(), [&position](const PageRecord &a, const PageRecord &b) {
        const auto pa = position.find(a.path), pb = position.find(b.path);
        return (pa == position.end() ? position.size() : pa->second) <
               (pb == position.end() ? position.size() : pb->second);
    });
}

// What is left for the user to change shows in the notes of the page it is in; an .htaccess file gets a
// record of its own.
void recordManualChanges(ConversionSummary &summary)
{
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < summary.pages.size(); ++i)
        index.emplace(summary.pages[i].path, i);
    for (const ManualChange &c : summary.manualChanges) {
        const std::string text = "line " + std::to_string(c.line) + ": " + c.found + ": " + c.change;
        auto it = index.find(c.path);
        if (it == index.end()) {
            it = index.emplace(c.path, summary.pages.size()).first;
            summary.pages.push_back({c.path, "server configuration", {}, "none", "left for you", {}});
        }
        std::string &note = summary.pages[it->second].note;
        note += (note.empty() ? "" : "; ") + text;
    }
}

constexpr int kChangedKind = -2;  // never an errno value: the page is now a link or another kind of file

int replaceAtomically(FileSystem &fs, const std::string &path, const std::string &bytes)
{
    struct stat st;
    if (int err = fs.linkStatus(path, st))
        return err;
    // A link put where the page was is not followed, nor replaced by a file: the page has changed.
    if (!S_ISREG(st.st_mode))
        return kChangedKind;
    int fd = -1;
    std::string temp;
    if (int err = fs.createTemporary(dirName(path), baseName(path), st, fd, temp))
        return err;
    std::vector<int> errors;
    int err = fs.write(fd, bytes.data(), bytes.size());
    if (!err)
        err = fs.applyPermissions(fd, st);
    if (!err) {
        const int fds[] = {fd};
        err = fs.flush(fds, errors);
    }
    fs.close(fd);
    // Still the file looked at: the rename replaces whatever name is there without following it, so a
    // link or file put there meanwhile is refused rather than replaced.
    struct stat now;
    if (!err &&
        (fs.linkStatus(path, now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != st.st_dev || now.st_ino != st.st_ino))
        err = kChangedKind;
    if (!err)
        err = fs.rename(temp, path);
    if (err)
        fs.remove(temp);
    return err;
}

std::string changedText(const std::string &page)
{
    return "\"" + page + "\" changed since the conversion: left as it is";
}

// One line of a manifest.
struct ManifestEntry {
    std::string hash;
    std::string page;
    std::string copy;
};

// Restores one page, or says in `summary` why not.
void restoreEntry(FileSystem &fs, const ManifestEntry &e, const std::vector<std::string> &trees,
                  const std::string &folder, RestoreSummary &summary, std::vector<std::string> &renamedIn)
{
    const std::string &target = e.page;
    // Every component resolved: the page's real place must lie in a tree the run converted and the
    // copy's in the manifest's own directory, whatever links the names go through.
    const std::string base = baseName(target);
    std::string parent;
    if (base.empty() || base == "." || base == "..") {
        summary.refused.push_back({target, "\"" + target + "\" is not a page: left as it is"});
        return;
    }
    if (int err = fs.resolve(dirName(target), parent)) {
        summary.refused.push_back({target, openErrorText(target, systemErrorText(err))});
        return;
    }
    const std::string page = joinPath(parent, base);
    if (std::none_of(trees.begin(), trees.end(), [&page](const std::string &t) { return isInside(page, t); })) {
        summary.refused.push_back(
            {target, "\"" + target + "\" lies outside the folders the conversion changed: left as it is"});
        return;
    }
    struct stat st;
    if (int err = fs.linkStatus(page, st)) {
        summary.refused.push_back({target, openErrorText(target, systemErrorText(err))});
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        summary.refused.push_back({target, changedText(target)});
        return;
    }
    const std::string copyBase = baseName(e.copy);
    std::string copyParent;
    int copyErr = fs.resolve(dirName(e.copy), copyParent);
    const std::string copy = joinPath(copyParent, copyBase);
    if (!copyErr && (copyBase.empty() || copyBase == "." || copyBase == ".." || !isInside(copy, folder))) {
        summary.refused.push_back({target, "\"" + target + "\": its copy \"" + e.copy +
                                               "\" lies outside the backup directory: left as it is"});
        return;
    }
    if (!copyErr)
        copyErr = fs.linkStatus(copy, st);
    if (copyErr == ENOENT) {
        // A page that failed after its line was written kept its bytes and lost its copy: when it does
        // not hold the converted bytes, that line replaced nothing and there is nothing to put back.
        std::string current;
        if (readAll(fs, page, current) == 0 && sha256Hex(current) != e.hash)
            return;
    }
    if (copyErr) {
        summary.failed.push_back({target, openErrorText(e.copy, systemErrorText(copyErr))});
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        summary.refused.push_back(
            {target, "\"" + target + "\": its copy \"" + e.copy + "\" is not a file: left as it is"});
        return;
    }
    if (const std::string_view why = notPrivateReason(st); !why.empty()) {
        summary.refused.push_back({target, useErrorText("copy", e.copy, why)});
        return;
    }
    std::string current, original;
    if (int err = readAll(fs, page, current)) {
        summary.refused.push_back({target, openErrorText(target, systemErrorText(err))});
        return;
    }
    if (int err = readAll(fs, copy, original)) {
        summary.failed.push_back({target, openErrorText(e.copy, systemErrorText(err))});
        return;
    }
    if (current == original) {
        summary.restored.push_back(target);  // restored before
        return;
    }
    if (sha256Hex(current) != e.hash) {
        summary.refused.push_back({target, changedText(target)});
        return;
    }
    if (int err = replaceAtomically(fs, page, original)) {
        if (err == kChangedKind)
            summary.refused.push_back({target, changedText(target)});
        else
            summary.failed.push_back({target, createErrorText(target, systemErrorText(err))});
        return;
    }
    summary.restored.push_back(target);
    renamedIn.push_back(parent);
}

}  // namespace

Converter::Converter() : Converter(FileSystem::system()) {}

Converter::Converter(FileSystem &fs, ConverterLimits limits) : m_fs(fs), m_limits(limits) {}

ConversionSummary Converter::convertDirectories(const ConversionRequest &request, const ProgressCallback &progress)
{
    ConversionSummary summary;
    summary.dryRun = request.dryRun;
    std::vector<Candidate> files;
    std::vector<Root> roots;
    // The manifest names the copies absolutely, so that a restore works from any directory.
    std::string backupDir = request.backupDirectory;
    if (!backupDir.empty() && backupDir.front() != '/') {
        std::error_code ec;
        backupDir = std::filesystem::absolute(backupDir, ec).lexically_normal().string();
    }
    for (const std::string &dir : request.directories) {
        if (dir.empty()) {
            // Never read as "the current directory": that would convert the program's own files.
            ++summary.emptyDirectoryArguments;
            continue;
        }
        Root root{dir, resolvedRoot(m_fs, dir), {}};
        if (!request.backupDirectory.empty() && !request.dryRun) {
            // One tree mirrors at the top of the backup directory; several each under their own name.
            root.backup = request.directories.size() == 1
                              ? backupDir
                              : joinPath(backupDir, baseName(root.resolved.empty() ? dir : root.resolved));
        }
        roots.push_back(std::move(root));
        listCandidates(m_fs, dir, roots.size() - 1, request, !request.dryRun, summary, files);
    }
    summary.found = files.size();

    Walk walk(m_fs, m_limits, request, summary);
    if (!request.backupDirectory.empty() && !request.dryRun) {
        BackupPlan plan{backupDir, joinPath(backupDir, std::string(kManifestName)), {}};
        for (const Root &root : roots)
            if (!root.resolved.empty())
                plan.trees.push_back(root.resolved);
        walk.backUpInto(std::move(plan));
    }
    // Weighing a page's charset costs more than converting it: with a core to spare, the pages are weighed
    // on a second thread ahead of the walk.
    std::optional<DecisionsAhead> ahead;
    if (walk.weighsPages() && files.size() > 1 && DecisionsAhead::worthwhile()) {
        std::vector<std::string> paths;
        paths.reserve(files.size());
        for (const Candidate &c : files)
            paths.push_back(c.path);
        ahead.emplace(std::move(paths), [&walk, &files](std::size_t index, std::string_view bytes) {
            return walk.decide(walk.ruleFor(files[index].relative()), bytes);
        });
        walk.decideAheadWith(&*ahead);
    }
    bool goOn = true;
    for (std::size_t i = 0; i < files.size() && goOn; ++i) {
        if (progress && !progress({i, files.size(), files[i].path})) {
            summary.cancelled = true;
            break;
        }
        walk.nextPageIs(i);
        goOn = walk.handle(files[i].path, roots[files[i].root], files[i].relative());
    }
    ahead.reset();  // stops the second thread before the walk it reads from goes
    walk.decideAheadWith(nullptr);
    // What is pending was finished before the stop, the cancel or the end: it is kept.
    if (!walk.commit())
        goOn = false;
    walk.finish();
    summary.stopped = !goOn;
    sortInWalkOrder(summary, files);
    if (request.recordPages)
        markFailedPages(summary, files);
    walk.reportIncludes(files);
    // The server's own settings in the directories walked: read, never written.
    for (const std::string &file : std::set<std::string>(summary.serverConfigs.begin(), summary.serverConfigs.end())) {
        std::string text;
        if (readSmallFile(m_fs, file, text))
            findServerCharsets(text, file, summary.manualChanges);
    }
    if (request.recordPages)
        recordManualChanges(summary);
    return summary;
}

FileOutcome Converter::convertFile(LegacyCharset charset, const std::string &path)
{
    ConversionSummary summary;
    ConversionRequest request;
    request.charset = charset;
    Walk walk(m_fs, m_limits, request, summary);
    walk.handle(path, Root{dirName(path), resolvedRoot(m_fs, dirName(path)), {}});
    walk.commit();
    walk.finish();
    if (!summary.failed.empty())
        throw FileError(path, summary.failed.front().message);
    if (!summary.converted.empty())
        return FileOutcome::Converted;
    return summary.unchanged.empty() ? FileOutcome::LeftAlone : FileOutcome::Unchanged;
}

RestoreSummary restoreFromManifest(const std::string &manifestPath)
{
    return restoreFromManifest(manifestPath, FileSystem::system());
}

RestoreSummary restoreFromManifest(const std::string &manifestPath, FileSystem &fs)
{
    RestoreSummary summary;
    // The manifest and its directory must be the user's own, and no one else may write in them: anyone
    // else's line would be carried out with the user's rights.
    std::string manifest;
    if (int err = fs.resolve(manifestPath, manifest)) {
        summary.error = openErrorText(manifestPath, systemErrorText(err));
        return summary;
    }
    const std::string folder = dirName(manifest);
    struct stat st;
    if (int err = fs.linkStatus(folder, st)) {
        summary.error = openErrorText(manifestPath, systemErrorText(err));
        return summary;
    }
    if (const std::string_view why = notPrivateReason(st); !why.empty()) {
        summary.error = useErrorText("backup directory", folder, why);
        return summary;
    }
    std::string text;
    if (int err = readAll(fs, manifest, text, &st)) {
        summary.error = openErrorText(manifestPath, systemErrorText(err));
        return summary;
    }
    if (const std::string_view why = notPrivateReason(st); !why.empty()) {
        summary.error = useErrorText("manifest", manifestPath, why);
        return summary;
    }
    // Read whole before anything is written: a malformed manifest restores nothing.
    std::vector<std::string> trees;
    std::vector<ManifestEntry> entries;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        const std::string_view line(text.data() + lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.starts_with(kTreeTag)) {
            std::string tree = unescapedName(line.substr(kTreeTag.size()));
            if (tree.starts_with('/'))
                trees.push_back(std::move(tree));
            continue;
        }
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos) {
            summary.error = "Unable to read manifest \"" + manifestPath + "\": a line is not hash, page and copy";
            return summary;
        }
        entries.push_back({std::string(line.substr(0, tab1)), unescapedName(line.substr(tab1 + 1, tab2 - tab1 - 1)),
                           unescapedName(line.substr(tab2 + 1))});
    }
    if (trees.empty() && !entries.empty()) {
        summary.error = "Unable to read manifest \"" + manifestPath +
                        "\": it does not name the folders converted (an older version wrote it); the originals "
                        "are the copies beside it";
        return summary;
    }

    std::vector<std::string> renamedIn;
    for (const ManifestEntry &e : entries)
        restoreEntry(fs, e, trees, folder, summary, renamedIn);
    if (!renamedIn.empty())
        fs.flushDirectories(renamedIn);
    // What an interrupted conversion (or restore) left in those trees goes as well.
    for (const std::string &tree : std::set<std::string>(trees.begin(), trees.end()))
        summary.leftoversRemoved += removeLeftoversBelow(fs, tree);
    return summary;
}

std::string countsLine(const ConversionSummary &summary)
{
    std::string line = plural(summary.converted.size(), "file converted", "files converted") + ", " +
                       std::to_string(summary.leftAloneCount(LeftAloneReason::AlreadyUtf8)) +
                       " left alone (already UTF-8)";
    if (const std::size_t n = summary.unchanged.size())
        line += ", " + std::to_string(n) + " unchanged";
    if (const std::size_t n = summary.leftAloneCount(LeftAloneReason::Mixed))
        line += ", " + plural(n, "mixed page left alone", "mixed pages left alone");
    if (const std::size_t n = summary.leftAloneCount(LeftAloneReason::LinkLeavesFolder) +
                              summary.leftAloneCount(LeftAloneReason::LinkNotRegularFile))
        line += ", " + plural(n, "link left alone", "links left alone");
    if (const std::size_t same = summary.leftAloneCount(LeftAloneReason::SameFileAsEarlier))
        line += ", " + plural(same, "skipped as another name of a converted file",
                              "skipped as other names of converted files");
    return line + ".";
}

}  // namespace qf::charsets
