#pragma once
// UTF-8 checks and decoding over raw bytes. Documents keep whatever bytes their file held, so every reader
// of a document's text must cope with bytes that are not UTF-8: they count as one unit each.

#include <QByteArrayView>
#include <cstdint>

namespace qf::files {

// Checks UTF-8 validity of a byte stream given piece by piece (a sequence may straddle two pieces).
// Overlong forms, surrogates and code points above U+10FFFF are invalid, as is a sequence cut off at the end.
class Utf8Validator {
public:
    void feed(QByteArrayView bytes);
    // True when everything fed so far, taken as a whole, is valid UTF-8.
    bool finish() const { return m_valid && m_pending == 0; }

private:
    bool m_valid = true;
    int m_pending = 0;           // continuation bytes still expected
    unsigned char m_low = 0x80;  // allowed range of the next continuation byte
    unsigned char m_high = 0xBF;
};

bool isValidUtf8(QByteArrayView bytes);

// The first byte at or after p that is 0x80 or above, or end. Web text is mostly ASCII: it is skipped a
// word at a time.
const unsigned char *skipAscii(const unsigned char *p, const unsigned char *end);

// Length (2 to 4) of the valid sequence that starts at p, or 0 when the bytes there are not one (an ASCII
// byte, a stray continuation byte, a cut-off, overlong or surrogate sequence, anything above U+10FFFF).
int utf8SequenceLength(const unsigned char *p, const unsigned char *end);

// One unit of a text: a code point, or a single byte that does not start a valid sequence there.
struct Utf8Unit {
    char32_t value;  // the code point, or kRawByteBase + the byte
    int length;      // bytes taken, 1 to 4
};
inline constexpr char32_t kRawByteBase = 0x110000;

// The unit starting at `text[pos]`; `pos` must be inside `text`.
Utf8Unit decodeUtf8At(QByteArrayView text, qsizetype pos);

// Appends the UTF-8 form of a code point (a raw-byte unit appends its byte).
template <typename Out>
void appendUtf8(Out &out, char32_t c)
{
    if (c >= kRawByteBase) {
        out.push_back(char(c - kRawByteBase));
    } else if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

}  // namespace qf::files
