#include "FileIo.h"

#include "Errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qf::docs {

QString openErrorText(const QString &path, const QString &systemError)
{
    return QCoreApplication::translate("Messages", "Unable to open file \"%1\": %2").arg(path, systemError);
}

QString createErrorText(const QString &path, const QString &systemError)
{
    return QCoreApplication::translate("Messages", "Unable to create file \"%1\": %2").arg(path, systemError);
}

namespace {
// An open file descriptor that closes itself; opening reports failures as the open error of `path`.
class ReadableFile {
public:
    explicit ReadableFile(const QString &path) : m_fullPath(QFileInfo(path).absoluteFilePath())
    {
        // Plain POSIX calls: the system's own error text for every failure (a folder fails with
        // "Is a directory", which the read would otherwise only report later).
        const QByteArray native = QFile::encodeName(path);
        m_fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0)
            fail(errno);
        struct stat st {};
        const int err = ::fstat(m_fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
        if (err != 0) {
            // The destructor does not run for an object whose constructor throws.
            ::close(m_fd);
            fail(err);
        }
        m_size = S_ISREG(st.st_mode) ? qint64(st.st_size) : 0;
    }
    ~ReadableFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ReadableFile(const ReadableFile &) = delete;
    ReadableFile &operator=(const ReadableFile &) = delete;

    qint64 size() const { return m_size; }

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

    [[noreturn]] void fail(int err) const
    {
        throw CommandError(openErrorText(m_fullPath, QString::fromLocal8Bit(std::strerror(err))));
    }

private:
    QString m_fullPath;
    int m_fd = -1;
    qint64 m_size = 0;
};
}  // namespace

QByteArray readWholeFile(const QString &path)
{
    ReadableFile file(path);
    QByteArray data;
    qsizetype used = 0;
    data.resize(file.size() > 0 ? qsizetype(file.size()) : 64 * 1024);
    for (;;) {
        // Files may grow while being read, and special files report no size.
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

void readFileInBlocks(const QString &path, const std::function<void(qint64 size)> &onOpen,
                      const std::function<void(QByteArrayView block)> &onBlock, qsizetype blockSize)
{
    ReadableFile file(path);
    if (onOpen)
        onOpen(file.size());
    QByteArray buffer(blockSize, Qt::Uninitialized);
    for (;;) {
        const qsizetype n = file.read(buffer.data(), buffer.size());
        if (n == 0)
            break;
        onBlock(QByteArrayView(buffer.constData(), n));
    }
}

}  // namespace qf::docs
