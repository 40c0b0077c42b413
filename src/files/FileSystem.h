#pragma once
// The file-system operations that the batch conversion and the editor's save are made of, one virtual
// function each, so that a test can make any single step fail for one file. Every function returns 0 on
// success or the errno value of the failure; the default implementation is plain POSIX. Paths are
// std::string (the Qt layer converts at its edge). The conversion calls flush() and close() from helper
// threads as well, so an implementation must allow those to run beside the other calls.

#include <sys/stat.h>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace qf::files {

struct DirectoryEntry {
    std::string name;
    bool isDirectory = false;  // a real directory, not a symbolic link to one
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The file system of the running process.
    static FileSystem &system();

    virtual int listDirectory(const std::string &dir, std::vector<DirectoryEntry> &entries);
    virtual int linkStatus(const std::string &path, struct stat &st);
    // The final target of `path` with every symbolic link resolved.
    virtual int resolve(const std::string &path, std::string &resolved);

    // Opens without blocking on FIFOs and devices; the caller checks the kind with status().
    virtual int openForReading(const std::string &path, int &fd);
    virtual int status(int fd, struct stat &st);
    // Reads up to `size` bytes; `got` 0 means end of file.
    virtual int read(int fd, char *buffer, std::size_t size, std::size_t &got);

    // Creates a new, empty, exclusively locked temporary file in `dir` whose name marks it as ours (see
    // IsTemporaryName), readable by its owner only, with the owner and group of `like` where allowed.
    // Fails when the file `forName` in `dir` exists but may not be written.
    virtual int createTemporary(const std::string &dir, const std::string &forName, const struct stat &like, int &fd,
                                std::string &tempPath);
    // Writes all `size` bytes, through as many writeSome() calls as it takes.
    virtual int write(int fd, const char *data, std::size_t size);
    // One write call: `written` gets how many bytes went out (possibly fewer than `size`, 0 included).
    virtual int writeSome(int fd, const char *data, std::size_t size, std::size_t &written);
    // Makes the data of one file durable (fsync).
    virtual int sync(int fd);
    // Gives a temporary file the permission bits of `like`, once its bytes are written: a write by a
    // process without CAP_FSETID clears the set-user-id and set-group-id bits. When the group of `like`
    // could not be kept, the group's bits are dropped, so that no other group may read the page.
    virtual int applyPermissions(int fd, const struct stat &like);
    // Creates the file `path` for a backup copy, with its missing parent directories (readable by their
    // owner only) and the permission bits of `like` limited to the owner's; fails with EEXIST rather than
    // replace an earlier backup.
    virtual int createBackup(const std::string &path, const struct stat &like, int &fd);
    // Makes the data of all `fds` durable together; `errors` gets one entry per fd (0 when that file is
    // safely on disk).
    virtual int flush(std::span<const int> fds, std::vector<int> &errors);
    // Makes renames done in `dirs` durable.
    virtual int flushDirectories(std::span<const std::string> dirs);
    virtual int rename(const std::string &from, const std::string &to);
    // Renames `from` to `to`, both names in the folder opened as `dirFd`.
    virtual int renameIn(int dirFd, const std::string &from, const std::string &to);
    virtual int remove(const std::string &path);
    virtual int close(int fd);

    // Removes a temporary file left by a conversion that crashed; one still held by a running conversion
    // is left alone (EBUSY).
    virtual int removeLeftover(const std::string &path);
};

// Whether `name` is one of our temporary files: ".<original name>.quillforge-tmp-XXXXXX", the X being
// letters or digits.
bool isTemporaryName(const std::string &name);

}  // namespace qf::files
