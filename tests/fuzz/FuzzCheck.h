#pragma once
// The fuzz targets' assertion: unlike assert() it stays on in release builds, and it aborts so that
// libFuzzer keeps the input and the replay test fails.

#include <cstdio>
#include <cstdlib>

namespace qf::fuzz {

[[noreturn]] inline void invariantBroken(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    std::abort();
}

}  // namespace qf::fuzz

#define QF_FUZZ_CHECK(condition)                                                                                       \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::qf::fuzz::invariantBroken(#condition, __FILE__, __LINE__);                                               \
    } while (false)
