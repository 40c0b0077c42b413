#include "files/FileRead.h"

#include "files/Errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qf::files {

namespace {
// An open file descriptor that closes itself; opening reports failures as the open error of `path`.
class ReadableFile {
public:
    explicit ReadableFile(const QString &path) : m_fullPath(QFileInfo(path).absoluteFilePath())
    {
        // Plain POSIX calls: the system's own error text for every failure (a folder fails with
        // "Is a directory", which the read would otherwise only report later). Opening without waiting
        // keeps a FIFO from blocking until some writer comes; what the path is gets checked before reading.
        const QByteArray native = QFile::encodeName(path);
        m_fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (m_fd < 0)
            fail(errno);
        struct stat st {};
        const int err = ::fstat(m_fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
        if (err != 0 || !S_ISREG(st.st_mode)) {
            // The destructor does not run for an object whose constructor throws.
            ::close(m_fd);
            if (err != 0)
                fail(err);
            throw FileError(FileError::Action::Open, m_fullPath, QString::fromLatin1(kNotRegularFile));
        }
        // A regular file never waits; reads are plain blocking reads again.
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
        m_stamp.size = qint64(st.st_size);
        m_stamp.changeTime = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    ~ReadableFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ReadableFile(const ReadableFile &) = delete;
    ReadableFile &operator=(const ReadableFile &) = delete;

    const FileStamp &stamp() const { return m_stamp; }

    // Reads up to `count` bytes into `buffer`; 0 at the end of the file.
    qsizetype read(char *buffer, qsizetype count)
    {
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, size_t(count));
            if (n >= 0)
                return qsizetype(n);
            if (errno != EINTR)
                fail(errno);
        }
    }

    [[noreturn]] void fail(int err) const { throw FileError(FileError::Action::Open, m_fullPath, err); }

private:
    QString m_fullPath;
    int m_fd = -1;
    FileStamp m_stamp;
};
}  // namespace

FileStamp stampOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

QByteArray readWholeFile(const QString &path, FileStamp *stamp)
{
    ReadableFile file(path);
    if (stamp)
        *stamp = file.stamp();
    QByteArray data;
    qsizetype used = 0;
    data.resize(file.stamp().size > 0 ? qsizetype(file.stamp().size) : 64 * 1024);
    for (;;) {
        // Files may grow while being read.
        if (used == data.size())
            data.resize(data.size() * 2);
        const qsizetype n = file.read(data.data() + used, data.size() - used);
        if (n == 0)
            break;
        used += n;
    }
    data.truncate(used);
    return data;
}

void readFileInBlocks(const QString &path, const std::function<void(const FileStamp &stamp)> &onOpen,
                      const std::function<void(QByteArrayView block)> &onBlock, qsizetype blockSize)
{
    ReadableFile file(path);
    if (onOpen)
        onOpen(file.stamp());
    QByteArray buffer(blockSize, Qt::Uninitialized);
    for (;;) {
        const qsizetype n = file.read(buffer.data(), buffer.size());
        if (n == 0)
            break;
        onBlock(QByteArrayView(buffer.constData(), n));
    }
}

}  // namespace qf::files
