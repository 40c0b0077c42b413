#include "files/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>

namespace qf::files {
namespace {

constexpr std::string_view kTempMarker = ".quillforge-tmp-";
constexpr std::size_t kRandomPart = 6;       // mkostemp's XXXXXX
constexpr std::size_t kMaxNameInTemp = 180;  // keeps the temporary name below NAME_MAX

int failureCode()
{
    return errno ? errno : EIO;
}

}  // namespace

FileSystem &FileSystem::system()
{
    static FileSystem fs;
    return fs;
}

bool isTemporaryName(const std::string &name)
{
    // Exactly what createTemporary makes: a dot, the page's name (1 to kMaxNameInTemp bytes), the marker
    // and mkostemp's six letters or digits. A user's ".notes.quillforge-tmp-v2.txt" is not ours.
    if (name.size() < 1 + 1 + kTempMarker.size() + kRandomPart || name[0] != '.')
        return false;
    const std::size_t marker = name.size() - kRandomPart - kTempMarker.size();
    if (marker - 1 > kMaxNameInTemp || std::string_view(name).substr(marker, kTempMarker.size()) != kTempMarker)
        return false;
    for (std::size_t i = name.size() - kRandomPart; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

int FileSystem::listDirectory(const std::string &dir, std::vector<DirectoryEntry> &entries)
{
    std::unique_ptr<DIR, int (*)(DIR *)> d(::opendir(dir.c_str()), ::closedir);
    if (!d)
        return failureCode();
    const int dirFd = ::dirfd(d.get());
    errno = 0;
    while (const dirent *e = ::readdir(d.get())) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..")
            continue;
        bool isDir = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st;
            isDir = ::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back({std::string(name), isDir});
        errno = 0;
    }
    return errno;
}

int FileSystem::linkStatus(const std::string &path, struct stat &st)
{
    return ::lstat(path.c_str(), &st) == 0 ? 0 : failureCode();
}

int FileSystem::resolve(const std::string &path, std::string &resolved)
{
    std::unique_ptr<char, void (*)(void *)> real(::realpath(path.c_str(), nullptr), std::free);
    if (!real)
        return failureCode();
    resolved = real.get();
    return 0;
}

int FileSystem::openForReading(const std::string &path, int &fd)
{
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    return fd >= 0 ? 0 : failureCode();
}

int FileSystem::status(int fd, struct stat &st)
{
    return ::fstat(fd, &st) == 0 ? 0 : failureCode();
}

int FileSystem::read(int fd, char *buffer, std::size_t size, std::size_t &got)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0) {
            got = std::size_t(n);
            return 0;
        }
        if (errno != EINTR)
            return failureCode();
    }
}

int FileSystem::createTemporary(const std::string &dir, const std::string &forName, const struct stat &like, int &fd,
                                std::string &tempPath)
{
    std::string path = dir;
    if (path.empty() || path.back() != '/')
        path += '/';
    // The rename needs only the directory's permission, but a page the user made read-only is not ours
    // to replace: it fails as writing it in place would.
    if (::faccessat(AT_FDCWD, (path + forName).c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return failureCode();
    path += '.';
    path += forName.substr(0, kMaxNameInTemp);
    path += kTempMarker;
    path.append(kRandomPart, 'X');
    fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0)
        return failureCode();
    // The lock tells a concurrent run's leftover cleaning that this file is still being written.
    ::flock(fd, LOCK_EX | LOCK_NB);
    // Ownership is kept where we are allowed to (running as root over someone's site). The file's own
    // owner and group are compared, not the process's: in a set-group-id folder the file gets the
    // folder's group, which may let other users read a page only its group could.
    // A user who may not give the file away may still give it a group of theirs.
    struct stat made;
    if (::fstat(fd, &made) == 0 && made.st_uid != like.st_uid)
        (void)::fchown(fd, like.st_uid, like.st_gid);
    if (::fstat(fd, &made) == 0 && made.st_gid != like.st_gid)
        (void)::fchown(fd, uid_t(-1), like.st_gid);
    tempPath = std::move(path);
    return 0;
}

int FileSystem::applyPermissions(int fd, const struct stat &like)
{
    mode_t mode = like.st_mode & 07777;
    struct stat made;
    if (::fstat(fd, &made) != 0)
        return failureCode();
    if (made.st_gid != like.st_gid)
        mode &= ~mode_t(S_IRWXG | S_ISGID);
    return ::fchmod(fd, mode) == 0 ? 0 : failureCode();
}

int FileSystem::write(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        std::size_t n = 0;
        if (const int err = writeSome(fd, data, size, n)) {
            if (err == EINTR)
                continue;
            return err;
        }
        data += n;
        size -= n;
    }
    return 0;
}

int FileSystem::writeSome(int fd, const char *data, std::size_t size, std::size_t &written)
{
    written = 0;
    const ssize_t n = ::write(fd, data, size);
    if (n < 0)
        return failureCode();
    written = std::size_t(n);
    return 0;
}

int FileSystem::sync(int fd)
{
    return ::fsync(fd) == 0 ? 0 : failureCode();
}

int FileSystem::createBackup(const std::string &path, const struct stat &like, int &fd)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string parent = path.substr(0, slash);
        if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST)
            return failureCode();
    }
    // A copy is readable by its owner only, and not even by them when the page was not.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, like.st_mode & 0600);
    return fd >= 0 ? 0 : failureCode();
}

int FileSystem::flush(std::span<const int> fds, std::vector<int> &errors)
{
    errors.assign(fds.size(), 0);
    // One syncfs per file system writes the whole batch with a single journal commit, where one
    // fdatasync per file would commit once per file. Only when it fails is each file asked on its own,
    // to learn which of them are not safely on disk.
    std::map<dev_t, std::vector<std::size_t>> byDevice;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        struct stat st;
        if (::fstat(fds[i], &st) != 0)
            errors[i] = failureCode();
        else
            byDevice[st.st_dev].push_back(i);
    }
    int first = 0;
    for (const auto &[dev, members] : byDevice) {
        if (::syncfs(fds[members.front()]) == 0)
            continue;
        for (std::size_t i : members) {
            if (::fdatasync(fds[i]) != 0)
                errors[i] = failureCode();
        }
    }
    for (int e : errors)
        if (e && !first)
            first = e;
    return first;
}

int FileSystem::flushDirectories(std::span<const std::string> dirs)
{
    int first = 0;
    for (const std::string &dir : dirs) {
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int err = fd < 0 ? failureCode() : 0;
        if (fd >= 0) {
            if (::fsync(fd) != 0)
                err = failureCode();
            ::close(fd);
        }
        if (err && !first)
            first = err;
    }
    return first;
}

int FileSystem::rename(const std::string &from, const std::string &to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : failureCode();
}

int FileSystem::renameIn(int dirFd, const std::string &from, const std::string &to)
{
    return ::renameat(dirFd, from.c_str(), dirFd, to.c_str()) == 0 ? 0 : failureCode();
}

int FileSystem::remove(const std::string &path)
{
    return ::unlink(path.c_str()) == 0 ? 0 : failureCode();
}

int FileSystem::close(int fd)
{
    return ::close(fd) == 0 ? 0 : failureCode();
}

int FileSystem::removeLeftover(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return failureCode();
    int err = 0;
    struct stat st;
    if (::fstat(fd, &st) != 0)
        err = failureCode();
    else if (!S_ISREG(st.st_mode))
        err = EPERM;
    else if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        err = errno == EWOULDBLOCK ? EBUSY : failureCode();
    else if (::unlink(path.c_str()) != 0)
        err = failureCode();
    ::close(fd);
    return err;
}

}  // namespace qf::files
