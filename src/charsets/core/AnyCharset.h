#pragma once
// Pages in any charset browsers know: the encodings and labels web browsers use (a declaration's
// "latin1" is read as windows-1252, "gb2312" as GBK, "x-sjis" as Shift_JIS, ...) and decoding from any
// of them to UTF-8, reporting the bytes that are not text in that encoding rather than hiding them.
// The fast decoders for the three Western charsets stay in LegacyCharset.h.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qf::charsets {

// Every encoding a browser decodes pages with, under the names browsers give them.
enum class WebEncoding {
    Utf8,
    Ibm866,
    Iso8859_2,
    Iso8859_3,
    Iso8859_4,
    Iso8859_5,
    Iso8859_6,
    Iso8859_7,
    Iso8859_8,
    Iso8859_8I,
    Iso8859_10,
    Iso8859_13,
    Iso8859_14,
    Iso8859_15,
    Iso8859_16,
    Koi8R,
    Koi8U,
    Macintosh,
    Windows874,
    Windows1250,
    Windows1251,
    Windows1252,
    Windows1253,
    Windows1254,
    Windows1255,
    Windows1256,
    Windows1257,
    Windows1258,
    XMacCyrillic,
    Gbk,
    Gb18030,
    Big5,
    EucJp,
    Iso2022Jp,
    ShiftJis,
    EucKr,
    Replacement,  // labels of encodings browsers refuse to decode (ISO-2022-KR, HZ, ...): no text at all
    Utf16Be,
    Utf16Le,
    XUserDefined,
};

// All of them, in the order above.
std::span<const WebEncoding> allWebEncodings();

// The encoding's name as browsers report it, lower case: "windows-1252", "shift_jis", "euc-kr", ...
std::string_view webEncodingName(WebEncoding encoding);

// The encoding a charset label means to a browser: ASCII white space (tab, line feed, form feed,
// carriage return, space) around the label is ignored and so is ASCII letter case; "iso-8859-1",
// "latin1", "ascii" and "us-ascii" all mean windows-1252, "iso-8859-9" windows-1254, "utf-16"
// UTF-16LE. Nothing for a label browsers do not know ("utf-7", "iso-8859-12", "latin 1").
// A page's own declaration goes one step further, which is the caller's to take: browsers read a page
// that declares UTF-16 (it has no byte-order mark, or the mark would have decided) as UTF-8, and one
// that declares x-user-defined as windows-1252.
std::optional<WebEncoding> webEncodingForLabel(std::string_view label);

struct AnyDecoding {
    std::string text;                         // UTF-8; each invalid sequence stands as U+FFFD
    std::size_t invalidSequences = 0;         // how many sequences were not text in the encoding
    std::vector<std::size_t> invalidOffsets;  // the input offsets of the first of them
    bool unavailable = false;                 // the system has no converter for the encoding: text empty

    bool clean() const { return !unavailable && invalidSequences == 0; }
};

// Decodes a whole buffer from `encoding` to UTF-8. A byte-order mark of the encoding itself at the start
// (EF BB BF for UTF-8, FF FE for UTF-16LE, FE FF for UTF-16BE) is dropped; line breaks are untouched.
// A byte the encoding leaves unassigned (0x81 in windows-1252, 0xAA in windows-1253), a broken
// multi-byte sequence, an unknown escape sequence in ISO-2022-JP or an odd last byte in UTF-16 is
// counted, its offset kept (at most `maxOffsets` of them), and decoded as U+FFFD; decoding goes on
// with the next byte. The Replacement encoding decodes any non-empty input to one U+FFFD, counted.
AnyDecoding decodeAny(WebEncoding encoding, std::string_view bytes, std::size_t maxOffsets = 8);

}  // namespace qf::charsets
