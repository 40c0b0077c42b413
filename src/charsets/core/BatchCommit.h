#pragma once
// Putting converted files in place in batches: the new bytes of each file wait in a temporary file
// beside it; a batch of those is flushed to disk together, then each is renamed over its target. While
// one batch is flushed on a helper thread, the walk fills the next. Renames and all bookkeeping stay on
// the walking thread, in walk order. A crash therefore leaves every page wholly old or wholly new.

#include "charsets/core/Conversion.h"
#include "charsets/core/DeferredCloser.h"

#include <cstddef>
#include <future>
#include <set>
#include <string>
#include <vector>

namespace qf::charsets {

struct PendingFile {
    std::string path;    // as listed, for messages
    std::string target;  // the file replaced: `path` with symbolic links resolved
    std::string temp;
    int fd = -1;      // the temporary file
    int source = -1;  // the file it replaces, open until the replaced content is let go
    // When backing up: the copy of the original, flushed with the batch so that it is on disk before
    // the original is replaced.
    std::string backup;
    int backupFd = -1;
    bool labelOnly = false;  // a UTF-8 page whose declarations alone changed: counted apart
};

class BatchCommitter {
public:
    BatchCommitter(FileSystem &fs, const ConverterLimits &limits, FailurePolicy policy, ConversionSummary &summary);
    ~BatchCommitter();  // drops what was not committed
    BatchCommitter(const BatchCommitter &) = delete;
    BatchCommitter &operator=(const BatchCommitter &) = delete;

    // Takes a written temporary file; false when a failure of an earlier file stops the walk.
    bool add(PendingFile file, std::size_t bytes);
    // Waits for the batch being flushed and renames it into place; false when a failure stops the walk,
    // in which case the batch being filled is dropped as well.
    bool settle();
    // Flushes what is pending and renames it into place; false when a failure stops the walk.
    bool commit();
    // Makes the renames durable, so that a finished run survives a crash right after it.
    void finish();

    // A file flushed with every batch (the backup manifest), so that what it says about the batch is on
    // disk before any file of the batch is replaced; when its flush fails, the whole batch fails.
    void alsoFlush(int fd) { m_alsoFlush = fd; }

private:
    void startFlush();
    void discard(const PendingFile &p);
    void abandon();

    FileSystem &m_fs;
    const std::size_t m_batchFiles;
    const std::size_t m_batchBytesLimit;
    const FailurePolicy m_policy;
    ConversionSummary &m_summary;

    std::vector<PendingFile> m_batch;     // being filled
    std::vector<PendingFile> m_flushing;  // being flushed by m_flushResult
    std::future<std::vector<int>> m_flushResult;
    std::size_t m_batchBytes = 0;
    int m_alsoFlush = -1;
    std::set<std::string> m_renamedIn;
    DeferredCloser m_closer;
};

}  // namespace qf::charsets
