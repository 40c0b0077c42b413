// The browsers' charset labels, and decoding from every encoding they know: the characters that tell the
// encodings apart, and the bytes that are not text reported where they stand.

#include "charsets/core/AnyCharset.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace qf::charsets {
namespace {

// Drives webEncodingForLabel, webEncodingName and decodeAny with tables of rows and with loops
// over allWebEncodings. The label tests go from a label to an encoding and on to its name. The
// decoding tests compare the text, the count of invalid sequences and their byte offsets in the
// AnyDecoding that comes back. Each test builds its own data, so they can run in any order. The
// loops take up an encoding added to the list by themselves, while the tables must be extended by
// hand.
struct LabelCase {
    // A std::string rather than a C string, so that a label can hold a NUL: the last row passes
    // the six bytes of "utf-8" and a NUL, which must not match although "utf-8" alone would.
    std::string label;
    const char *encoding;  // its name, or null when browsers do not know the label
};

// Case is ignored for ASCII letters only, and space, tab, CR, LF and form feed are dropped from
// both ends. The name that comes back is compared exactly, in lower case: "GB2312" must give
// "gbk".
TEST(WebEncodingLabels, labelsMeanWhatTheyMeanToBrowsers)
{
    const LabelCase cases[] = {
        {"latin1", "windows-1252"},
        {"iso-8859-1", "windows-1252"},
        {"ISO-8859-1", "windows-1252"},
        {"ascii", "windows-1252"},
        {"us-ascii", "windows-1252"},
        {"iso-8859-9", "windows-1254"},
        {"latin5", "windows-1254"},
        {"iso-8859-11", "windows-874"},
        {"tis-620", "windows-874"},
        {"ks_c_5601-1987", "euc-kr"},
        {"windows-949", "euc-kr"},
        {"x-sjis", "shift_jis"},
        {"Shift_JIS", "shift_jis"},
        {"windows-31j", "shift_jis"},
        {"gb2312", "gbk"},
        {"GB2312", "gbk"},
        {"gb18030", "gb18030"},
        {"big5-hkscs", "big5"},
        {"x-euc-jp", "euc-jp"},
        {"csISO2022JP", "iso-2022-jp"},
        {"koi", "koi8-r"},
        {"koi8_r", "koi8-r"},
        {"koi8-ru", "koi8-u"},
        {"cyrillic", "iso-8859-5"},
        {"greek", "iso-8859-7"},
        {"logical", "iso-8859-8-i"},
        {"visual", "iso-8859-8"},
        {"l9", "iso-8859-15"},
        {"iso-8859-16", "iso-8859-16"},
        {"x-mac-ukrainian", "x-mac-cyrillic"},
        {"mac", "macintosh"},
        {"cp866", "ibm866"},
        {"utf-16", "utf-16le"},
        {"unicodefffe", "utf-16be"},
        {"utf8", "utf-8"},
        {"unicode-1-1-utf-8", "utf-8"},
        {"iso-2022-kr", "replacement"},
        {"hz-gb-2312", "replacement"},
        {" \t\r\n\fwindows-1250\n ", "windows-1250"},
        {"WINDOWS-1251", "windows-1251"},
        // Unknown to browsers: white space inside, a vertical tab around, near misses, non-ASCII case.
        {"", nullptr},
        {"   ", nullptr},
        {"latin 1", nullptr},
        {"\vutf-8", nullptr},
        {"utf-7", nullptr},
        {"iso-8859-12", nullptr},
        {"windows-1252x", nullptr},
        {"iso-8859-1;", nullptr},
        {"\"utf-8\"", nullptr},
        {"replacement", nullptr},
        {"\xC4\xB0SO-8859-1", nullptr},  // a Turkish dotted capital I is not an ASCII letter
        {std::string("utf-8\0", 6), nullptr},
    };
    for (const LabelCase &c : cases) {
        const std::optional<WebEncoding> found = webEncodingForLabel(c.label);
        if (c.encoding) {
            // Has to be an ASSERT, because the next line dereferences the optional. A label that
            // is not found therefore ends the test, and the rows after it are not tried.
            ASSERT_TRUE(found) << "label: " << c.label;
            EXPECT_EQ(webEncodingName(*found), c.encoding) << "label: " << c.label;
        } else {
            // The dereference in the message is evaluated only when the expectation fails, which
            // is when found holds a value.
            EXPECT_FALSE(found) << "label: " << c.label << " read as " << webEncodingName(*found);
        }
    }
}

TEST(WebEncodingLabels, everyEncodingHasItsOwnNameAsLabelAndNamesAreDistinct)
{
    // Holds views, not copies, so the names must stay valid until the size is checked at the end.
    std::set<std::string_view> names;
    for (WebEncoding e : allWebEncodings()) {
        EXPECT_TRUE(names.insert(webEncodingName(e)).second) << webEncodingName(e);
        // The table above expects the label "replacement" to be unknown, so this encoding cannot
        // be looked up by its own name. Its name is already in the set and still counts.
        if (e == WebEncoding::Replacement)
            continue;
        // Compares the optional itself with the encoding: an empty one is simply unequal, so a
        // name that is not a label fails here without being dereferenced.
        EXPECT_EQ(webEncodingForLabel(webEncodingName(e)), e) << webEncodingName(e);
    }
    // Fails when an encoding is added to or dropped from the list, Replacement included, so the
    // number must change along with it.
    EXPECT_EQ(names.size(), 40u);
}

struct DecodeCase {
    WebEncoding encoding;
    std::string bytes;
    std::string text;
};

TEST(DecodeAny, decodesTheCharactersThatTellEachEncodingApart)
{
    // Near relatives get the same letters from different bytes: ą is B9 in windows-1250 but B1 in
    // iso-8859-2, where B9 is š. A byte order mark at the start leaves no trace in the text. Rows
    // with NUL bytes give their length, since a plain literal would end at the first one.
    const DecodeCase cases[] = {
        {WebEncoding::Windows1250, "\x9A\xB9\xBF\x9D", "šążť"},
        {WebEncoding::Iso8859_2, "\xB1\xB9\xBF\xBB", "ąšżť"},
        {WebEncoding::Windows1251, "\xC0\xFF\xB8", "Аяё"},
        {WebEncoding::Koi8R, "\xC1\xD1\xA3", "аяё"},
        {WebEncoding::Koi8U, "\xA4\xAE\xBE\xAD", "єўЎґ"},
        {WebEncoding::Windows1253, "\xA2\xE1", "Άα"},
        {WebEncoding::Iso8859_7, "\xB6\xE1", "Άα"},
        {WebEncoding::Windows1254, "\xD0\xFD", "Ğı"},
        {WebEncoding::Windows1255, "\xE0", "א"},
        {WebEncoding::Windows1256, "\xC7", "ا"},
        {WebEncoding::Windows1257, "\xE0", "ą"},
        {WebEncoding::Windows1258, "\xD2", "\xCC\x89"},  // combining hook above
        {WebEncoding::Windows874, "\xA1", "ก"},
        {WebEncoding::Windows1252, "\x80\x9C\x8E", "€œŽ"},
        {WebEncoding::Iso8859_15, "\xA4\xB4\xBD", "€Žœ"},
        {WebEncoding::Iso8859_16, "\xAA", "Ș"},
        {WebEncoding::Iso8859_3, "\xA1", "Ħ"},
        {WebEncoding::Iso8859_4, "\xA1", "Ą"},
        {WebEncoding::Iso8859_5, "\xB0", "А"},
        {WebEncoding::Iso8859_6, "\xC7", "ا"},
        {WebEncoding::Iso8859_8, "\xE0", "א"},
        {WebEncoding::Iso8859_8I, "\xE0", "א"},
        {WebEncoding::Iso8859_10, "\xA1", "Ą"},
        {WebEncoding::Iso8859_13, "\xE0", "ą"},
        {WebEncoding::Iso8859_14, "\xA1", "Ḃ"},
        {WebEncoding::Ibm866, "\x80\xA0", "Аа"},
        {WebEncoding::Macintosh, "\x80\x8E", "Äé"},
        {WebEncoding::XMacCyrillic, "\x80\xA2", "АҐ"},
        // Backslash and tilde stay ASCII; the NEC circled digit is there.
        {WebEncoding::ShiftJis, "\x82\xA0\x5C\x7E\x87\x40", "あ\\~①"},
        {WebEncoding::EucJp, "\xA4\xA2\x5C\xAD\xA1\x8E\xB1", "あ\\①ｱ"},
        {WebEncoding::Iso2022Jp, "a\x1B$B\x30\x21\x1B(Bb\x1B(I\x31\x1B(B", "a亜bｱ"},
        {WebEncoding::Gbk, "\xC4\xE3\x80", "你€"},
        {WebEncoding::Gb18030, "\x81\x30\x81\x30\x90\x30\x81\x30", "\xC2\x80𐀀"},
        {WebEncoding::Big5, "\xA4\x40\xA4\xA4", "一中"},
        {WebEncoding::EucKr, "\xB0\xA1\x81\x41", "가갂"},
        {WebEncoding::Utf16Le,
         std::string("\xFF\xFE"
                     "A\0\x3D\xD8\x00\xDE",
                     8),
         "A😀"},
        {WebEncoding::Utf16Be, std::string("\xFE\xFF\0A\xD8\x3D\xDE\x00", 8), "A😀"},
        {WebEncoding::Utf16Le, std::string("A\0\xFF\xFE", 4), "A\xEF\xBB\xBF"},  // a mark later is text
        {WebEncoding::Utf8, "\xEF\xBB\xBF\xC3\xA9", "é"},
        {WebEncoding::XUserDefined, "a\x80\xFF", "a\xEF\x9E\x80\xEF\x9F\xBF"},
    };
    for (const DecodeCase &c : cases) {
        const AnyDecoding d = decodeAny(c.encoding, c.bytes);
        // An EXPECT, so that the text is still compared and shown when some bytes were reported
        // invalid.
        EXPECT_TRUE(d.clean()) << webEncodingName(c.encoding) << ": " << d.invalidSequences << " invalid";
        EXPECT_EQ(d.text, c.text) << webEncodingName(c.encoding);
    }
}

TEST(DecodeAny, everyEncodingIsAvailableAndKeepsAsciiMarkupAndLineBreaks)
{
    // Mixes CRLF and a lone LF, so a decoder that normalised line breaks would fail.
    const std::string page = "<p class=\"a\">x</p>\r\n<br>\n";
    for (WebEncoding e : allWebEncodings()) {
        // UTF-16 reads these bytes in pairs, and Replacement turns a whole non-empty input into
        // one U+FFFD, so none of the three can give the page back.
        if (e == WebEncoding::Replacement || e == WebEncoding::Utf16Le || e == WebEncoding::Utf16Be)
            continue;
        const AnyDecoding d = decodeAny(e, page);
        EXPECT_FALSE(d.unavailable) << webEncodingName(e);
        EXPECT_TRUE(d.clean()) << webEncodingName(e);
        EXPECT_EQ(d.text, page) << webEncodingName(e);
    }
}

struct InvalidCase {
    WebEncoding encoding;
    std::string bytes;
    std::string text;
    // Positions count bytes of the input, not characters of the text: in the EUC-KR row the stray
    // lead byte is the second character but stands at offset 2.
    std::vector<std::size_t> offsets;
};

TEST(DecodeAny, reportsBytesThatAreNotTextAndGoesOn)
{
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    // Only the offending bytes are replaced: after a Shift_JIS lead byte the space survives, and
    // after a bad ISO-2022-JP escape "$Z" stays as text. Some literals are split because a hex
    // escape would otherwise swallow a following "b" or "A" as another digit.
    const InvalidCase cases[] = {
        {WebEncoding::Windows1253,
         "a\xAA"
         "b",
         "a" + r + "b",
         {1}},
        {WebEncoding::Windows1252, "caf\xE9\x81", "café" + r, {4}},
        {WebEncoding::ShiftJis, "ab\x82", "ab" + r, {2}},            // a lead byte cut off by the end
        {WebEncoding::ShiftJis, "\x82 x\x82\xA0", r + " xあ", {0}},  // a lead byte before a space
        {WebEncoding::EucKr, "\xB0\xA1\xB0", "가" + r, {2}},
        {WebEncoding::Utf8,
         "a\xFF"
         "b\xC3",
         "a" + r + "b" + r,
         {1, 3}},
        {WebEncoding::Utf16Le, std::string("A\0B", 3), "A" + r, {2}},
        // A lone surrogate is one code unit: the next one is still read in step.
        {WebEncoding::Utf16Le,
         std::string("\x00\xD8"
                     "A\0B\0",
                     6),
         r + "AB",
         {0}},
        {WebEncoding::Iso2022Jp, "a\x1B$Zb", "a" + r + "$Zb", {1}},
        {WebEncoding::Replacement, "abc", r, {0}},
    };
    for (const InvalidCase &c : cases) {
        const AnyDecoding d = decodeAny(c.encoding, c.bytes);
        EXPECT_FALSE(d.clean()) << webEncodingName(c.encoding);
        EXPECT_EQ(d.text, c.text) << webEncodingName(c.encoding);
        EXPECT_EQ(d.invalidOffsets, c.offsets) << webEncodingName(c.encoding);
        // The count and the kept offsets agree here because no row has more than two invalid
        // sequences; the next test covers where they part.
        EXPECT_EQ(d.invalidSequences, c.offsets.size()) << webEncodingName(c.encoding);
    }
}

TEST(DecodeAny, countsEveryInvalidSequenceButKeepsOnlyTheFirstOffsets)
{
    // The invalid bytes stand at offsets 0, 1, 5 and 6. The limit of 2 keeps the first two
    // offsets, while the count still reaches 4.
    const AnyDecoding d = decodeAny(WebEncoding::Windows1253, "\xAA\xAA x \xAA\xD2", 2);
    EXPECT_EQ(d.invalidSequences, 4u);
    EXPECT_EQ(d.invalidOffsets, (std::vector<std::size_t>{0, 1}));

    // Without input there is nothing to replace: no U+FFFD and no error, whereas "abc" gives one
    // of each at offset 0.
    const AnyDecoding empty = decodeAny(WebEncoding::Replacement, "");
    EXPECT_TRUE(empty.clean());
    EXPECT_EQ(empty.text, "");
}

}  // namespace
}  // namespace qf::charsets
