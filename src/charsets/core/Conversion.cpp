#include "charsets/core/Conversion.h"

#include "charsets/core/FileError.h"
#include "charsets/core/FileSystem.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>

namespace qf::charsets {

std::string_view ReasonText(LeftAloneReason reason)
{
    switch (reason) {
    case LeftAloneReason::AlreadyUtf8: return "already UTF-8";
    case LeftAloneReason::SameFileAsEarlier: return "same file as an earlier name";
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

// "*.html" ignoring ASCII case, as the editor's other extension rules do.
bool IsHtmlName(std::string_view name)
{
    constexpr std::string_view ext = ".html";
    if (name.size() < ext.size())
        return false;
    const std::string_view tail = name.substr(name.size() - ext.size());
    for (std::size_t i = 0; i < ext.size(); ++i) {
        const char c = tail[i];
        const char lower = (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
        if (lower != ext[i])
            return false;
    }
    return true;
}

std::string Join(const std::string &dir, const std::string &name)
{
    if (!dir.empty() && dir.back() == '/')
        return dir + name;
    return dir + '/' + name;
}

std::string DirName(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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

// Each file of a batch holds two descriptors until it is renamed, two batches are in flight at once (one
// flushed, one filled), and replaced files wait open for a helper thread to close them (DeferredCloser).
// All of that is sized to fit the process's limit on open files.
struct DescriptorBudget {
    std::size_t batchFiles;
    std::size_t closerQueue;
};

DescriptorBudget BudgetFor(std::size_t wantedBatchFiles)
{
    constexpr std::size_t kSpare = 64;
    constexpr std::size_t kQueue = 256;
    std::size_t limit = 1u << 20;
    rlimit rl{};
    if (::getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
        limit = std::size_t(rl.rlim_cur);
    const std::size_t room = limit > kSpare ? limit - kSpare : 4;
    const std::size_t queue = std::clamp<std::size_t>(room / 4, 1, kQueue);
    const std::size_t batch = std::clamp<std::size_t>((room > queue ? room - queue : 4) / 4, 1, std::max<std::size_t>(wantedBatchFiles, 1));
    return {batch, queue};
}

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

// The replaced content of a file is freed when its last descriptor closes, and on some file systems
// (online discard, no journal) that waits for the disk: about 0.2 ms per file, more than converting it.
// Each replaced file therefore stays open through its rename, and a few helper threads close them while
// the walk goes on; the disk serves their waits side by side.
class DeferredCloser {
public:
    DeferredCloser(FileSystem &fs, std::size_t maxQueued) : m_fs(fs), m_maxQueued(maxQueued) {}
    ~DeferredCloser()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }
    DeferredCloser(const DeferredCloser &) = delete;
    DeferredCloser &operator=(const DeferredCloser &) = delete;

    void close(int fd)
    {
        std::unique_lock lock(m_mutex);
        if (m_threads.empty())
            start();
        // Bounded, so that descriptors waiting here never approach the process's limit.
        m_roomFree.wait(lock, [this] { return m_queue.size() < m_maxQueued; });
        m_queue.push_back(fd);
        ++m_busy;
        lock.unlock();
        m_wake.notify_one();
    }

    // Returns once every descriptor handed over is closed.
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_busy == 0; });
    }

private:
    static constexpr std::size_t kThreads = 8;

    void start()
    {
        for (std::size_t i = 0; i < kThreads; ++i)
            m_threads.emplace_back([this] { run(); });
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return;  // stopping, and nothing left to close
            const int fd = m_queue.front();
            m_queue.pop_front();
            m_roomFree.notify_one();
            lock.unlock();
            m_fs.close(fd);
            lock.lock();
            if (--m_busy == 0)
                m_idle.notify_all();
        }
    }

    FileSystem &m_fs;
    const std::size_t m_maxQueued;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_roomFree, m_idle;
    std::deque<int> m_queue;
    std::size_t m_busy = 0;  // queued or being closed
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

// One walk over a list of files, sharing the buffers and the pending batch between them.
class Walk {
public:
    Walk(FileSystem &fs, const ConverterLimits &limits, LegacyCharset charset, bool dryRun, FailurePolicy policy,
         ConversionSummary &summary)
        : m_fs(fs), m_budget(BudgetFor(limits.batchFiles)), m_batchBytesLimit(limits.batchBytes), m_charset(charset),
          m_dryRun(dryRun), m_policy(policy), m_summary(summary), m_closer(fs, m_budget.closerQueue)
    {
    }

    Walk(const Walk &) = delete;
    Walk &operator=(const Walk &) = delete;

    ~Walk() { abandon(); }  // m_closer, destroyed next, waits for its last descriptors

    // Handles one file; false when the walk has to stop.
    bool handle(const std::string &path)
    {
        try {
            return handleFile(path);
        } catch (const std::bad_alloc &) {
            return fail(path, OpenErrorText(path, SystemErrorText(ENOMEM)));
        }
    }

    // Flushes what is pending and renames it into place; false when a failure stops the walk.
    bool commit()
    {
        if (!settle())
            return false;
        startFlush();
        return settle();
    }

    // Makes the renames durable, so that a finished run survives a crash right after it.
    void finish()
    {
        const std::vector<std::string> dirs(m_renamedIn.begin(), m_renamedIn.end());
        if (!dirs.empty())
            m_fs.flushDirectories(dirs);
        m_renamedIn.clear();
        m_closer.wait();
    }

private:
    struct Pending {
        std::string path;    // as listed, for messages
        std::string target;  // the file replaced: `path` with symbolic links resolved
        std::string temp;
        int fd = -1;      // the temporary file
        int source = -1;  // the file it replaces, open until the replaced content is let go
    };

    // Batches go through two stages: while one is flushed on a helper thread, the next one is read,
    // converted and written. Renames and all bookkeeping stay on the walking thread, in walk order.
    void startFlush()
    {
        if (m_batch.empty())
            return;
        m_flushing = std::move(m_batch);
        m_batch.clear();
        m_batchBytes = 0;
        std::vector<int> fds;
        fds.reserve(m_flushing.size());
        for (const Pending &p : m_flushing)
            fds.push_back(p.fd);
        m_flushResult = std::async(std::launch::async, [this, fds = std::move(fds)] {
            std::vector<int> errors;
            m_fs.flush(fds, errors);
            errors.resize(fds.size(), 0);
            return errors;
        });
    }

    // Waits for the batch being flushed and renames it into place; false when a failure stops the walk,
    // in which case the batch being filled is dropped as well.
    bool settle()
    {
        if (!m_flushResult.valid())
            return true;
        const std::vector<int> errors = m_flushResult.get();
        bool goOn = true;
        for (std::size_t i = 0; i < m_flushing.size(); ++i) {
            Pending &p = m_flushing[i];
            int err = errors[i];
            if (goOn && !err)
                err = m_fs.rename(p.temp, p.target);
            if (!goOn || err) {
                // Files after a failure that stops the walk stay as they were, like the failing one.
                discard(p);
                if (goOn) {
                    m_summary.failed.push_back({p.path, CreateErrorText(p.path, SystemErrorText(err))});
                    goOn = m_policy == FailurePolicy::ContinueAfterFailure;
                }
                continue;
            }
            // The data is already on disk, so a late close error changes nothing.
            m_fs.close(p.fd);
            m_closer.close(p.source);
            m_summary.converted.push_back(std::move(p.path));
            m_renamedIn.insert(DirName(p.target));
        }
        m_flushing.clear();
        if (!goOn)
            abandon();
        return goOn;
    }

    void discard(const Pending &p)
    {
        m_fs.close(p.fd);
        m_fs.close(p.source);
        m_fs.remove(p.temp);
    }

    bool fail(const std::string &path, std::string message)
    {
        // When a failure stops the walk, it must be the first one in walk order: a file of the batch
        // still in flight may fail at its rename, and then the walk stops there instead.
        if (m_policy == FailurePolicy::StopAtFirstFailure && !settle())
            return false;
        m_summary.failed.push_back({path, std::move(message)});
        return m_policy == FailurePolicy::ContinueAfterFailure;
    }

    bool openFailure(const std::string &path, int err) { return fail(path, OpenErrorText(path, SystemErrorText(err))); }
    bool createFailure(const std::string &path, int err) { return fail(path, CreateErrorText(path, SystemErrorText(err))); }

    bool handleFile(const std::string &path)
    {
        // A symbolic link is followed: its target is converted and the link itself stays a link.
        std::string target = path;
        struct stat linkSt;
        if (m_fs.linkStatus(path, linkSt) == 0 && S_ISLNK(linkSt.st_mode)) {
            if (int err = m_fs.resolve(path, target))
                return openFailure(path, err);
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
        if (st.st_nlink == 1 && !m_seen.insert({st.st_dev, st.st_ino}).second) {
            m_summary.leftAlone.push_back({path, LeftAloneReason::SameFileAsEarlier});
            return true;
        }

        const std::string_view bytes(m_in.data(), size);
        if (ClassifyUtf8(bytes) == Utf8Kind::Utf8) {
            m_summary.leftAlone.push_back({path, LeftAloneReason::AlreadyUtf8});
            return true;
        }
        char *const out = m_out.reserve(ConvertedCapacity(size));
        const std::size_t outSize = ConvertLegacyTextInto(m_charset, bytes, out);
        // Plain ASCII without a declaration converts to itself: writing it again would only change its
        // modification time.
        if (m_dryRun || (outSize == size && std::memcmp(out, bytes.data(), size) == 0)) {
            m_summary.converted.push_back(path);
            return true;
        }

        Pending p{path, target, {}, -1, -1};
        if (int err = m_fs.createTemporary(DirName(target), BaseName(target), st, p.fd, p.temp))
            return createFailure(path, err);
        if (int err = m_fs.write(p.fd, out, outSize)) {
            m_fs.close(p.fd);
            m_fs.remove(p.temp);
            return createFailure(path, err);
        }
        p.source = source.release();
        m_batch.push_back(std::move(p));
        m_batchBytes += outSize;
        if (m_batch.size() >= m_budget.batchFiles || m_batchBytes >= m_batchBytesLimit) {
            // The previous batch is renamed now that its flush had a whole batch's time to finish.
            if (!settle())
                return false;
            startFlush();
        }
        return true;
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

    // Drops every batch not yet renamed: the files keep their old content and no temporary file stays.
    void abandon()
    {
        if (m_flushResult.valid())
            m_flushResult.wait();
        m_flushResult = {};
        for (const Pending &p : m_flushing)
            discard(p);
        m_flushing.clear();
        for (const Pending &p : m_batch)
            discard(p);
        m_batch.clear();
        m_batchBytes = 0;
    }

    FileSystem &m_fs;
    const DescriptorBudget m_budget;
    const std::size_t m_batchBytesLimit;
    const LegacyCharset m_charset;
    const bool m_dryRun;
    const FailurePolicy m_policy;
    ConversionSummary &m_summary;

    Buffer m_in;
    Buffer m_out;
    std::vector<Pending> m_batch;     // being filled
    std::vector<Pending> m_flushing;  // being flushed by m_flushResult
    std::future<std::vector<int>> m_flushResult;
    std::size_t m_batchBytes = 0;
    std::set<std::pair<dev_t, ino_t>> m_seen;
    std::set<std::string> m_renamedIn;
    DeferredCloser m_closer;
};

// Lists the "*.html" entries of `dir` (and, when recursive, of the directories below it) in name order,
// removing the temporary files an interrupted run left there.
void ListCandidates(FileSystem &fs, const std::string &dir, bool recursive, bool dryRun,
                    ConversionSummary &summary, std::vector<std::string> &out)
{
    std::vector<DirectoryEntry> entries;
    if (int err = fs.listDirectory(dir, entries)) {
        summary.directoryErrors.push_back(
            {dir, "Unable to open directory \"" + dir + "\": " + SystemErrorText(err)});
        return;
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry &a, const DirectoryEntry &b) { return a.name < b.name; });
    std::vector<std::string> subdirs;
    for (const DirectoryEntry &e : entries) {
        if (IsTemporaryName(e.name)) {
            if (!dryRun && fs.removeLeftover(Join(dir, e.name)) == 0)
                ++summary.leftoversRemoved;
            continue;
        }
        if (recursive && e.isDirectory)
            subdirs.push_back(Join(dir, e.name));
        else if (IsHtmlName(e.name))
            out.push_back(Join(dir, e.name));
    }
    for (const std::string &sub : subdirs)
        ListCandidates(fs, sub, recursive, dryRun, summary, out);
}

// Renames happen a batch behind the walk, so the lists are put back in walk order for the reader.
void SortInWalkOrder(ConversionSummary &summary, const std::vector<std::string> &files)
{
    std::unordered_map<std::string_view, std::size_t> position;
    for (std::size_t i = 0; i < files.size(); ++i)
        position.emplace(files[i], i);
    const auto at = [&position](const std::string &path) { return position.at(path); };
    std::stable_sort(summary.converted.begin(), summary.converted.end(),
                     [&at](const std::string &a, const std::string &b) { return at(a) < at(b); });
    std::stable_sort(summary.failed.begin(), summary.failed.end(),
                     [&at](const FailedFile &a, const FailedFile &b) { return at(a.path) < at(b.path); });
}

}  // namespace

Converter::Converter() : Converter(FileSystem::system()) {}

Converter::Converter(FileSystem &fs, ConverterLimits limits) : m_fs(fs), m_limits(limits) {}

ConversionSummary Converter::convertDirectories(const ConversionRequest &request, const ProgressCallback &progress)
{
    ConversionSummary summary;
    summary.dryRun = request.dryRun;
    std::vector<std::string> files;
    for (const std::string &dir : request.directories) {
        if (dir.empty()) {
            // Never read as "the current directory": that would convert the program's own files.
            ++summary.emptyDirectoryArguments;
            continue;
        }
        ListCandidates(m_fs, dir, request.recursive, request.dryRun, summary, files);
    }
    summary.found = files.size();

    Walk walk(m_fs, m_limits, request.charset, request.dryRun, request.policy, summary);
    bool goOn = true;
    for (std::size_t i = 0; i < files.size() && goOn; ++i) {
        if (progress && !progress({i, files.size(), files[i]})) {
            summary.cancelled = true;
            break;
        }
        goOn = walk.handle(files[i]);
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
    walk.handle(path);
    walk.commit();
    walk.finish();
    if (!summary.failed.empty())
        throw FileError(path, summary.failed.front().message);
    return summary.converted.empty() ? FileOutcome::LeftAlone : FileOutcome::Converted;
}

std::string CountsLine(const ConversionSummary &summary)
{
    std::string line = Plural(summary.converted.size(), "file converted", "files converted") + ", "
        + std::to_string(summary.leftAloneCount(LeftAloneReason::AlreadyUtf8)) + " left alone (already UTF-8)";
    if (const std::size_t same = summary.leftAloneCount(LeftAloneReason::SameFileAsEarlier))
        line += ", " + Plural(same, "skipped as another name of a converted file", "skipped as other names of converted files");
    return line + ".";
}

}  // namespace qf::charsets
