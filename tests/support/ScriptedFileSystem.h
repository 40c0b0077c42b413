#pragma once
// The file system of the running process, except for the steps of a save that a test replaces to make
// it fail at a chosen point: each of the three calls does what the system does until a test sets its own.
// Like the system calls they stand for, they return -1 and set errno on failure.

#include "files/FileSystem.h"

#include <cerrno>
#include <cstddef>
#include <functional>
#include <string>

#include <stdio.h>
#include <sys/types.h>
#include <unistd.h>

class ScriptedFileSystem : public qf::files::FileSystem {
public:
    std::function<ssize_t(int fd, const void *data, size_t size)> onWrite = [](int fd, const void *data, size_t size) {
        return ::write(fd, data, size);
    };
    std::function<int(int fd)> onSync = [](int fd) { return ::fsync(fd); };
    std::function<int(int dirFd, const char *from, const char *to)> onRename =
        [](int dirFd, const char *from, const char *to) { return ::renameat(dirFd, from, dirFd, to); };

    int writeSome(int fd, const char *data, std::size_t size, std::size_t &written) override
    {
        written = 0;
        const ssize_t n = onWrite(fd, data, size);
        if (n < 0)
            return errno ? errno : EIO;
        written = std::size_t(n);
        return 0;
    }
    int sync(int fd) override { return onSync(fd) == 0 ? 0 : errno ? errno : EIO; }
    int renameIn(int dirFd, const std::string &from, const std::string &to) override
    {
        return onRename(dirFd, from.c_str(), to.c_str()) == 0 ? 0 : errno ? errno : EIO;
    }
};
