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

// Where the first byte above 0x7F lies from `i` on, or `n` when there is none. Pages are mostly ASCII
// markup: sixteen bytes are looked at a time.
inline std::size_t nextHighByte(const unsigned char *p, std::size_t i, std::size_t n)
{
#if defined(__SSE2__)
    while (i + 16 <= n) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        if (const int high = _mm_movemask_epi8(block))
            return i + std::size_t(std::countr_zero(unsigned(high)));
        i += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (const std::uint64_t high = word & 0x8080808080808080ull)
                return i + std::size_t(std::countr_zero(high)) / 8;
            i += 8;
        }
    }
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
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
