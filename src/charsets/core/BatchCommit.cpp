#include "charsets/core/BatchCommit.h"

#include "charsets/core/FileError.h"
#include "charsets/core/FileSystem.h"
#include "charsets/core/Paths.h"

#include <sys/resource.h>

#include <algorithm>

namespace qf::charsets {
namespace {

// Each file of a batch holds two descriptors until it is renamed, two batches are in flight at once (one
// flushed, one filled), and replaced files wait open for a helper thread to close them (DeferredCloser).
// All of that is sized to fit the process's limit on open files.
struct DescriptorBudget {
    std::size_t batchFiles;
    std::size_t closerQueue;
};

DescriptorBudget budgetFor(std::size_t wantedBatchFiles)
{
    constexpr std::size_t kSpare = 64;
    constexpr std::size_t kQueue = 256;
    std::size_t limit = 1u << 20;
    rlimit rl{};
    if (::getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
        limit = std::size_t(rl.rlim_cur);
    const std::size_t room = limit > kSpare ? limit - kSpare : 4;
    const std::size_t queue = std::clamp<std::size_t>(room / 4, 1, kQueue);
    const std::size_t batch =
        std::clamp<std::size_t>((room > queue ? room - queue : 4) / 4, 1, std::max<std::size_t>(wantedBatchFiles, 1));
    return {batch, queue};
}

}  // namespace

BatchCommitter::BatchCommitter(FileSystem &fs, const ConverterLimits &limits, FailurePolicy policy,
                               ConversionSummary &summary)
    : m_fs(fs),
      m_batchFiles(budgetFor(limits.batchFiles).batchFiles),
      m_batchBytesLimit(limits.batchBytes),
      m_policy(policy),
      m_summary(summary),
      m_closer(fs, budgetFor(limits.batchFiles).closerQueue)
{}

BatchCommitter::~BatchCommitter()
{
    abandon();
}  // m_closer, destroyed next, waits for its last descriptors

bool BatchCommitter::add(PendingFile file, std::size_t bytes)
{
    m_batch.push_back(std::move(file));
    m_batchBytes += bytes;
    if (m_batch.size() >= m_batchFiles || m_batchBytes >= m_batchBytesLimit) {
        // The previous batch is renamed now that its flush had a whole batch's time to finish.
        if (!settle())
            return false;
        startFlush();
    }
    return true;
}

bool BatchCommitter::commit()
{
    if (!settle())
        return false;
    startFlush();
    return settle();
}

void BatchCommitter::finish()
{
    const std::vector<std::string> dirs(m_renamedIn.begin(), m_renamedIn.end());
    if (!dirs.empty())
        m_fs.flushDirectories(dirs);
    m_renamedIn.clear();
    m_closer.wait();
}

void BatchCommitter::startFlush()
{
    if (m_batch.empty())
        return;
    m_flushing = std::move(m_batch);
    m_batch.clear();
    m_batchBytes = 0;
    std::vector<int> fds;
    fds.reserve(m_flushing.size());
    for (const PendingFile &p : m_flushing)
        fds.push_back(p.fd);
    // Backup copies go with their files: an error on either fails the file.
    std::vector<std::size_t> backupOf;
    for (std::size_t i = 0; i < m_flushing.size(); ++i) {
        if (m_flushing[i].backupFd >= 0) {
            fds.push_back(m_flushing[i].backupFd);
            backupOf.push_back(i);
        }
    }
    const std::size_t files = m_flushing.size();
    if (m_alsoFlush >= 0)
        fds.push_back(m_alsoFlush);
    m_flushResult = std::async(std::launch::async, [this, files, fds = std::move(fds), backupOf = std::move(backupOf)] {
        std::vector<int> errors;
        m_fs.flush(fds, errors);
        errors.resize(fds.size(), 0);
        for (std::size_t k = 0; k < backupOf.size(); ++k)
            if (errors[files + k] && !errors[backupOf[k]])
                errors[backupOf[k]] = errors[files + k];
        if (m_alsoFlush >= 0 && errors.back())
            for (std::size_t i = 0; i < files; ++i)
                if (!errors[i])
                    errors[i] = errors.back();
        errors.resize(files);
        return errors;
    });
}

bool BatchCommitter::settle()
{
    if (!m_flushResult.valid())
        return true;
    const std::vector<int> errors = m_flushResult.get();
    bool goOn = true;
    for (std::size_t i = 0; i < m_flushing.size(); ++i) {
        PendingFile &p = m_flushing[i];
        int err = errors[i];
        if (goOn && !err)
            err = m_fs.rename(p.temp, p.target);
        if (!goOn || err) {
            // Files after a failure that stops the walk stay as they were, like the failing one.
            discard(p);
            if (goOn) {
                m_summary.failed.push_back({p.path, createErrorText(p.path, systemErrorText(err))});
                goOn = m_policy == FailurePolicy::ContinueAfterFailure;
            }
            continue;
        }
        // The data is already on disk, so a late close error changes nothing.
        m_fs.close(p.fd);
        if (p.backupFd >= 0)
            m_fs.close(p.backupFd);
        m_closer.close(p.source);
        (p.labelOnly ? m_summary.labelsFixed : m_summary.converted).push_back(std::move(p.path));
        m_renamedIn.insert(dirName(p.target));
    }
    m_flushing.clear();
    if (!goOn)
        abandon();
    return goOn;
}

void BatchCommitter::discard(const PendingFile &p)
{
    m_fs.close(p.fd);
    m_fs.close(p.source);
    m_fs.remove(p.temp);
    // The original stays, so its copy is not needed; left in place it would block the next run's.
    if (p.backupFd >= 0) {
        m_fs.close(p.backupFd);
        m_fs.remove(p.backup);
    }
}

// Drops every batch not yet renamed: the files keep their old content and no temporary file stays.
void BatchCommitter::abandon()
{
    if (m_flushResult.valid())
        m_flushResult.wait();
    m_flushResult = {};
    for (const PendingFile &p : m_flushing)
        discard(p);
    m_flushing.clear();
    for (const PendingFile &p : m_batch)
        discard(p);
    m_batch.clear();
    m_batchBytes = 0;
}

}  // namespace qf::charsets
