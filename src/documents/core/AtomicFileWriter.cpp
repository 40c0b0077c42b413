#include "AtomicFileWriter.h"

#include "files/Errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace qf::docs {

// Files, lines and kinds come from the file layer.
using namespace files;

namespace {
// Symbolic links followed on the way to one file, as the kernel allows.
constexpr int kMaxLinks = 40;
// What is copied in place at a time, from the temporary file to the target.
constexpr qsizetype kCopyChunk = qsizetype(1) << 20;

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A sticky folder that everybody may write, such as /tmp: other users may plant names in it.
bool isSharedFolder(const struct stat &folder)
{
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

// The kernel's fs.protected_symlinks and fs.protected_regular rule, applied whatever the system's setting:
// in a shared folder, only what the saver or the folder's owner owns is followed or written.
bool mayUse(const struct stat &folder, const struct stat &entry)
{
    return !isSharedFolder(folder) || entry.st_uid == ::geteuid() || entry.st_uid == folder.st_uid;
}

void appendComponents(const QByteArray &path, std::deque<QByteArray> &rest)
{
    std::deque<QByteArray> parts;
    for (const QByteArray &part : path.split('/'))
        if (!part.isEmpty())
            parts.push_back(part);
    rest.insert(rest.begin(), parts.begin(), parts.end());
}

// Where a save ends up, its links followed.
struct Place {
    int dirFd = -1;  // the folder, opened as a path
    QByteArray dirPath;
    QByteArray name;
    int fileFd = -1;  // the existing file there, opened as a path, or -1 when there is none yet
    struct stat folder {};
    struct stat file {};
};

// Walks the absolute `path` one component at a time, each opened relative to the folder before it without
// following links, so that every link of the chain, in the path's folders too, meets mayUse() and nothing
// can be swapped in between a check and its use. Returns 0 or the error that stopped it.
int resolve(const QByteArray &path, Place &place)
{
    std::deque<QByteArray> rest;
    appendComponents(path, rest);
    int dir = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return errno;
    QByteArray dirPath;
    int links = 0;
    const auto stop = [&](int err) {
        closeFd(dir);
        return err;
    };
    while (!rest.empty()) {
        const QByteArray name = rest.front();
        rest.pop_front();
        if (name == ".")
            continue;
        if (name == "..") {
            const int up = ::openat(dir, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (up < 0)
                return stop(errno);
            closeFd(dir);
            dir = up;
            dirPath.truncate(std::max<qsizetype>(0, dirPath.lastIndexOf('/')));
            continue;
        }
        struct stat folder {};
        if (::fstat(dir, &folder) != 0)
            return stop(errno);
        int fd = ::openat(dir, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT && rest.empty()) {  // a file still to be created
                place = {dir, dirPath, name, -1, folder, {}};
                return 0;
            }
            return stop(errno);
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int err = errno;
            closeFd(fd);
            return stop(err);
        }
        if (S_ISLNK(st.st_mode)) {
            if (++links > kMaxLinks || !mayUse(folder, st)) {
                closeFd(fd);
                return stop(links > kMaxLinks ? ELOOP : EACCES);
            }
            // The link just checked, read through its own descriptor.
            QByteArray target(PATH_MAX, Qt::Uninitialized);
            const ssize_t n = ::readlinkat(fd, "", target.data(), size_t(target.size()));
            const int err = n < 0 ? errno : n >= target.size() ? ENAMETOOLONG : n == 0 ? ENOENT : 0;
            closeFd(fd);
            if (err)
                return stop(err);
            target.truncate(n);
            if (target.startsWith('/')) {
                closeFd(dir);
                dir = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (dir < 0)
                    return errno;
                dirPath.clear();
            }
            appendComponents(target, rest);
            continue;
        }
        if (rest.empty()) {
            place = {dir, dirPath, name, fd, folder, st};
            return 0;
        }
        if (!S_ISDIR(st.st_mode)) {
            closeFd(fd);
            return stop(ENOTDIR);
        }
        closeFd(dir);
        dir = fd;
        dirPath += '/' + name;
    }
    return stop(EISDIR);  // the path names a folder, the root or one reached by ".."
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool isCopiedAttribute(const QByteArray &name)
{
    return name.startsWith("user.") || name.startsWith("security.") || name.startsWith("trusted.") ||
           name == "system.posix_acl_access";
}

// Reads an extended attribute list or value whose size may change between asking and reading.
template <typename Read>
int readSized(QByteArray &out, Read read)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return errno;
        out.resize(size);
        const ssize_t got = read(out.data(), size_t(size));
        if (got >= 0) {
            out.truncate(got);
            return 0;
        }
        if (errno != ERANGE)
            return errno;
    }
    return ERANGE;
}

// Copies the extended attributes of the file opened as the path descriptor `from` to the file `to`: the
// user's own, the security labels and the access control list. A file system without them, and labels only
// the administrator may set, are skipped; any other failure is returned so the save keeps the old file.
int copyExtendedAttributes(int from, int to)
{
    // The descriptor, opened as a path only, is reached through /proc, without naming the file again.
    const QByteArray source = "/proc/self/fd/" + QByteArray::number(from);
    QByteArray names;
    int err = readSized(names, [&](char *data, size_t size) { return ::listxattr(source.constData(), data, size); });
    if (err)
        return err == ENOTSUP || err == ENOENT ? 0 : err;
    for (const QByteArray &name : names.split('\0')) {
        if (!isCopiedAttribute(name))
            continue;
        QByteArray value;
        err = readSized(value, [&](char *data, size_t size) {
            return ::getxattr(source.constData(), name.constData(), data, size);
        });
        if (err == ENODATA)
            continue;  // removed meanwhile
        if (err == 0 && ::fsetxattr(to, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            err = errno;
        if (err == 0 || err == ENOTSUP || name.startsWith("security.") || name.startsWith("trusted."))
            continue;
        return err;
    }
    return 0;
}

QString keptCopyReason(int err, const QString &copy)
{
    return QCoreApplication::translate("Messages", "%1; the new text is kept in \"%2\"")
        .arg(systemErrorText(err), copy);
}
}  // namespace

AtomicFileWriter::AtomicFileWriter(const QString &path, files::FileSystem &fs, mode_t newFileMode)
    : m_displayPath(QFileInfo(path).absoluteFilePath()),
      m_fs(fs),
      m_newFileMode(newFileMode)
{
    Place place;
    if (const int err = resolve(QFile::encodeName(m_displayPath), place))
        fail(err);
    m_dirFd = place.dirFd;
    m_fileFd = place.fileFd;
    m_dirPath = place.dirPath;
    m_name = place.name;
    m_exists = m_fileFd >= 0;

    if (m_exists) {
        const struct stat &target = place.file;
        if (S_ISDIR(target.st_mode))
            fail(EISDIR);
        if (!S_ISREG(target.st_mode))
            fail(EINVAL);  // devices and pipes are not replaced by a regular file
        // Another user's file in a shared folder is not written, as the kernel refuses to open it for writing.
        if (!mayUse(place.folder, target))
            fail(EACCES);
        // A read-only file is not replaced behind its owner's back, although the folder would allow it.
        if (::faccessat(m_dirFd, m_name.constData(), W_OK, AT_SYMLINK_NOFOLLOW) != 0)
            fail(errno);
        m_oldMode = target.st_mode & 07777;
        m_oldUid = target.st_uid;
        m_oldGid = target.st_gid;
        m_oldDev = target.st_dev;
        m_oldIno = target.st_ino;
        // Every name of a hard link must see the new text, which a rename would give to one name only.
        m_inPlace = target.st_nlink > 1;
    }

    if (const int err = openTemporary()) {
        // A writable file in a folder that takes no new file: written in place, from memory.
        if (!m_exists || (err != EACCES && err != EPERM))
            fail(err);
        m_inPlace = true;
    } else if (m_exists) {
        // The new file gets the target's owner and group; where it cannot (another user's file we may write,
        // a group we are not in), a rename would give the file away, so it is copied in place instead.
        struct stat made {};
        if (::fchown(m_fd, m_oldUid, m_oldGid) != 0 || ::fstat(m_fd, &made) != 0 || made.st_uid != m_oldUid ||
            made.st_gid != m_oldGid)
            m_inPlace = true;
        errno = 0;
    }
    if (m_inPlace)
        openTargetForWriting();
    if (m_inPlace && m_fd < 0)
        readOldBytes();
}

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

int AtomicFileWriter::openTemporary()
{
    // Beside the target, so that the final rename stays within one file system. Long names are cut so the
    // temporary name stays within the system's limit. Only its owner may read it until it is complete.
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = "." + m_name.left(200) + ".";
        for (int i = 0; i < 6; ++i)
            name += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
        m_fd = ::openat(m_dirFd, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd >= 0) {
            m_tempName = name;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

void AtomicFileWriter::openTargetForWriting()
{
    m_targetFd = ::openat(m_dirFd, m_name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (m_targetFd < 0)
        fail(errno);
    struct stat st {};
    if (::fstat(m_targetFd, &st) != 0)
        fail(errno);
    if (st.st_dev != m_oldDev || st.st_ino != m_oldIno)
        fail(EAGAIN);  // replaced since it was looked at
}

void AtomicFileWriter::readOldBytes()
{
    // Without a temporary file, the old bytes are the only way back if writing in place fails part way; a
    // file the saver may write but not read goes without.
    const int fd = ::openat(m_dirFd, m_name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        errno = 0;
        return;
    }
    struct stat st {};
    bool complete = ::fstat(fd, &st) == 0 && st.st_dev == m_oldDev && st.st_ino == m_oldIno;
    QByteArray bytes;
    if (complete) {
        bytes.resize(st.st_size);
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        complete = got == bytes.size();
    }
    ::close(fd);
    if (complete) {
        m_oldBytes = bytes;
        m_haveOldBytes = true;
    }
}

void AtomicFileWriter::restoreOldBytes()
{
    if (!m_haveOldBytes || m_targetFd < 0)
        return;
    const char *p = m_oldBytes.constData();
    qsizetype left = m_oldBytes.size();
    for (off_t at = 0; left > 0;) {
        const ssize_t n = ::pwrite(m_targetFd, p, size_t(left), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        p += n;
        at += n;
        left -= n;
    }
    if (left == 0 && ::ftruncate(m_targetFd, m_oldBytes.size()) == 0 && ::fsync(m_targetFd) == 0)
        ::fchmod(m_targetFd, m_oldMode);
    errno = 0;
}

void AtomicFileWriter::discard()
{
    closeFd(m_fd);
    closeFd(m_targetFd);
    closeFd(m_fileFd);
    if (!m_tempName.isEmpty()) {
        ::unlinkat(m_dirFd, m_tempName.constData(), 0);
        m_tempName.clear();
    }
    closeFd(m_dirFd);
}

void AtomicFileWriter::fail(int err)
{
    discard();
    throw FileError(FileError::Action::Create, m_displayPath, err);
}

void AtomicFileWriter::failAfterTouchingTarget(int err)
{
    if (m_tempName.isEmpty()) {
        restoreOldBytes();
        fail(err);
    }
    const QString copy = QFile::decodeName(m_dirPath + '/' + m_tempName);
    m_tempName.clear();  // kept, not removed
    discard();
    throw FileError(FileError::Action::Create, m_displayPath, keptCopyReason(err, copy));
}

int AtomicFileWriter::writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        std::size_t n = 0;
        if (const int err = m_fs.writeSome(fd, data, std::size_t(std::min<qsizetype>(size, qsizetype(1) << 30)), n)) {
            if (err == EINTR)
                continue;
            return err;
        }
        if (n == 0)
            return ENOSPC;
        data += n;
        size -= qsizetype(n);
    }
    return 0;
}

void AtomicFileWriter::write(QByteArrayView bytes)
{
    if (m_fd < 0) {
        m_buffer.append(bytes);
    } else if (const int err = writeAll(m_fd, bytes.data(), bytes.size())) {
        fail(err);
    }
    m_size += bytes.size();
}

void AtomicFileWriter::commit()
{
    if (m_inPlace)
        commitInPlace();
    else
        commitByRename();
}

void AtomicFileWriter::commitByRename()
{
    if (m_exists) {
        if (const int err = copyExtendedAttributes(m_fileFd, m_fd))
            fail(err);
    }
    // The mode after the bytes: a write by a process without CAP_FSETID clears the set-id bits.
    const mode_t mode = m_exists ? m_oldMode : m_newFileMode & 0777 & ~currentUmask();
    if (::fchmod(m_fd, mode) != 0)
        fail(errno);
    if (const int err = m_fs.sync(m_fd))
        fail(err);
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        fail(errno);
    if (const int err = m_fs.renameIn(m_dirFd, m_tempName.toStdString(), m_name.toStdString()))
        fail(err);
    m_tempName.clear();
    // The rename itself reaches the disk with the folder; a failure here no longer endangers the old text.
    const int dir = ::openat(m_dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        if (::fsync(dir) != 0)
            errno = 0;
        ::close(dir);
    }
    discard();
}

void AtomicFileWriter::commitInPlace()
{
    // The new text safely on disk in the temporary file before the target's bytes are touched.
    if (m_fd >= 0) {
        if (const int err = m_fs.sync(m_fd))
            fail(err);
    }
    // Room for the new bytes first, so that a full disk stops the save while the old bytes are still whole.
    if (m_size > 0 && ::fallocate(m_targetFd, FALLOC_FL_KEEP_SIZE, 0, m_size) != 0 &&
        (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
        fail(errno);

    if (m_fd < 0) {
        if (const int err = writeAll(m_targetFd, m_buffer.constData(), m_buffer.size()))
            failAfterTouchingTarget(err);
    } else {
        QByteArray chunk(std::min<qint64>(m_size, kCopyChunk), Qt::Uninitialized);
        for (qint64 offset = 0; offset < m_size;) {
            const ssize_t n =
                ::pread(m_fd, chunk.data(), size_t(std::min<qint64>(chunk.size(), m_size - offset)), offset);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                failAfterTouchingTarget(n < 0 ? errno : EIO);
            if (const int err = writeAll(m_targetFd, chunk.constData(), n))
                failAfterTouchingTarget(err);
            offset += n;
        }
    }
    if (::ftruncate(m_targetFd, m_size) != 0)
        failAfterTouchingTarget(errno);
    if (const int err = m_fs.sync(m_targetFd))
        failAfterTouchingTarget(err);
    // Writing may have cleared the set-id bits; their owner puts them back, anybody else cannot.
    struct stat st {};
    if (::fstat(m_targetFd, &st) == 0 && (st.st_mode & 07777) != m_oldMode && ::fchmod(m_targetFd, m_oldMode) != 0)
        errno = 0;
    const int fd = std::exchange(m_targetFd, -1);
    if (::close(fd) != 0)
        failAfterTouchingTarget(errno);
    discard();
}

void writeFileAtomically(const QString &path, QByteArrayView bytes, files::FileSystem &fs)
{
    AtomicFileWriter writer(path, fs);
    writer.write(bytes);
    writer.commit();
}

}  // namespace qf::docs
