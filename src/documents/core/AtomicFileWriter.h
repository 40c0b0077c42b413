#pragma once
// Replaces a file's content so that the old content stays intact until the new one is safely on disk:
// the bytes go to a temporary file beside the target, which is flushed to disk and then renamed over the
// target. The target keeps its permissions (and its owner where the system allows), and a target reached
// through symbolic links is updated where it lies, the links staying links.

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <sys/types.h>

namespace qf::docs {

// The system calls that can fail once the temporary file exists; tests replace them to make a save fail
// at a chosen step, for faults (full disk, I/O error) that cannot be produced on demand.
struct FileSystemCalls {
    std::function<ssize_t(int fd, const void *data, size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(const char *from, const char *to)> rename;

    static FileSystemCalls system();
};

class AtomicFileWriter {
public:
    // Creates the temporary file for replacing `path`. Every failure, here and later, throws FileError
    // "Unable to create file ..." with `path` made absolute and the system's error text; the target is then
    // untouched and no temporary file is left behind. A file that does not exist yet is created with
    // `newFileMode` less the process's umask (0600 for files only their owner may read).
    explicit AtomicFileWriter(const QString &path, FileSystemCalls calls = FileSystemCalls::system(),
                              mode_t newFileMode = 0666);
    // Without commit() the temporary file is removed and the target stays as it was.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    void write(QByteArrayView bytes);
    // Flushes the new content to disk and puts it in the target's place.
    void commit();

private:
    [[noreturn]] void fail(int err);
    void discard();

    QString m_displayPath;
    QByteArray m_target;
    QByteArray m_temp;
    FileSystemCalls m_calls;
    int m_fd = -1;
    mode_t m_newFileMode = 0666;
};

// Writes `bytes` as the whole new content of `path` with an AtomicFileWriter.
void writeFileAtomically(const QString &path, QByteArrayView bytes, FileSystemCalls calls = FileSystemCalls::system());

}  // namespace qf::docs
