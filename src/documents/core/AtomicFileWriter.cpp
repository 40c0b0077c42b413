#include "AtomicFileWriter.h"

#include "files/Errors.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qf::docs {

// Files, lines and kinds come from the file layer.
using namespace files;

FileSystemCalls FileSystemCalls::system()
{
    return {
        [](int fd, const void *data, size_t size) { return ::write(fd, data, size); },
        [](int fd) { return ::fsync(fd); },
        [](const char *from, const char *to) { return ::rename(from, to); },
    };
}

namespace {
QByteArray directoryPart(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.first(slash);
}

QByteArray namePart(const QByteArray &path)
{
    return path.sliced(path.lastIndexOf('/') + 1);
}

// Follows symbolic links, a dangling last one included (saving then creates the file it names).
// Returns 0 or the error that stopped it.
int followLinks(QByteArray &path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return 0;  // a missing file is fine here; creating its temporary neighbour reports real problems
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return errno;
        if (n >= target.size())
            return ENAMETOOLONG;
        target.truncate(n);
        path = target.startsWith('/') ? target : directoryPart(path) + '/' + target;
    }
    return ELOOP;
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}
}  // namespace

AtomicFileWriter::AtomicFileWriter(const QString &path, FileSystemCalls calls, mode_t newFileMode)
    : m_displayPath(QFileInfo(path).absoluteFilePath()),
      m_target(QFile::encodeName(m_displayPath)),
      m_calls(std::move(calls)),
      m_newFileMode(newFileMode)
{
    if (const int err = followLinks(m_target))
        fail(err);

    struct stat target {};
    const bool exists = ::stat(m_target.constData(), &target) == 0;
    if (exists) {
        if (S_ISDIR(target.st_mode))
            fail(EISDIR);
        if (!S_ISREG(target.st_mode))
            fail(EINVAL);  // devices and pipes are not replaced by a regular file
        // A read-only file is not replaced behind its owner's back, although the folder would allow it.
        if (::access(m_target.constData(), W_OK) != 0)
            fail(errno);
    }

    // Beside the target, so that the final rename stays within one file system. Long names are cut so the
    // temporary name stays within the system's limit.
    m_temp = directoryPart(m_target) + "/." + namePart(m_target).left(200) + ".XXXXXX";
    m_fd = ::mkostemp(m_temp.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_temp.clear();
        fail(errno);
    }
    if (exists) {
        // The owner first: changing it may clear the set-id bits that the mode then restores.
        // Without the right to give the file away, the group alone may still be kept; failing both leaves
        // the file ours, which is what an in-place write by us would have left too.
        if (::fchown(m_fd, target.st_uid, target.st_gid) != 0 && ::fchown(m_fd, uid_t(-1), target.st_gid) != 0)
            errno = 0;
        if (::fchmod(m_fd, target.st_mode & 07777) != 0)
            fail(errno);
    } else if (::fchmod(m_fd, m_newFileMode & 0777 & ~currentUmask()) != 0) {
        fail(errno);
    }
}

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

void AtomicFileWriter::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(m_temp.constData());
        m_temp.clear();
    }
}

void AtomicFileWriter::fail(int err)
{
    discard();
    throw FileError(FileError::Action::Create, m_displayPath, err);
}

void AtomicFileWriter::write(QByteArrayView bytes)
{
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = m_calls.write(m_fd, p, size_t(std::min<qsizetype>(left, qsizetype(1) << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (n == 0)
            fail(ENOSPC);
        p += n;
        left -= n;
    }
}

void AtomicFileWriter::commit()
{
    if (m_calls.fsync(m_fd) != 0)
        fail(errno);
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        fail(errno);
    if (m_calls.rename(m_temp.constData(), m_target.constData()) != 0)
        fail(errno);
    m_temp.clear();
    // The rename itself reaches the disk with the folder; a failure here no longer endangers the old text.
    const int dir = ::open(directoryPart(m_target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        if (::fsync(dir) != 0)
            errno = 0;
        ::close(dir);
    }
}

void writeFileAtomically(const QString &path, QByteArrayView bytes, FileSystemCalls calls)
{
    AtomicFileWriter writer(path, std::move(calls));
    writer.write(bytes);
    writer.commit();
}

}  // namespace qf::docs
