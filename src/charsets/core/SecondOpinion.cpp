#include "charsets/core/SecondOpinion.h"

#include "charsets/core/AnyCharset.h"
#include "charsets/core/AsciiText.h"
#include "files/Utf8.h"

#include <uchardet.h>

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

namespace qf::charsets {

std::string uchardetCharset(std::string_view bytes)
{
    // uchardet reads a few megabytes a second, and its answer is settled long before a megabyte: a large
    // page is judged on its first megabyte, so that opening or converting it does not wait seconds.
    bytes = bytes.substr(0, kUchardetSample);
    // A detector holds a prober for every charset it knows, far more to set up than to reset: each thread
    // keeps one. A page is often asked about more than once while it is decided, so the last page's answer
    // is kept too, with its bytes.
    struct Last {
        std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector{uchardet_new(), &uchardet_delete};
        std::string bytes;
        std::string answer;
        bool valid = false;
    };
    thread_local Last last;
    if (last.valid && last.bytes == bytes)
        return last.answer;
    if (!last.detector)
        return {};
    uchardet_reset(last.detector.get());
    last.valid = false;
    if (uchardet_handle_data(last.detector.get(), bytes.data(), bytes.size()) != 0)
        return {};
    uchardet_data_end(last.detector.get());
    const char *name = uchardet_get_charset(last.detector.get());
    last.answer = name ? std::string(name) : std::string();
    last.bytes.assign(bytes);
    last.valid = true;
    return last.answer;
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

namespace {

// Which bytes above 0x7F are Latin letters when read alone in `encoding` (a lead byte of a multi-byte
// encoding is none), worked out once per encoding: decoding a byte through iconv costs far more than
// the scan of a page that asks.
const std::array<bool, 128> &latinLetterBytes(WebEncoding encoding)
{
    constexpr std::size_t kMaxEncodings = 64;
    static std::array<std::once_flag, kMaxEncodings> once;
    static std::array<std::array<bool, 128>, kMaxEncodings> tables;
    const auto index = std::size_t(encoding);
    std::call_once(once.at(index), [&] {
        for (int b = 0x80; b <= 0xFF; ++b) {
            const AnyDecoding d = decodeAny(encoding, std::string(1, char(b)), 0);
            const std::optional<char32_t> c = d.clean() ? onlyCodePoint(d.text) : std::nullopt;
            tables[index][b - 0x80] = c && isLatinLetter(*c);
        }
    });
    return tables[index];
}

const std::array<bool, 128> &latinLetterBytes(LegacyCharset charset)
{
    static std::array<std::once_flag, 3> once;
    static std::array<std::array<bool, 128>, 3> tables;
    const auto index = std::size_t(charset);
    std::call_once(once.at(index), [&] {
        for (int b = 0x80; b <= 0xFF; ++b) {
            const std::optional<char32_t> c = onlyCodePoint(decodeLegacyText(charset, std::string(1, char(b))));
            tables[index][b - 0x80] = c && isLatinLetter(*c);
        }
    });
    return tables[index];
}

}  // namespace

namespace {

// The scan of readsLettersInsideWords, for several charsets at once.
bool lettersInsideWords(std::string_view bytes, std::span<const std::array<bool, 128> *const> others,
                        const std::array<bool, 128> &westernLetter)
{
    const auto isLetterByte = [](unsigned char b, const std::array<bool, 128> &known) {
        if (b < 0x80)
            return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
        return known[b - 0x80];
    };
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    if (n < 3)
        return false;
    return ascii::anyHighByte(p, 1, n - 1, [&](std::size_t i) {
        if (westernLetter[p[i] - 0x80])
            return false;
        for (const std::array<bool, 128> *other : others) {
            // A letter in the other charset whose neighbours are letters in it too.
            if (isLetterByte(p[i], *other) && isLetterByte(p[i - 1], *other) && isLetterByte(p[i + 1], *other))
                return true;
        }
        return false;
    });
}

}  // namespace

bool readsLettersInsideWords(std::string_view bytes, const std::string &charset, LegacyCharset western)
{
    const std::optional<WebEncoding> encoding = webEncodingForLabel(charset);
    if (!encoding)
        return false;
    const std::array<bool, 128> *const other[] = {&latinLetterBytes(*encoding)};
    return lettersInsideWords(bytes, other, latinLetterBytes(western));
}

bool readsCentralEuropeanLettersInsideWords(std::string_view bytes, LegacyCharset western)
{
    const std::array<bool, 128> *const others[] = {&latinLetterBytes(WebEncoding::Windows1250),
                                                   &latinLetterBytes(WebEncoding::Iso8859_2)};
    return lettersInsideWords(bytes, others, latinLetterBytes(western));
}

namespace {

enum class Script { AsciiLetter, Neutral, Latin, Cyrillic, Greek, Kana, Han, Hangul, Other };

Script scriptOf(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? Script::AsciiLetter : Script::Neutral;
    if (c <= 0x9F)
        return Script::Other;  // C1 controls: a byte the encoding has no character for in text
    if (c <= 0xBF || c == 0xD7 || c == 0xF7 || (c >= 0x2B0 && c <= 0x2FF))
        return Script::Neutral;  // Latin-1 symbols, × ÷, spacing accents (ˇ ˘ ˝ of ISO-8859-2)
    if (isLatinLetter(c))
        return Script::Latin;
    if (c >= 0x370 && c <= 0x3FF)
        return (c == 0x37E || c == 0x387) ? Script::Neutral : Script::Greek;
    if (c >= 0x1F00 && c <= 0x1FFF)
        return Script::Greek;
    if (c >= 0x400 && c <= 0x52F)
        return Script::Cyrillic;
    if ((c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFE30 && c <= 0xFE4F) ||
        (c >= 0xFF01 && c <= 0xFF65) || (c >= 0xFFE0 && c <= 0xFFEE))
        return Script::Neutral;  // punctuation, symbols, box drawing, CJK punctuation, full-width forms
    if ((c >= 0x3041 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF))
        return Script::Kana;
    if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF))
        return Script::Han;
    if ((c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3131 && c <= 0x318E))
        return Script::Hangul;
    return Script::Other;  // half-width katakana, U+FFFD, controls, scripts no encoding here is for
}

// The scripts an encoding's text may hold beyond ASCII, as a set of bits, and the one it must show.
struct ScriptsOf {
    unsigned allowed = 0;
    Script required = Script::Other;
};

unsigned scriptBit(Script s)
{
    return 1u << unsigned(s);
}

ScriptsOf scriptsOf(WebEncoding e)
{
    switch (e) {
    case WebEncoding::Windows1251:
    case WebEncoding::Koi8R:
    case WebEncoding::Koi8U:
    case WebEncoding::Iso8859_5:
    case WebEncoding::Ibm866:
    case WebEncoding::XMacCyrillic:
        return {scriptBit(Script::Cyrillic), Script::Cyrillic};
    case WebEncoding::Windows1253:
    case WebEncoding::Iso8859_7:
        return {scriptBit(Script::Greek), Script::Greek};
    case WebEncoding::ShiftJis:
    case WebEncoding::EucJp:
    case WebEncoding::Iso2022Jp:
        return {scriptBit(Script::Kana) | scriptBit(Script::Han), Script::Kana};
    case WebEncoding::Gbk:
    case WebEncoding::Gb18030:
    case WebEncoding::Big5:
        return {scriptBit(Script::Han), Script::Han};
    case WebEncoding::EucKr:
        return {scriptBit(Script::Hangul) | scriptBit(Script::Han), Script::Hangul};
    case WebEncoding::Windows1250:
    case WebEncoding::Iso8859_2:
        return {scriptBit(Script::Latin), Script::Latin};
    default:
        return {};
    }
}

}  // namespace

namespace {

// The letter case of a Cyrillic or Greek letter: 1 capital, -1 small, 0 neither (or another script).
int caseOf(char32_t c)
{
    if (c >= 0x410 && c <= 0x42F)
        return 1;
    if (c >= 0x430 && c <= 0x44F)
        return -1;
    if (c >= 0x400 && c <= 0x40F)
        return 1;
    if (c >= 0x450 && c <= 0x45F)
        return -1;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4FF))
        return c % 2 == 0 ? 1 : -1;
    if ((c >= 0x391 && c <= 0x3A9) || c == 0x386 || (c >= 0x388 && c <= 0x38F))
        return 1;
    if ((c >= 0x3AC && c <= 0x3CE) || c == 0x390)
        return -1;
    return 0;
}

}  // namespace

namespace {

// Calls `visit(c)` for each character of `utf8`, a byte that starts no valid sequence being
// files::kRawByteBase + the byte.
template <typename Visit>
void forEachCodePoint(std::string_view utf8, Visit &&visit)
{
    const QByteArrayView text(utf8.data(), qsizetype(utf8.size()));
    for (qsizetype i = 0; i < text.size();) {
        const files::Utf8Unit unit = files::decodeUtf8At(text, i);
        visit(unit.value);
        i += unit.length;
    }
}

}  // namespace

bool readsInNaturalLetterCase(std::string_view utf8)
{
    std::size_t words = 0, swapped = 0, small = 0, capitals = 0;
    int prev = 0;            // the case of the previous character, 0 outside a word
    bool inSwapped = false;  // this word already counted
    forEachCodePoint(utf8, [&](char32_t c) {
        const int now = caseOf(c);
        if (now == 0) {
            prev = 0;
            return;
        }
        ++(now < 0 ? small : capitals);
        if (prev == 0) {
            ++words;
            inSwapped = false;
        } else if (prev < 0 && now > 0 && !inSwapped) {
            ++swapped;
            inSwapped = true;
        }
        prev = now;
    });
    return words >= 8 && swapped * 20 <= words && small >= capitals;
}

bool utf8SequencesReadAsText(std::string_view bytes)
{
    std::array<std::size_t, std::size_t(Script::Other) + 1> counts{};
    std::size_t letters = 0;
    forEachCodePoint(bytes, [&](char32_t c) {
        if (c < 0x80 || c >= files::kRawByteBase)
            return;  // ASCII, or a byte that starts no valid sequence
        Script s = scriptOf(c);
        if (s == Script::Neutral)
            return;
        if (s == Script::Kana)
            s = Script::Han;  // Japanese text mixes them
        ++counts[std::size_t(s)];
        ++letters;
    });
    if (letters == 0)
        return true;  // punctuation and symbols only: nothing says they are not text
    const std::size_t other = counts[std::size_t(Script::Other)];
    counts[std::size_t(Script::Other)] = 0;
    const std::size_t most = *std::max_element(counts.begin(), counts.end());
    return other * 4 <= letters && most * 4 >= letters * 3;
}

WebEncoding siblingReadingMoreLetters(std::string_view bytes, WebEncoding encoding)
{
    std::optional<WebEncoding> sibling;
    switch (encoding) {
    case WebEncoding::Windows1250:
        sibling = WebEncoding::Iso8859_2;
        break;
    case WebEncoding::Iso8859_2:
        sibling = WebEncoding::Windows1250;
        break;
    case WebEncoding::Windows1253:
        sibling = WebEncoding::Iso8859_7;
        break;
    case WebEncoding::Iso8859_7:
        sibling = WebEncoding::Windows1253;
        break;
    default:
        return encoding;
    }
    const AnyDecoding ours = decodeAny(encoding, bytes, 0);
    const AnyDecoding theirs = decodeAny(*sibling, bytes, 0);
    if (!theirs.clean() || !textFitsScriptOf(theirs.text, *sibling, true))
        return encoding;
    if (!ours.clean())
        return *sibling;
    const auto letter = [](char32_t c) {
        const Script s = scriptOf(c);
        return s == Script::Latin || s == Script::Greek || s == Script::AsciiLetter;
    };
    // Both are single-byte encodings: each byte is one character in either text.
    const QByteArrayView a(ours.text.data(), qsizetype(ours.text.size()));
    const QByteArrayView b(theirs.text.data(), qsizetype(theirs.text.size()));
    std::size_t oursLetters = 0, theirsLetters = 0;
    for (qsizetype i = 0, j = 0; i < a.size() && j < b.size();) {
        const files::Utf8Unit x = files::decodeUtf8At(a, i), y = files::decodeUtf8At(b, j);
        i += x.length;
        j += y.length;
        if (x.value != y.value) {
            oursLetters += letter(x.value);
            theirsLetters += letter(y.value);
        }
    }
    return theirsLetters > oursLetters ? *sibling : encoding;
}

bool textFitsScriptOf(std::string_view utf8, WebEncoding encoding, bool strict)
{
    const ScriptsOf want = scriptsOf(encoding);
    if (want.allowed == 0)
        return false;
    const bool latin = want.required == Script::Latin;
    bool seen = false;
    Script prev = Script::Neutral, beforePrev = Script::Neutral;
    bool prevSymbol = false;  // the previous character is a Latin-1 symbol such as ± or ¶
    const QByteArrayView text(utf8.data(), qsizetype(utf8.size()));
    for (qsizetype i = 0; i < text.size();) {
        const files::Utf8Unit unit = files::decodeUtf8At(text, i);
        i += unit.length;
        const char32_t c = unit.value;  // a byte that starts no valid sequence is of no script: Other
        const Script s = scriptOf(c);
        if (s == Script::Other)
            return false;
        const bool letter = s == Script::AsciiLetter || s == Script::Latin;
        // Latin text has no symbol inside a word: ISO-8859-2's ą read as windows-1250 is ±.
        if (latin && letter && prevSymbol && (beforePrev == Script::AsciiLetter || beforePrev == Script::Latin))
            return false;
        prevSymbol = c >= 0xA1 && c <= 0xFF && c != 0xB7 && s == Script::Neutral;
        beforePrev = prev;
        if (s != Script::AsciiLetter && s != Script::Neutral) {
            if (!(want.allowed & scriptBit(s)))
                return false;
            if (s == want.required)
                seen = true;
            if (!latin && prev == Script::AsciiLetter)
                return false;
        } else if (s == Script::AsciiLetter && !latin && prev != Script::AsciiLetter && prev != Script::Neutral) {
            return false;
        }
        prev = s;
    }
    return seen || !strict;
}

}  // namespace qf::charsets
