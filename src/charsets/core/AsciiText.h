#pragma once
// The byte tests the declaration scanners share: declarations are ASCII, whatever charset the page is in.

#include <cstddef>
#include <string_view>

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

}  // namespace qf::charsets::ascii
