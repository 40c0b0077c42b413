#include "charsets/core/Conversion.h"

#include "charsets/core/BatchCommit.h"
#include "charsets/core/ConversionListing.h"
#include "charsets/core/Declaration.h"
#include "charsets/core/FileError.h"
#include "charsets/core/FileSystem.h"
#include "charsets/core/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <unordered_map>
#include <utility>

namespace qf::charsets {

std::string_view ReasonText(LeftAloneReason reason)
{
    switch (reason) {
    case LeftAloneReason::AlreadyUtf8: return "already UTF-8";
    case LeftAloneReason::SameFileAsEarlier: return "same file as an earlier name";
    case LeftAloneReason::Mixed: return "mixed UTF-8 and legacy bytes";
    case LeftAloneReason::LinkLeavesFolder: return "link leaves the folder";
    case LeftAloneReason::LinkNotRegularFile: return "link does not lead to a regular file";
    }
    return {};
}

std::size_t ConversionSummary::leftAloneCount(LeftAloneReason reason) const
{
    return std::size_t(std::count_if(leftAlone.begin(), leftAlone.end(),
                                     [reason](const LeftAloneFile &f) { return f.reason == reason; }));
}

namespace {

std::string Plural(std::size_t n, std::string_view one, std::string_view many)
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
std::string DeclarationMismatch(std::string_view bytes)
{
    const std::optional<Declaration> d = FindDeclaration(bytes);
    if (!d || !LegacyCharsetOfLabel(d->label))
        return {};
    return "declares " + d->label + ", is UTF-8";
}

// One walk over a list of files, sharing the buffers and the pending batch between them.
class Walk {
public:
    Walk(FileSystem &fs, const ConverterLimits &limits, LegacyCharset charset, bool dryRun, FailurePolicy policy,
         ConversionSummary &summary)
        : m_fs(fs), m_charset(charset), m_dryRun(dryRun), m_policy(policy), m_summary(summary),
          m_commit(fs, limits, policy, summary)
    {
    }

    // Handles one file found under `root` (the directory argument, symbolic links resolved; empty when
    // it could not be resolved, and then no link counts as inside); false when the walk has to stop.
    bool handle(const std::string &path, const std::string &root)
    {
        try {
            return handleFile(path, root);
        } catch (const std::bad_alloc &) {
            return fail(path, OpenErrorText(path, SystemErrorText(ENOMEM)));
        }
    }

    bool commit() { return m_commit.commit(); }
    void finish() { m_commit.finish(); }

private:
    bool fail(const std::string &path, std::string message)
    {
        // When a failure stops the walk, it must be the first one in walk order: a file of the batch
        // still in flight may fail at its rename, and then the walk stops there instead.
        if (m_policy == FailurePolicy::StopAtFirstFailure && !m_commit.settle())
            return false;
        m_summary.failed.push_back({path, std::move(message)});
        return m_policy == FailurePolicy::ContinueAfterFailure;
    }

    bool openFailure(const std::string &path, int err) { return fail(path, OpenErrorText(path, SystemErrorText(err))); }
    bool createFailure(const std::string &path, int err) { return fail(path, CreateErrorText(path, SystemErrorText(err))); }

    bool leaveAlone(const std::string &path, LeftAloneReason reason, std::string detail = {})
    {
        m_summary.leftAlone.push_back({path, reason, std::move(detail)});
        return true;
    }

    bool handleFile(const std::string &path, const std::string &root)
    {
        // A symbolic link inside the tree is followed: its target is converted and the link itself stays
        // a link. One leading out of the tree is not ours to rewrite: it may be a system file or a binary
        // that merely has a page's name here.
        std::string target = path;
        struct stat linkSt;
        if (m_fs.linkStatus(path, linkSt) == 0 && S_ISLNK(linkSt.st_mode)) {
            if (int err = m_fs.resolve(path, target))
                return openFailure(path, err);
            if (root.empty() || !IsInside(target, root))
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
                return fail(path, OpenErrorText(path, kNotRegularText));
            return openFailure(path, err);
        }
        // Only a file with one name can be met again under another (through symbolic links); hard-linked
        // names each keep the old content when one of them is replaced, so each is converted.
        if (st.st_nlink == 1 && !m_seen.insert({st.st_dev, st.st_ino}).second)
            return leaveAlone(path, LeftAloneReason::SameFileAsEarlier);

        const std::string_view bytes(m_in.data(), size);
        switch (ClassifyUtf8(bytes)) {
        case Utf8Kind::Utf8:
            return leaveAlone(path, LeftAloneReason::AlreadyUtf8, DeclarationMismatch(bytes));
        case Utf8Kind::Mixed:
            return leaveAlone(path, LeftAloneReason::Mixed,
                              "first invalid byte at offset " + std::to_string(ScanUtf8(bytes, 1).invalidOffsets.at(0)));
        case Utf8Kind::Ascii:
        case Utf8Kind::NotUtf8: break;
        }
        char *const out = m_out.reserve(ConvertedCapacity(size));
        const std::size_t outSize = ConvertLegacyTextInto(m_charset, bytes, out);
        // Plain ASCII without a declaration converts to itself: writing it again would only change its
        // modification time.
        if (outSize == size && std::memcmp(out, bytes.data(), size) == 0) {
            m_summary.unchanged.push_back(path);
            return true;
        }
        if (m_dryRun) {
            m_summary.converted.push_back(path);
            return true;
        }

        PendingFile p{path, target, {}, -1, -1};
        if (int err = m_fs.createTemporary(DirName(target), BaseName(target), st, p.fd, p.temp))
            return createFailure(path, err);
        if (int err = m_fs.write(p.fd, out, outSize)) {
            m_fs.close(p.fd);
            m_fs.remove(p.temp);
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
    const FailurePolicy m_policy;
    ConversionSummary &m_summary;

    Buffer m_in;
    Buffer m_out;
    std::set<std::pair<dev_t, ino_t>> m_seen;
    BatchCommitter m_commit;
};

// Renames happen a batch behind the walk, so the lists are put back in walk order for the reader.
void SortInWalkOrder(ConversionSummary &summary, const std::vector<Candidate> &files)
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
    std::stable_sort(summary.failed.begin(), summary.failed.end(),
                     [&at](const FailedFile &a, const FailedFile &b) { return at(a.path) < at(b.path); });
}

// The directory with symbolic links resolved, against which links are judged; empty when it cannot be
// resolved (its listing fails then as well).
std::string ResolvedRoot(FileSystem &fs, const std::string &dir)
{
    std::string real;
    return fs.resolve(dir, real) == 0 ? real : std::string();
}

}  // namespace

Converter::Converter() : Converter(FileSystem::system()) {}

Converter::Converter(FileSystem &fs, ConverterLimits limits) : m_fs(fs), m_limits(limits) {}

ConversionSummary Converter::convertDirectories(const ConversionRequest &request, const ProgressCallback &progress)
{
    ConversionSummary summary;
    summary.dryRun = request.dryRun;
    std::vector<Candidate> files;
    std::vector<std::string> roots;
    for (const std::string &dir : request.directories) {
        if (dir.empty()) {
            // Never read as "the current directory": that would convert the program's own files.
            ++summary.emptyDirectoryArguments;
            continue;
        }
        roots.push_back(ResolvedRoot(m_fs, dir));
        ListCandidates(m_fs, dir, roots.size() - 1, request.recursive, !request.dryRun, summary, files);
    }
    summary.found = files.size();

    Walk walk(m_fs, m_limits, request.charset, request.dryRun, request.policy, summary);
    bool goOn = true;
    for (std::size_t i = 0; i < files.size() && goOn; ++i) {
        if (progress && !progress({i, files.size(), files[i].path})) {
            summary.cancelled = true;
            break;
        }
        goOn = walk.handle(files[i].path, roots[files[i].root]);
    }
    // What is pending was finished before the stop, the cancel or the end: it is kept.
    if (!walk.commit())
        goOn = false;
    walk.finish();
    summary.stopped = !goOn;
    SortInWalkOrder(summary, files);
    return summary;
}

FileOutcome Converter::convertFile(LegacyCharset charset, const std::string &path)
{
    ConversionSummary summary;
    Walk walk(m_fs, m_limits, charset, false, FailurePolicy::StopAtFirstFailure, summary);
    walk.handle(path, ResolvedRoot(m_fs, DirName(path)));
    walk.commit();
    walk.finish();
    if (!summary.failed.empty())
        throw FileError(path, summary.failed.front().message);
    if (!summary.converted.empty())
        return FileOutcome::Converted;
    return summary.unchanged.empty() ? FileOutcome::LeftAlone : FileOutcome::Unchanged;
}

std::string CountsLine(const ConversionSummary &summary)
{
    std::string line = Plural(summary.converted.size(), "file converted", "files converted") + ", "
        + std::to_string(summary.leftAloneCount(LeftAloneReason::AlreadyUtf8)) + " left alone (already UTF-8)";
    if (const std::size_t n = summary.unchanged.size())
        line += ", " + std::to_string(n) + " unchanged";
    if (const std::size_t n = summary.leftAloneCount(LeftAloneReason::Mixed))
        line += ", " + Plural(n, "mixed page left alone", "mixed pages left alone");
    if (const std::size_t n = summary.leftAloneCount(LeftAloneReason::LinkLeavesFolder)
            + summary.leftAloneCount(LeftAloneReason::LinkNotRegularFile))
        line += ", " + Plural(n, "link left alone", "links left alone");
    if (const std::size_t same = summary.leftAloneCount(LeftAloneReason::SameFileAsEarlier))
        line += ", " + Plural(same, "skipped as another name of a converted file", "skipped as other names of converted files");
    return line + ".";
}

}  // namespace qf::charsets
