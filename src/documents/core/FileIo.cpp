#include "FileIo.h"

#include "Errors.h"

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
    return QStringLiteral("Unable to open file \"%1\": %2").arg(path, systemError);
}

QString createErrorText(const QString &path, const QString &systemError)
{
    return QStringLiteral("Unable to create file \"%1\": %2").arg(path, systemError);
}

QString errorBoxText(const QString &message)
{
    QString text = message;
    if (!text.endsWith(u'.'))
        text += u'.';
    return text + QStringLiteral("\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");
}

QByteArray readWholeFile(const QString &path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    auto fail = [&](int err) -> QByteArray {
        throw CommandError(openErrorText(full, QString::fromLocal8Bit(std::strerror(err))));
    };
    // Plain POSIX calls: one allocation of the file's size and large reads, with the system's own error
    // text for every failure (a folder fails with "Is a directory").
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(EISDIR);
    }
    QByteArray data;
    qsizetype used = 0;
    data.resize(st.st_size > 0 ? qsizetype(st.st_size) : 64 * 1024);
    for (;;) {
        if (used == data.size())
            data.resize(data.size() * 2);
        const ssize_t n = ::read(fd, data.data() + used, size_t(data.size() - used));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            return fail(err);
        }
        if (n == 0)
            break;
        used += n;
    }
    ::close(fd);
    data.truncate(used);
    return data;
}

}  // namespace qf::docs
