#include "charsets/core/SecondOpinion.h"

#include "charsets/core/AnyCharset.h"

#include <uchardet.h>

#include <iconv.h>

#include <array>
#include <memory>
#include <optional>

namespace qf::charsets {

std::string uchardetCharset(std::string_view bytes)
{
    const std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(), &uchardet_delete);
    if (!detector)
        return {};
    if (uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0)
        return {};
    uchardet_data_end(detector.get());
    const char *name = uchardet_get_charset(detector.get());
    return name ? std::string(name) : std::string();
}

namespace {

bool isOtherScript(char32_t c)
{
    return (c >= 0x0370 && c <= 0x1DFF)      // Greek, Cyrillic, Armenian, Hebrew, Arabic, ..., Thai, Georgian
           || (c >= 0x2E80 && c <= 0xFAFF)   // CJK, kana, Hangul
           || (c >= 0xFB1D && c <= 0xFDFF)   // Hebrew and Arabic presentation forms
           || (c >= 0xFE70 && c <= 0xFEFF);  // Arabic presentation forms
}

}  // namespace

bool readsAsAnotherScript(std::string_view bytes, const std::string &charset)
{
    std::array<bool, 128> present{};
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80)
            present[b - 0x80] = true;
    }
    const iconv_t cd = ::iconv_open("UTF-32LE", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    const std::unique_ptr<void, int (*)(iconv_t)> closer(cd, &::iconv_close);
    for (unsigned i = 0; i < present.size(); ++i) {
        if (!present[i])
            continue;
        char in = char(0x80 + i);
        std::array<unsigned char, 16> out{};
        char *inPtr = &in;
        char *outPtr = reinterpret_cast<char *>(out.data());
        std::size_t inLeft = 1, outLeft = out.size();
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh state for each byte
        // A byte that is not a character on its own starts a character of several bytes.
        if (::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == std::size_t(-1) || inLeft != 0)
            return true;
        if (::iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == std::size_t(-1))
            return true;
        const std::size_t got = out.size() - outLeft;
        for (std::size_t at = 0; at + 4 <= got; at += 4) {
            const char32_t c = char32_t(out[at]) | char32_t(out[at + 1]) << 8 | char32_t(out[at + 2]) << 16 |
                               char32_t(out[at + 3]) << 24;
            if (isOtherScript(c))
                return true;
        }
    }
    return false;
}

namespace {

// The one character of a short UTF-8 text, or nothing.
std::optional<char32_t> onlyCodePoint(const std::string &utf8)
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    if (utf8.size() == 1 && p[0] < 0x80)
        return p[0];
    if (utf8.size() == 2 && (p[0] & 0xE0) == 0xC0)
        return char32_t(p[0] & 0x1F) << 6 | (p[1] & 0x3F);
    if (utf8.size() == 3 && (p[0] & 0xF0) == 0xE0)
        return char32_t(p[0] & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    return std::nullopt;
}

bool isLatinLetter(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
           (c >= 0x1E00 && c <= 0x1EFF);
}

}  // namespace

bool readsLettersInsideWords(std::string_view bytes, const std::string &charset, LegacyCharset western)
{
    const std::optional<WebEncoding> encoding = webEncodingForLabel(charset);
    if (!encoding)
        return false;
    // What each byte above 0x7F of the page is in either charset: 1 a letter, 0 not, -1 not yet known.
    std::array<signed char, 128> otherLetter, westernLetter;
    otherLetter.fill(-1);
    westernLetter.fill(-1);
    const auto isLetterByte = [&](unsigned char b, std::array<signed char, 128> &known, bool other) -> bool {
        if (b < 0x80)
            return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
        signed char &k = known[b - 0x80];
        if (k < 0) {
            const std::string byte(1, char(b));
            std::optional<char32_t> c;
            if (other) {
                const AnyDecoding d = decodeAny(*encoding, byte, 0);
                if (d.clean())
                    c = onlyCodePoint(d.text);
            } else {
                c = onlyCodePoint(DecodeLegacyText(western, byte));
            }
            k = c && isLatinLetter(*c) ? 1 : 0;
        }
        return k == 1;
    };
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    for (std::size_t i = 1; i + 1 < bytes.size(); ++i) {
        if (p[i] < 0x80)
            continue;
        if (!isLetterByte(p[i], otherLetter, true) || isLetterByte(p[i], westernLetter, false))
            continue;
        // Both neighbours are letters in the charset whose reading is being weighed.
        if (isLetterByte(p[i - 1], otherLetter, true) && isLetterByte(p[i + 1], otherLetter, true))
            return true;
    }
    return false;
}

}  // namespace qf::charsets
