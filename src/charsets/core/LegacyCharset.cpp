#include "charsets/core/LegacyCharset.h"

#include "files/Utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>

namespace qf::charsets {
namespace {

// Code points of bytes 0x80..0xFF. The upper half of windows-1252 and ISO-8859-15 differs from
// ISO-8859-1 only in the places listed; everything else is the byte's own value.
using HighHalf = std::array<char32_t, 128>;

constexpr HighHalf latin1High()
{
    HighHalf h{};
    for (int i = 0; i < 128; ++i)
        h[i] = char32_t(0x80 + i);
    return h;
}

constexpr HighHalf windows1252High()
{
    HighHalf h = latin1High();
    // 0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned and keep their C1 control value.
    constexpr char32_t c1[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
    };
    for (int i = 0; i < 32; ++i)
        h[i] = c1[i];
    return h;
}

constexpr HighHalf latin9High()
{
    HighHalf h = latin1High();
    h[0xA4 - 0x80] = 0x20AC;
    h[0xA6 - 0x80] = 0x0160;
    h[0xA8 - 0x80] = 0x0161;
    h[0xB4 - 0x80] = 0x017D;
    h[0xB8 - 0x80] = 0x017E;
    h[0xBC - 0x80] = 0x0152;
    h[0xBD - 0x80] = 0x0153;
    h[0xBE - 0x80] = 0x0178;
    return h;
}

// One word per byte value: its UTF-8 form in the word's first bytes in memory order, and its length in
// the remaining byte. The hot loop stores the whole word and then advances by the length; the byte
// stored beyond the character is overwritten by the next one.
struct DecodeTable {
    std::array<std::uint32_t, 256> entry{};
};

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

constexpr std::uint32_t Pack(const unsigned char (&utf8)[3], std::uint32_t length)
{
    if constexpr (kLittleEndian)
        return utf8[0] | (std::uint32_t(utf8[1]) << 8) | (std::uint32_t(utf8[2]) << 16) | (length << 24);
    else
        return (std::uint32_t(utf8[0]) << 24) | (std::uint32_t(utf8[1]) << 16) | (std::uint32_t(utf8[2]) << 8) | length;
}

inline std::uint32_t EntryLength(std::uint32_t entry)
{
    return kLittleEndian ? entry >> 24 : entry & 0xFF;
}

constexpr DecodeTable makeTable(const HighHalf &high)
{
    DecodeTable t{};
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = b < 0x80 ? char32_t(b) : high[b - 0x80];
        unsigned char u[3] = {0, 0, 0};
        std::uint32_t length;
        if (cp < 0x80) {
            u[0] = static_cast<unsigned char>(cp);
            length = 1;
        } else if (cp < 0x800) {
            u[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
            u[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            length = 2;
        } else {
            u[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
            u[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            u[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            length = 3;
        }
        t.entry[b] = Pack(u, length);
    }
    return t;
}

constexpr DecodeTable kWindows1252 = makeTable(windows1252High());
constexpr DecodeTable kLatin1 = makeTable(latin1High());
constexpr DecodeTable kLatin9 = makeTable(latin9High());

const DecodeTable &tableFor(LegacyCharset charset)
{
    switch (charset) {
    case LegacyCharset::Windows1252:
        return kWindows1252;
    case LegacyCharset::Iso8859_1:
        return kLatin1;
    case LegacyCharset::Iso8859_15:
        return kLatin9;
    }
    return kWindows1252;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

inline std::uint64_t loadWord(const unsigned char *p)
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Decodes [in, end) to `out`, which has room for three bytes per input byte plus one byte of slack.
// Pages are mostly ASCII, so whole words without a high bit are copied as they are.
char *decodeRun(const DecodeTable &t, const unsigned char *in, const unsigned char *end, char *out)
{
    while (end - in >= 16) {
        const std::uint64_t a = loadWord(in);
        const std::uint64_t b = loadWord(in + 8);
        if (((a | b) & kHighBits) == 0) {
            std::memcpy(out, in, 16);
            in += 16;
            out += 16;
            continue;
        }
        for (int i = 0; i < 16; ++i) {
            const std::uint32_t e = t.entry[in[i]];
            std::memcpy(out, &e, 4);
            out += EntryLength(e);
        }
        in += 16;
    }
    while (in < end) {
        const std::uint32_t e = t.entry[*in++];
        std::memcpy(out, &e, 4);
        out += EntryLength(e);
    }
    return out;
}

char *copyRun(const unsigned char *in, const unsigned char *end, char *out)
{
    const std::size_t n = std::size_t(end - in);
    if (n)
        std::memcpy(out, in, n);
    return out + n;
}

// The search texts of the declaration rewrite, without the leading "charset=" they share.
std::string_view declaredName(LegacyCharset charset)
{
    return charsetName(charset);
}

constexpr std::string_view kPrefix = "charset";  // the '=' is what the scan looks for
constexpr std::string_view kReplacement = "charset=utf-8";

inline bool isAsciiLetter(unsigned char c)
{
    return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}
inline bool isAsciiAlnum(unsigned char c)
{
    return isAsciiLetter(c) || (c >= '0' && c <= '9');
}

// Compares ignoring the case of ASCII letters; `lower` is already lower case.
inline bool equalsIgnoringCase(const unsigned char *p, std::string_view lower)
{
    for (std::size_t i = 0; i < lower.size(); ++i) {
        const unsigned char c = p[i];
        const unsigned char want = static_cast<unsigned char>(lower[i]);
        if (c != want && !(isAsciiLetter(want) && (c | 0x20) == want))
            return false;
    }
    return true;
}

// If a declaration of `name` starts at p - 7 (p being its '='), returns its end; otherwise nullptr.
// The quoted form is tried first: doing both forms in one scan gives the same result as two passes,
// because the two forms cannot overlap each other or the replacement text.
const unsigned char *matchAt(const unsigned char *eq, const unsigned char *end, std::string_view name)
{
    const unsigned char *p = eq + 1;
    const bool quoted = p < end && *p == '"';
    if (quoted)
        ++p;
    if (std::size_t(end - p) < name.size() + (quoted ? 1 : 0) || !equalsIgnoringCase(p, name))
        return nullptr;
    p += name.size();
    if (quoted && *p++ != '"')
        return nullptr;
    if (p < end && isAsciiAlnum(*p))
        return nullptr;
    return p;
}

// Copies or decodes `bytes` to `out`, putting charset=utf-8 in place of every declaration of `charset`.
template <typename Emit>
char *rewriteInto(LegacyCharset charset, std::string_view bytes, char *out, Emit emitRun)
{
    const auto *const begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = begin + bytes.size();
    const std::string_view name = declaredName(charset);
    const unsigned char *done = begin;  // everything before it is already in `out`
    const unsigned char *scan = begin;
    while (scan < end) {
        const void *hit = std::memchr(scan, '=', std::size_t(end - scan));
        if (!hit)
            break;
        const auto *eq = static_cast<const unsigned char *>(hit);
        scan = eq + 1;
        if (std::size_t(eq - done) < kPrefix.size() || !equalsIgnoringCase(eq - kPrefix.size(), kPrefix))
            continue;
        const unsigned char *matchEnd = matchAt(eq, end, name);
        if (!matchEnd)
            continue;
        out = emitRun(done, eq - kPrefix.size(), out);
        std::memcpy(out, kReplacement.data(), kReplacement.size());
        out += kReplacement.size();
        done = scan = matchEnd;
    }
    return emitRun(done, end, out);
}

// The first touch of fresh memory costs a page fault per 4 KB, which for a text of many megabytes costs
// more than decoding it; asking for huge pages for the bulk of a large result divides the faults by 512.
void preferHugePages([[maybe_unused]] char *data, [[maybe_unused]] std::size_t size)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    if (size < 8 * kHuge)
        return;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHuge - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);  // only a hint
#endif
}

}  // namespace

std::string_view charsetName(LegacyCharset charset)
{
    switch (charset) {
    case LegacyCharset::Windows1252:
        return "windows-1252";
    case LegacyCharset::Iso8859_1:
        return "iso-8859-1";
    case LegacyCharset::Iso8859_15:
        return "iso-8859-15";
    }
    return {};
}

std::optional<LegacyCharset> charsetFromName(std::string_view name)
{
    for (LegacyCharset c : kAllLegacyCharsets) {
        const std::string_view known = charsetName(c);
        if (known.size() == name.size() &&
            equalsIgnoringCase(reinterpret_cast<const unsigned char *>(name.data()), known))
            return c;
    }
    return std::nullopt;
}

std::string decodeLegacyText(LegacyCharset charset, std::string_view bytes)
{
    // Decoded in slices so the result never has to be zero-filled far ahead of the bytes written into
    // it; reserving the worst case up front keeps the string from moving.
    constexpr std::size_t kSlice = 64 * 1024;
    const DecodeTable &t = tableFor(charset);
    std::string out;
    out.reserve(3 * bytes.size() + 16);
    preferHugePages(out.data(), out.capacity());
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = in + bytes.size();
    while (in < end) {
        const std::size_t n = std::min<std::size_t>(kSlice, std::size_t(end - in));
        const std::size_t used = out.size();
        out.resize(used + 3 * n + 16);
        char *const stop = decodeRun(t, in, in + n, out.data() + used);
        out.resize(std::size_t(stop - out.data()));
        in += n;
    }
    return out;
}

std::size_t decodeLegacyTextInto(LegacyCharset charset, std::string_view bytes, char *out)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    return std::size_t(decodeRun(tableFor(charset), in, in + bytes.size(), out) - out);
}

std::string rewriteCharsetDeclaration(LegacyCharset charset, std::string_view text)
{
    // The replacement is never longer than a match, so the text's own size is enough.
    std::string out(text.size(), '\0');
    char *const stop = rewriteInto(charset, text, out.data(), copyRun);
    out.resize(std::size_t(stop - out.data()));
    return out;
}

std::size_t convertLegacyTextInto(LegacyCharset charset, std::string_view bytes, char *out)
{
    const DecodeTable &t = tableFor(charset);
    char *const stop = rewriteInto(charset, bytes, out, [&t](const unsigned char *b, const unsigned char *e, char *o) {
        return decodeRun(t, b, e, o);
    });
    return std::size_t(stop - out);
}

std::string convertLegacyText(LegacyCharset charset, std::string_view bytes)
{
    std::string out(convertedCapacity(bytes.size()), '\0');
    out.resize(convertLegacyTextInto(charset, bytes, out.data()));
    return out;
}

Utf8Scan scanUtf8(std::string_view bytes, std::size_t maxOffsets)
{
    const auto *const begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *p = begin;
    const auto *const end = p + bytes.size();
    Utf8Scan scan;
    while ((p = files::skipAscii(p, end)) < end) {
        if (const int len = files::utf8SequenceLength(p, end)) {
            ++scan.sequences;
            p += len;
            continue;
        }
        ++scan.invalidBytes;
        if (scan.invalidOffsets.size() < maxOffsets)
            scan.invalidOffsets.push_back(std::size_t(p - begin));
        ++p;
        if (scan.invalidOffsets.size() >= maxOffsets)
            break;
    }
    if (p < end && scan.sequences == 0) {
        // Enough offsets are known; what is left to learn is whether any valid sequence follows. Each has
        // a continuation byte (10xxxxxx) right after its lead byte, and legacy text holds few of those
        // (accented letters are 0xC0-0xFF), so only words holding one are looked at closely.
        const auto *const from = p;
        while (p < end && scan.sequences == 0) {
            const std::size_t n = std::min<std::size_t>(8, std::size_t(end - p));
            if (n == 8) {
                const std::uint64_t w = loadWord(p);
                if ((w & ~(w << 1) & kHighBits) == 0) {
                    p += 8;
                    continue;
                }
            }
            for (const unsigned char *q = std::max(from, p - std::min<std::ptrdiff_t>(3, p - from)); q < p + n; ++q) {
                if (*q >= 0xC2 && files::utf8SequenceLength(q, end)) {
                    ++scan.sequences;
                    break;
                }
            }
            p += n;
        }
    }
    if (scan.invalidBytes == 0)
        scan.kind = scan.sequences ? Utf8Kind::Utf8 : Utf8Kind::Ascii;
    else
        scan.kind = scan.sequences ? Utf8Kind::Mixed : Utf8Kind::NotUtf8;
    return scan;
}

Utf8Kind classifyUtf8(std::string_view bytes)
{
    const auto *const begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = begin + bytes.size();
    const auto *const firstHigh = files::skipAscii(begin, end);
    if (firstHigh == end)
        return Utf8Kind::Ascii;
    if (files::isValidUtf8(QByteArrayView(firstHigh, end - firstHigh)))
        return Utf8Kind::Utf8;
    return scanUtf8(bytes, 1).kind;  // rare: tell mixed pages from legacy ones
}

}  // namespace qf::charsets
