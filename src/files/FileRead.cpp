#include "files/FileRead.h"

#include "files/Errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qf::files {

void ContentHash::addChunk(QByteArrayView chunk)
{
    m_hash = qHash(chunk, m_hash);
}

void ContentHash::add(QByteArrayView bytes)
{
    // The bytes are hashed in whole chunks, so the pieces they arrive in do not matter; only what does not
    // fill a chunk is copied aside.
    if (!m_partial.isEmpty()) {
        const qsizetype take = std::min(bytes.size(), kChunk - m_partial.size());
        m_partial.append(bytes.first(take));
        bytes = bytes.sliced(take);
        if (m_partial.size() < kChunk)
            return;
        addChunk(m_partial);
        m_partial.clear();
    }
    while (bytes.size() >= kChunk) {
        addChunk(bytes.first(kChunk));
        bytes = bytes.sliced(kChunk);
    }
    m_partial.append(bytes);
}

quint64 ContentHash::value() const
{
    // The length of the unfinished chunk is hashed too, so that an empty tail differs from none.
    return quint64(qHash(m_partial, m_hash) ^ size_t(m_partial.size()));
}

namespace {
qint64 nanoseconds(const timespec &t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

qint64 timeNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

FileStamp stampFrom(const struct stat &st)
{
    FileStamp stamp;
    stamp.size = qint64(st.st_size);
    stamp.changeTime = nanoseconds(st.st_mtim);
    stamp.statusChangeTime = nanoseconds(st.st_ctim);
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.takenAt = timeNow();
    return stamp;
}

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
        m_stamp = stampFrom(st);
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

    // Reads until the file's size when opened is reached, or the file ends sooner, each piece going to
    // `onPiece(data, count)`. The pieces land in `buffer` (of `capacity` bytes): at its start each time, or
    // with `fillOn` one after the other, `capacity` then being the size when opened. Afterwards
    // `bytesRead()` and `grew()` tell what was found.
    template <typename OnPiece>
    void readOpenedSize(char *buffer, qsizetype capacity, bool fillOn, OnPiece &&onPiece)
    {
        const qint64 bound = std::max<qint64>(m_stamp.size, 0);
        while (m_read < bound) {
            char *at = fillOn ? buffer + m_read : buffer;
            const qint64 room = fillOn ? bound - m_read : std::min<qint64>(capacity, bound - m_read);
            const qsizetype n = read(at, qsizetype(room));
            if (n == 0)
                return;  // shrunk meanwhile: what is there is all there is
            m_read += n;
            onPiece(static_cast<const char *>(at), n);
        }
        // One byte more tells a file that is still being written to. It also makes a file whose reads fail
        // while it claims to be empty (/proc/self/mem) report the failure.
        char probe;
        m_grew = read(&probe, 1) > 0;
    }
    qint64 bytesRead() const { return m_read; }
    bool grew() const { return m_grew; }

    [[noreturn]] void fail(int err) const { throw FileError(FileError::Action::Open, m_fullPath, err); }

private:
    QString m_fullPath;
    int m_fd = -1;
    FileStamp m_stamp;
    qint64 m_read = 0;
    bool m_grew = false;
};

// How long after a file's last change a stamp can still miss a change: more than the coarsest time step
// of the usual file systems (a jiffy on ext4 and tmpfs, one second on ext3, two on FAT).
constexpr qint64 kTimeStepSlack = qint64(3) * 1000000000;
}  // namespace

bool FileStamp::mayHideAChange() const
{
    return takenAt < 0 || statusChangeTime < 0 || statusChangeTime >= takenAt - kTimeStepSlack;
}

FileStamp stampOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return stampFrom(st);
}

QByteArray readWholeFile(const QString &path, FileStamp *stamp)
{
    ReadableFile file(path);
    QByteArray data(qsizetype(std::max<qint64>(file.stamp().size, 0)), Qt::Uninitialized);
    file.readOpenedSize(data.data(), data.size(), true, [](const char *, qsizetype) {});
    data.truncate(qsizetype(file.bytesRead()));
    if (stamp) {
        *stamp = file.stamp();
        stamp->size = data.size();
        ContentHash hash;
        hash.add(data);
        stamp->contentHash = hash.value();
    }
    return data;
}

BlocksRead readFileInBlocks(const QString &path, const std::function<void(const FileStamp &stamp)> &onOpen,
                            const std::function<void(QByteArrayView block)> &onBlock, qsizetype blockSize)
{
    ReadableFile file(path);
    if (onOpen)
        onOpen(file.stamp());
    QByteArray buffer(blockSize, Qt::Uninitialized);
    ContentHash hash;
    file.readOpenedSize(buffer.data(), buffer.size(), false, [&](const char *data, qsizetype n) {
        const QByteArrayView block(data, n);
        hash.add(block);
        onBlock(block);
    });
    BlocksRead result{file.stamp(), file.grew()};
    result.stamp.size = file.bytesRead();
    result.stamp.contentHash = hash.value();
    return result;
}

bool stillHolds(const QString &path, FileStamp &known)
{
    const FileStamp now = stampOf(path);
    if (now.size < 0)
        return false;
    // Another size is other bytes: no need to read them.
    if (known.contentHash && now.size != known.size)
        return false;
    const bool same = now == known;
    if (same && !known.mayHideAChange())
        return true;
    if (!known.contentHash)
        return same;
    try {
        const BlocksRead seen = readFileInBlocks(path, {}, [](QByteArrayView) {});
        if (seen.grew || seen.stamp.contentHash != known.contentHash)
            return false;
        known = seen.stamp;
        return true;
    } catch (const FileError &) {
        // Unreadable now (its mode changed, say): its size, modification time and inode are all there is to go
        // by, so a file that kept them is not taken for changed and reloaded into an error at every look.
        return now.size == known.size && now.changeTime == known.changeTime && now.device == known.device &&
               now.inode == known.inode;
    }
}

}  // namespace qf::files
