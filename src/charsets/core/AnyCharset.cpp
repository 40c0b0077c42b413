#include "charsets/core/AnyCharset.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

// The decoding is glibc's iconv(3), chosen over ICU after measuring both on the multilingual benchmark
// site (bench/charsets/any_decode_bench.cpp): both decode every page of every charset there to exactly
// its text; ICU is 1.2 to 1.7 times faster on the 8-bit charsets and UTF-16, iconv about 1.4 times
// faster on Shift_JIS, EUC-JP, GBK and Big5, both at several hundred MB/s, far beyond what reading and
// writing the pages costs. What decides is coverage of what browsers do: iconv has ISO-8859-16 (ICU
// does not), Big5 with the Hong Kong additions browsers decode (ICU's windows-950 puts them in the
// private use area), and KOI8-U with the letters browsers read at 0xAE and 0xBE (as KOI8-RU); and
// iconv needs no new library. Where glibc offers several tables, the one browsers match is named
// below: Shift_JIS is Microsoft's CP932 (0x5C is a backslash, not a yen sign), EUC-JP the EUC-JP-MS
// variant (with the NEC circled digits), EUC-KR the unified Hangul code CP949, GBK read as GB18030.
// glibc's ISO-2022-JP decoders pass unknown escape sequences through as text, so those are found
// here; JIS X 0201 katakana (ESC ( I) needs the ISO-2022-JP-3 table.
//
// Known differences from browsers: iconv leaves unassigned, and so this reports, the bytes the windows
// code pages have no character for (browsers show C1 controls there, for 0x81 in windows-1252 say),
// and a few rare codes decode to other characters: Big5's 0xF9FE, x-mac-cyrillic's 0xFF (the euro
// sign in browsers).

namespace qf::charsets {

namespace {

struct EncodingRow {
    WebEncoding encoding;
    std::string_view name;
    const char *iconvName;    // null: decoded here, not by iconv
    std::string_view labels;  // space-separated, lower case
};

constexpr EncodingRow kEncodings[] = {
    {WebEncoding::Utf8, "utf-8", "UTF-8", "unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8"},
    {WebEncoding::Ibm866, "ibm866", "IBM866", "866 cp866 csibm866 ibm866"},
    {WebEncoding::Iso8859_2, "iso-8859-2", "ISO-8859-2",
     "csisolatin2 iso-8859-2 iso-ir-101 iso8859-2 iso88592 iso_8859-2 iso_8859-2:1987 l2 latin2"},
    {WebEncoding::Iso8859_3, "iso-8859-3", "ISO-8859-3",
     "csisolatin3 iso-8859-3 iso-ir-109 iso8859-3 iso88593 iso_8859-3 iso_8859-3:1988 l3 latin3"},
    {WebEncoding::Iso8859_4, "iso-8859-4", "ISO-8859-4",
     "csisolatin4 iso-8859-4 iso-ir-110 iso8859-4 iso88594 iso_8859-4 iso_8859-4:1988 l4 latin4"},
    {WebEncoding::Iso8859_5, "iso-8859-5", "ISO-8859-5",
     "csisolatincyrillic cyrillic iso-8859-5 iso-ir-144 iso8859-5 iso88595 iso_8859-5 iso_8859-5:1988"},
    {WebEncoding::Iso8859_6, "iso-8859-6", "ISO-8859-6",
     "arabic asmo-708 csiso88596e csiso88596i csisolatinarabic ecma-114 iso-8859-6 iso-8859-6-e iso-8859-6-i "
     "iso-ir-127 iso8859-6 iso88596 iso_8859-6 iso_8859-6:1987"},
    {WebEncoding::Iso8859_7, "iso-8859-7", "ISO-8859-7",
     "csisolatingreek ecma-118 elot_928 greek greek8 iso-8859-7 iso-ir-126 iso8859-7 iso88597 iso_8859-7 "
     "iso_8859-7:1987 sun_eu_greek"},
    {WebEncoding::Iso8859_8, "iso-8859-8", "ISO-8859-8",
     "csiso88598e csisolatinhebrew hebrew iso-8859-8 iso-8859-8-e iso-ir-138 iso8859-8 iso88598 iso_8859-8 "
     "iso_8859-8:1988 visual"},
    // Logical order differs from visual order in display only: the characters are the same.
    {WebEncoding::Iso8859_8I, "iso-8859-8-i", "ISO-8859-8", "csiso88598i iso-8859-8-i logical"},
    {WebEncoding::Iso8859_10, "iso-8859-10", "ISO-8859-10",
     "csisolatin6 iso-8859-10 iso-ir-157 iso8859-10 iso885910 l6 latin6"},
    {WebEncoding::Iso8859_13, "iso-8859-13", "ISO-8859-13", "iso-8859-13 iso8859-13 iso885913"},
    {WebEncoding::Iso8859_14, "iso-8859-14", "ISO-8859-14", "iso-8859-14 iso8859-14 iso885914"},
    {WebEncoding::Iso8859_15, "iso-8859-15", "ISO-8859-15",
     "csisolatin9 iso-8859-15 iso8859-15 iso885915 iso_8859-15 l9"},
    {WebEncoding::Iso8859_16, "iso-8859-16", "ISO-8859-16", "iso-8859-16"},
    {WebEncoding::Koi8R, "koi8-r", "KOI8-R", "cskoi8r koi koi8 koi8-r koi8_r"},
    {WebEncoding::Koi8U, "koi8-u", "KOI8-RU", "koi8-ru koi8-u"},
    {WebEncoding::Macintosh, "macintosh", "MACINTOSH", "csmacintosh mac macintosh x-mac-roman"},
    {WebEncoding::Windows874, "windows-874", "CP874", "dos-874 iso-8859-11 iso8859-11 iso885911 tis-620 windows-874"},
    {WebEncoding::Windows1250, "windows-1250", "CP1250", "cp1250 windows-1250 x-cp1250"},
    {WebEncoding::Windows1251, "windows-1251", "CP1251", "cp1251 windows-1251 x-cp1251"},
    {WebEncoding::Windows1252, "windows-1252", "CP1252",
     "ansi_x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 iso-ir-100 iso8859-1 iso88591 iso_8859-1 "
     "iso_8859-1:1987 l1 latin1 us-ascii windows-1252 x-cp1252"},
    {WebEncoding::Windows1253, "windows-1253", "CP1253", "cp1253 windows-1253 x-cp1253"},
    {WebEncoding::Windows1254, "windows-1254", "CP1254",
     "cp1254 csisolatin5 iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso_8859-9 iso_8859-9:1989 l5 latin5 "
     "windows-1254 x-cp1254"},
    {WebEncoding::Windows1255, "windows-1255", "CP1255", "cp1255 windows-1255 x-cp1255"},
    {WebEncoding::Windows1256, "windows-1256", "CP1256", "cp1256 windows-1256 x-cp1256"},
    {WebEncoding::Windows1257, "windows-1257", "CP1257", "cp1257 windows-1257 x-cp1257"},
    {WebEncoding::Windows1258, "windows-1258", "CP1258", "cp1258 windows-1258 x-cp1258"},
    {WebEncoding::XMacCyrillic, "x-mac-cyrillic", "MAC-CYRILLIC", "x-mac-cyrillic x-mac-ukrainian"},
    {WebEncoding::Gbk, "gbk", "GB18030",
     "chinese csgb2312 csiso58gb231280 gb2312 gb_2312 gb_2312-80 gbk iso-ir-58 x-gbk"},
    {WebEncoding::Gb18030, "gb18030", "GB18030", "gb18030"},
    {WebEncoding::Big5, "big5", "BIG5-HKSCS", "big5 big5-hkscs cn-big5 csbig5 x-x-big5"},
    {WebEncoding::EucJp, "euc-jp", "EUC-JP-MS", "cseucpkdfmtjapanese euc-jp x-euc-jp"},
    {WebEncoding::Iso2022Jp, "iso-2022-jp", "ISO-2022-JP-3", "csiso2022jp iso-2022-jp"},
    {WebEncoding::ShiftJis, "shift_jis", "CP932",
     "csshiftjis ms932 ms_kanji shift-jis shift_jis sjis windows-31j x-sjis"},
    {WebEncoding::EucKr, "euc-kr", "CP949",
     "cseuckr csksc56011987 euc-kr iso-ir-149 korean ks_c_5601-1987 ks_c_5601-1989 ksc5601 ksc_5601 windows-949"},
    {WebEncoding::Replacement, "replacement", nullptr,
     "csiso2022kr hz-gb-2312 iso-2022-cn iso-2022-cn-ext iso-2022-kr"},
    {WebEncoding::Utf16Be, "utf-16be", "UTF-16BE", "unicodefffe utf-16be"},
    {WebEncoding::Utf16Le, "utf-16le", "UTF-16LE",
     "csunicode iso-10646-ucs-2 ucs-2 unicode unicodefeff utf-16 utf-16le"},
    {WebEncoding::XUserDefined, "x-user-defined", nullptr, "x-user-defined"},
};

constexpr WebEncoding kAll[] = {
    WebEncoding::Utf8,         WebEncoding::Ibm866,      WebEncoding::Iso8859_2,   WebEncoding::Iso8859_3,
    WebEncoding::Iso8859_4,    WebEncoding::Iso8859_5,   WebEncoding::Iso8859_6,   WebEncoding::Iso8859_7,
    WebEncoding::Iso8859_8,    WebEncoding::Iso8859_8I,  WebEncoding::Iso8859_10,  WebEncoding::Iso8859_13,
    WebEncoding::Iso8859_14,   WebEncoding::Iso8859_15,  WebEncoding::Iso8859_16,  WebEncoding::Koi8R,
    WebEncoding::Koi8U,        WebEncoding::Macintosh,   WebEncoding::Windows874,  WebEncoding::Windows1250,
    WebEncoding::Windows1251,  WebEncoding::Windows1252, WebEncoding::Windows1253, WebEncoding::Windows1254,
    WebEncoding::Windows1255,  WebEncoding::Windows1256, WebEncoding::Windows1257, WebEncoding::Windows1258,
    WebEncoding::XMacCyrillic, WebEncoding::Gbk,         WebEncoding::Gb18030,     WebEncoding::Big5,
    WebEncoding::EucJp,        WebEncoding::Iso2022Jp,   WebEncoding::ShiftJis,    WebEncoding::EucKr,
    WebEncoding::Replacement,  WebEncoding::Utf16Be,     WebEncoding::Utf16Le,     WebEncoding::XUserDefined,
};

// One converter per encoding and thread, opened at its first use and reset before each: opening one loads
// and unloads the system's conversion module, which costs more than decoding a small page.
class Converters {
public:
    Converters() { m_open.fill(kClosed); }
    ~Converters()
    {
        for (iconv_t cd : m_open)
            if (cd != kClosed)
                ::iconv_close(cd);
    }
    // A converter from `iconvName` to UTF-8 in its initial state, or kClosed when the system has none.
    iconv_t get(WebEncoding encoding, const char *iconvName)
    {
        iconv_t &cd = m_open[std::size_t(encoding)];
        if (cd == kClosed)
            cd = ::iconv_open("UTF-8", iconvName);
        else
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return cd;
    }

    static inline const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);

private:
    std::array<iconv_t, std::size_t(WebEncoding::XUserDefined) + 1> m_open;
};

const EncodingRow &rowOf(WebEncoding encoding)
{
    for (const EncodingRow &row : kEncodings)
        if (row.encoding == encoding)
            return row;
    return kEncodings[0];  // unreachable: every enumerator has its row (checked by the tests)
}

bool isLabelSpace(char c)
{
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

struct Sink {
    AnyDecoding &result;
    std::size_t maxOffsets;

    void invalid(std::size_t offset)
    {
        ++result.invalidSequences;
        if (result.invalidOffsets.size() < maxOffsets)
            result.invalidOffsets.push_back(offset);
        result.text += kReplacementCharacter;
    }
};

// The offsets of escape bytes that do not start one of the designations browsers read in ISO-2022-JP
// (ASCII, JIS X 0201 Roman and katakana, JIS X 0208); iconv would pass them through as text.
std::vector<std::size_t> unknownIso2022JpEscapes(std::string_view bytes)
{
    static constexpr std::string_view kKnown[] = {"\x1B(B", "\x1B(J", "\x1B(I", "\x1B$@", "\x1B$B"};
    std::vector<std::size_t> offsets;
    for (std::size_t i = bytes.find('\x1B'); i != std::string_view::npos; i = bytes.find('\x1B', i + 1)) {
        const std::string_view rest = bytes.substr(i);
        if (std::none_of(std::begin(kKnown), std::end(kKnown),
                         [&](std::string_view known) { return rest.substr(0, known.size()) == known; }))
            offsets.push_back(i);
    }
    return offsets;
}

// Runs iconv over bytes[from, to), appending to the text; each byte iconv refuses is reported and
// skipped, and input cut short at `to` is reported once.
void iconvRange(iconv_t cd, WebEncoding encoding, std::string_view bytes, std::size_t from, std::size_t to, Sink &sink)
{
    std::string &text = sink.result.text;
    const bool gb = encoding == WebEncoding::Gbk || encoding == WebEncoding::Gb18030;
    const bool utf16 = encoding == WebEncoding::Utf16Le || encoding == WebEncoding::Utf16Be;
    std::size_t pos = from;
    while (pos < to) {
        const std::size_t before = text.size();
        const std::size_t room = 4 * (to - pos) + 16;
        text.resize(before + room);
        char *in = const_cast<char *>(bytes.data() + pos);
        std::size_t inLeft = to - pos;
        char *out = text.data() + before;
        std::size_t outLeft = room;
        const std::size_t r = ::iconv(cd, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        text.resize(before + (room - outLeft));
        pos = to - inLeft;
        if (r != static_cast<std::size_t>(-1))
            break;
        if (error == E2BIG)
            continue;
        if (error == EINVAL) {  // a sequence cut short by the end of the range
            sink.invalid(pos);
            break;
        }
        // EILSEQ, or anything else iconv reports: the byte at `pos` starts no character (in UTF-16, the
        // code unit there is a lone surrogate: skipping it whole keeps the next one aligned).
        if (gb && static_cast<unsigned char>(bytes[pos]) == 0x80)
            text += "\xE2\x82\xAC";  // browsers read the lone 0x80 of GBK pages as the euro sign
        else
            sink.invalid(pos);
        pos += utf16 ? std::min<std::size_t>(2, to - pos) : 1;
    }
}

}  // namespace

std::span<const WebEncoding> allWebEncodings()
{
    return kAll;
}

std::string_view webEncodingName(WebEncoding encoding)
{
    return rowOf(encoding).name;
}

std::optional<WebEncoding> webEncodingForLabel(std::string_view label)
{
    while (!label.empty() && isLabelSpace(label.front()))
        label.remove_prefix(1);
    while (!label.empty() && isLabelSpace(label.back()))
        label.remove_suffix(1);
    if (label.empty() || label.size() > 32)
        return std::nullopt;
    std::string lower(label);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    for (const EncodingRow &row : kEncodings) {
        std::string_view labels = row.labels;
        while (!labels.empty()) {
            const std::size_t space = labels.find(' ');
            if (labels.substr(0, space) == lower)
                return row.encoding;
            labels = space == std::string_view::npos ? std::string_view() : labels.substr(space + 1);
        }
    }
    return std::nullopt;
}

AnyDecoding decodeAny(WebEncoding encoding, std::string_view bytes, std::size_t maxOffsets)
{
    AnyDecoding result;
    Sink sink{result, maxOffsets};
    const EncodingRow &row = rowOf(encoding);

    if (encoding == WebEncoding::Replacement) {
        if (!bytes.empty())
            sink.invalid(0);
        return result;
    }
    if (encoding == WebEncoding::XUserDefined) {
        // ASCII as it is; every other byte to the private use area at U+F780 + (byte - 0x80).
        result.text.reserve(bytes.size() * 3);
        for (unsigned char c : bytes) {
            if (c < 0x80) {
                result.text += char(c);
            } else {
                const unsigned cp = 0xF780 + (c - 0x80);
                result.text += char(0xE0 | (cp >> 12));
                result.text += char(0x80 | ((cp >> 6) & 0x3F));
                result.text += char(0x80 | (cp & 0x3F));
            }
        }
        return result;
    }

    std::size_t start = 0;
    if ((encoding == WebEncoding::Utf8 && bytes.substr(0, 3) == "\xEF\xBB\xBF"))
        start = 3;
    else if ((encoding == WebEncoding::Utf16Le && bytes.substr(0, 2) == "\xFF\xFE") ||
             (encoding == WebEncoding::Utf16Be && bytes.substr(0, 2) == "\xFE\xFF"))
        start = 2;

    thread_local Converters converters;
    iconv_t cd = converters.get(encoding, row.iconvName);
    if (cd == Converters::kClosed) {
        result.unavailable = true;
        return result;
    }
    result.text.reserve(bytes.size() + bytes.size() / 2 + 16);

    // Escapes iconv would take as text split the input: each is reported, and the converter's state
    // carries on across it.
    std::vector<std::size_t> stops;
    if (encoding == WebEncoding::Iso2022Jp)
        stops = unknownIso2022JpEscapes(bytes);
    std::size_t from = start;
    for (std::size_t stop : stops) {
        if (stop < from)
            continue;
        iconvRange(cd, encoding, bytes, from, stop, sink);
        sink.invalid(stop);
        from = stop + 1;
    }
    iconvRange(cd, encoding, bytes, from, bytes.size(), sink);

    // Stateful encodings may owe a last sequence (a return to ASCII) once the input is over.
    char tail[16];
    char *out = tail;
    std::size_t outLeft = sizeof tail;
    if (::iconv(cd, nullptr, nullptr, &out, &outLeft) != static_cast<std::size_t>(-1))
        result.text.append(tail, sizeof tail - outLeft);
    return result;
}

}  // namespace qf::charsets
