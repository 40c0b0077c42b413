#include "charsets/core/LegacyFile.h"

#include "charsets/core/FileError.h"
#include "charsets/core/FileSystem.h"

#include <cerrno>

namespace qf::charsets {

std::string ReadLegacyFile(LegacyCharset charset, const std::string &path)
{
    return ReadLegacyFile(charset, path, FileSystem::system());
}

std::string ReadLegacyFile(LegacyCharset charset, const std::string &path, FileSystem &fs)
{
    const auto failWith = [&path](std::string_view reason) {
        throw FileError(path, OpenErrorText(path, reason));
    };
    int fd = -1;
    if (int err = fs.openForReading(path, fd))
        failWith(SystemErrorText(err));

    struct Closer {
        FileSystem &fs;
        int fd;
        ~Closer() { fs.close(fd); }
    } closer{fs, fd};

    struct stat st;
    if (int err = fs.status(fd, st))
        failWith(SystemErrorText(err));
    if (S_ISDIR(st.st_mode))
        failWith(SystemErrorText(EISDIR));
    if (!S_ISREG(st.st_mode))
        failWith(kNotRegularText);

    // Sized from the file, but read to its real end in case it changed meanwhile.
    std::string bytes;
    bytes.resize(std::size_t(st.st_size) + 1);
    std::size_t size = 0;
    for (;;) {
        if (size == bytes.size())
            bytes.resize(bytes.size() * 2);
        std::size_t got = 0;
        if (int err = fs.read(fd, bytes.data() + size, bytes.size() - size, got))
            failWith(SystemErrorText(err));
        if (got == 0)
            break;
        size += got;
    }
    bytes.resize(size);
    return DecodeLegacyText(charset, bytes);
}

}  // namespace qf::charsets
