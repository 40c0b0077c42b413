/*
 * Validates, measures and decodes UTF-8, all from leadOf(), which tells from the first byte how
 * long a sequence is and how far its second byte is restricted. The validator carries that
 * knowledge from one feed() to the next, whereas the measuring and decoding functions need the
 * complete sequence in front of them and treat a cut-off one as invalid.
 */
#include "files/Utf8.h"

#include <cstring>

namespace qf::files {

namespace {
// For a lead byte: how many continuation bytes follow and the allowed range of the first one (the ranges
// exclude overlong forms, surrogates and values above U+10FFFF). Zero continuations and an empty range mark
// a byte that cannot start a sequence.
struct Lead {
    int continuations;
    unsigned char low;
    unsigned char high;
};

// The narrowed ranges do the work of a check on the decoded value: E0 80 would begin an overlong
// form, ED A0 the surrogate U+D800 and F4 90 the value U+110000.
constexpr Lead leadOf(unsigned char b)
{
    if (b < 0x80)
        return {0, 0, 0};
    if (b >= 0xC2 && b <= 0xDF)
        return {1, 0x80, 0xBF};
    if (b == 0xE0)
        return {2, 0xA0, 0xBF};
    if (b == 0xED)
        return {2, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF)
        return {2, 0x80, 0xBF};
    if (b == 0xF0)
        return {3, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return {3, 0x80, 0xBF};
    if (b == 0xF4)
        return {3, 0x80, 0x8F};
    // What is left is 80 to BF (continuation bytes), C0 and C1 (overlong forms only) and F5 to FF
    // (beyond U+10FFFF).
    return {-1, 1, 0};
}

// Needs eight readable bytes at p. The copy avoids an unaligned read, and as the mask tests the
// top bit of each byte, byte order does not matter.
bool allAscii8(const unsigned char *p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}
}  // namespace

void Utf8Validator::feed(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    // An error is final: once m_valid is false, later pieces are not looked at.
    while (m_valid && p < end) {
        if (m_pending == 0) {
            p = skipAscii(p, end);
            if (p == end)
                break;
            const unsigned char b = *p++;
            if (b < 0x80)
                continue;
            const Lead lead = leadOf(b);
            if (lead.continuations <= 0) {
                m_valid = false;
                break;
            }
            m_pending = lead.continuations;
            m_low = lead.low;
            m_high = lead.high;
        } else {
            const unsigned char b = *p++;
            if (b < m_low || b > m_high) {
                m_valid = false;
                break;
            }
            // The narrowed range holds for the second byte only. For E2 82 AC, E2 leaves 2
            // pending, 82 leaves 1 and AC leaves 0.
            --m_pending;
            m_low = 0x80;
            m_high = 0xBF;
        }
    }
}

const unsigned char *skipAscii(const unsigned char *p, const unsigned char *end)
{
    while (end - p >= 8 && allAscii8(p))
        p += 8;
    // Finds the exact byte within the word that stopped the loop above, or walks the last seven
    // bytes or fewer.
    while (p < end && *p < 0x80)
        ++p;
    return p;
}

int utf8SequenceLength(const unsigned char *p, const unsigned char *end)
{
    // p must be before end, as its byte is read unchecked. The length test stands before the reads
    // of p[1].
    const Lead lead = leadOf(*p);
    if (lead.continuations <= 0 || end - p <= lead.continuations || p[1] < lead.low || p[1] > lead.high)
        return 0;
    for (int i = 2; i <= lead.continuations; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    return lead.continuations + 1;
}

bool isValidUtf8(QByteArrayView bytes)
{
    Utf8Validator v;
    v.feed(bytes);
    return v.finish();
}

Utf8Unit decodeUtf8At(QByteArrayView text, qsizetype pos)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data()) + pos;
    const qsizetype left = text.size() - pos;
    const unsigned char b = p[0];
    if (b < 0x80)
        return {b, 1};
    const Lead lead = leadOf(b);
    // A failure takes one byte, so a caller stepping by length still moves on: a text ending in E2
    // 82 yields 0x1100E2, then 0x110082.
    if (lead.continuations <= 0 || left <= lead.continuations)
        return {kRawByteBase + b, 1};
    if (p[1] < lead.low || p[1] > lead.high)
        return {kRawByteBase + b, 1};
    // The shift leaves 5, 4 or 3 payload bits for 1, 2 or 3 continuations. E2 82 AC goes from 2 to
    // 0x82 to 0x20AC.
    char32_t c = b & (0x3F >> lead.continuations);
    c = (c << 6) | (p[1] & 0x3F);
    for (int i = 2; i <= lead.continuations; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return {kRawByteBase + b, 1};
        c = (c << 6) | (p[i] & 0x3F);
    }
    return {c, lead.continuations + 1};
}

}  // namespace qf::files
