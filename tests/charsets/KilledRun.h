#pragma once
// A conversion stopped halfway, as a power cut or a kill would stop it.

#include "charsets/core/Conversion.h"
#include "charsets/core/FileSystem.h"

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace qf::charsets::test {

// Runs `request` in batches of `batchFiles` in a child process that is killed (SIGKILL) at its rename
// number `fatalRename`, as a power cut or a kill would stop a run halfway. False when the run ended before
// that rename, or the child could not be run.
inline bool convertKilledAtRename(const ConversionRequest &request, int fatalRename, std::size_t batchFiles)
{
    class KillingFileSystem : public FileSystem {
    public:
        explicit KillingFileSystem(int fatal) : m_fatal(fatal) {}
        int rename(const std::string &from, const std::string &to) override
        {
            if (++m_renames == m_fatal)
                ::raise(SIGKILL);
            return FileSystem::rename(from, to);
        }

    private:
        int m_fatal;
        int m_renames = 0;
    };
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        KillingFileSystem fs(fatalRename);
        Converter(fs, {batchFiles, 64u << 20}).convertDirectories(request);
        ::_exit(0);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status);
}

}  // namespace qf::charsets::test
