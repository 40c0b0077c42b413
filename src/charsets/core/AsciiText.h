#pragma once
// The byte tests the declaration scanners share: declarations are ASCII, whatever charset the page is in.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qf::charsets::ascii {

inline char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// White space as the HTML standard counts it.
inline bool isSpace(char c)
{
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// Whether `text` holds `prefix` at `at`, ASCII case ignored; `prefix` is lower case.
inline bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix)
{
    if (at > text.size() || text.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[at + i]) != prefix[i])
            return false;
    return true;
}

// Calls `visit(index)` for each byte above 0x7F in [i, n), in order, until it returns true; returns whether
// it did. Sixteen bytes are looked at a time, and only the high ones are visited.
template <typename Visit>
inline bool anyHighByte(const unsigned char *p, std::size_t i, std::size_t n, Visit &&visit)
{
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        unsigned high = unsigned(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i))));
        for (; high != 0; high &= high - 1)
            if (visit(i + std::size_t(std::countr_zero(high))))
                return true;
    }
#endif
    for (; i < n; ++i)
        if (p[i] >= 0x80 && visit(i))
            return true;
    return false;
}

}  // namespace qf::charsets::ascii
