// Decoding against the C library's own converters, the declaration rewrite over a table of cases, and
// the one-pass conversion against the two steps done one after the other.

#include "charsets/core/LegacyCharset.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

namespace qf::charsets {
namespace {

const char *iconvName(LegacyCharset c)
{
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when LegacyCharset gains a member.
    switch (c) {
    case LegacyCharset::Windows1252:
        return "WINDOWS-1252";
    case LegacyCharset::Iso8859_1:
        return "ISO-8859-1";
    case LegacyCharset::Iso8859_15:
        return "ISO-8859-15";
    }
    return "";
}

// UTF-8 of one byte as iconv(3) decodes it; nullopt when iconv rejects the byte.
std::optional<std::string> iconvDecode(LegacyCharset c, unsigned char byte)
{
    // A converter is opened for each byte, so no state is carried from one byte to the next.
    iconv_t cd = iconv_open("UTF-8", iconvName(c));
    if (cd == iconv_t(-1))
        throw std::runtime_error("iconv_open failed");
    char in[1] = {char(byte)};
    // One character takes at most four bytes in UTF-8, so the output cannot run out of room.
    char out[8];
    char *inp = in;
    char *outp = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    // Closed before the result is looked at, so that both returns below release it.
    iconv_close(cd);
    if (r == size_t(-1))
        return std::nullopt;
    // iconv has moved `outp` past the last byte written. Building the string from the two pointers
    // keeps the zero byte that 0x00 decodes to, where a C string would end.
    return std::string(out, outp);
}

// Encodes a code point up to U+FFFF; there is no four-byte form. The test below uses it for the
// unassigned bytes, which take the two-byte branch: 0x81 gives 0xC0 | 2 = C2, then 0x80 | 1 = 81.
std::string utf8(char32_t cp)
{
    std::string s;
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
    return s;
}

// The five bytes to which windows-1252 gives no character. The ISO charsets have no such gaps, so
// callers must check the charset first.
bool unassignedInWindows1252(unsigned b)
{
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// Carries no state of its own; it exists so that each TEST_P below runs once for every charset in
// kAllLegacyCharsets.
class DecodeTest : public testing::TestWithParam<LegacyCharset> {};

// GoogleTest wants names made of letters, digits and underscores, so the charsets' usual names
// with hyphens will not do. The last name is also the fallback: a fourth charset would get
// "Iso8859_15" a second time, and names in a suite must be unique.
INSTANTIATE_TEST_SUITE_P(AllCharsets, DecodeTest, testing::ValuesIn(kAllLegacyCharsets), [](const auto &info) {
    return std::string(info.param == LegacyCharset::Windows1252 ? "Windows1252"
                       : info.param == LegacyCharset::Iso8859_1 ? "Iso8859_1"
                                                                : "Iso8859_15");
});

// Takes iconv as the reference for single bytes, and collects input and expected output on the
// way, so that the whole range can be decoded once more as one buffer.
TEST_P(DecodeTest, EveryByteAsIconvDecodesIt)
{
    const LegacyCharset c = GetParam();
    std::string all, expectedAll;
    for (unsigned b = 0; b < 256; ++b) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << b);
        const std::optional<std::string> ref = iconvDecode(c, static_cast<unsigned char>(b));
        std::string expected;
        if (c == LegacyCharset::Windows1252 && unassignedInWindows1252(b)) {
            // iconv refuses these; we keep them as the C1 control of the same value.
            EXPECT_FALSE(ref.has_value());
            expected = utf8(char32_t(b));
        } else {
            // ASSERT and not EXPECT, because the next line dereferences `ref`.
            ASSERT_TRUE(ref.has_value());
            expected = *ref;
        }
        EXPECT_EQ(decodeLegacyText(c, std::string(1, char(b))), expected);
        all += char(b);
        expectedAll += expected;
    }
    // The same bytes in one buffer go through the word-at-a-time path as well.
    EXPECT_EQ(decodeLegacyText(c, all), expectedAll);
}

// The expected text is built from one-byte decodes, which the test above checks against iconv. A
// difference here therefore points to the handling of longer buffers and not to the mapping of a
// byte.
TEST_P(DecodeTest, LongMixedBufferMatchesBytewiseDecoding)
{
    const LegacyCharset c = GetParam();
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(42);
    // 15, 16 and 17 lie just below, at and just above a multiple of eight, so a loop over whole
    // words is left with tails of different lengths. The last two lengths go past 64 KiB.
    for (std::size_t length : {1u, 7u, 15u, 16u, 17u, 33u, 1000u, 70000u, 200001u}) {
        SCOPED_TRACE(length);
        std::string in, expected;
        for (std::size_t i = 0; i < length; ++i) {
            // Mostly ASCII with runs of accented bytes, like real pages.
            const unsigned char b = (rng() % 8 == 0) ? static_cast<unsigned char>(0x80 + rng() % 128)
                                                     : static_cast<unsigned char>(rng() % 128);
            in += char(b);
            expected += decodeLegacyText(c, std::string(1, char(b)));
        }
        EXPECT_EQ(decodeLegacyText(c, in), expected);
    }
}

// The mark gets no special treatment: EF, BB and BF are decoded as three letters or signs of two
// bytes each. Code that wants the mark removed must do so before decoding.
TEST_P(DecodeTest, ByteOrderMarkIsKeptAsThreeCharacters)
{
    EXPECT_EQ(decodeLegacyText(GetParam(), "\xEF\xBB\xBFx"), "\xC3\xAF\xC2\xBB\xC2\xBFx");
}

TEST_P(DecodeTest, EmptyBufferDecodesToEmptyText)
{
    EXPECT_EQ(decodeLegacyText(GetParam(), ""), "");
}

// CR LF, a lone CR and a lone LF must all survive. The E9 at the end, which becomes C3 A9, shows
// that the text was really decoded.
TEST_P(DecodeTest, LineBreaksAreUntouched)
{
    EXPECT_EQ(decodeLegacyText(GetParam(), "a\r\nb\rc\nd\xE9"), "a\r\nb\rc\nd\xC3\xA9");
}

// The euro sign, U+20AC, is E2 82 AC in UTF-8. It sits at 0x80 in windows-1252 and at 0xA4 in
// iso-8859-15. Elsewhere the same bytes mean something else: 0x80 is a control character in
// iso-8859-1, and 0xA4 is the currency sign in iso-8859-1 and windows-1252.
TEST(Decode, EuroSignPlaces)
{
    const std::string euro = "\xE2\x82\xAC";
    EXPECT_EQ(decodeLegacyText(LegacyCharset::Windows1252, "\x80"), euro);
    EXPECT_EQ(decodeLegacyText(LegacyCharset::Iso8859_1, "\x80"), "\xC2\x80");
    EXPECT_EQ(decodeLegacyText(LegacyCharset::Iso8859_15, "\xA4"), euro);
    EXPECT_EQ(decodeLegacyText(LegacyCharset::Windows1252, "\xA4"), "\xC2\xA4");
    EXPECT_EQ(decodeLegacyText(LegacyCharset::Iso8859_1, "\xA4"), "\xC2\xA4");
}

TEST(CharsetNames, LookupIgnoresCase)
{
    EXPECT_EQ(charsetFromName("ISO-8859-1"), LegacyCharset::Iso8859_1);
    EXPECT_EQ(charsetFromName("iso-8859-15"), LegacyCharset::Iso8859_15);
    EXPECT_EQ(charsetFromName("Windows-1252"), LegacyCharset::Windows1252);
    EXPECT_EQ(charsetFromName("utf-8"), std::nullopt);
    // The whole name must match: a trailing space is not trimmed, so callers have to trim labels
    // themselves.
    EXPECT_EQ(charsetFromName("iso-8859-1 "), std::nullopt);
    // charsetName and charsetFromName must stay inverse to each other for each charset.
    for (LegacyCharset c : kAllLegacyCharsets)
        EXPECT_EQ(charsetFromName(charsetName(c)), c);
}

// `charset` is the charset being converted from. Only declarations naming that one are rewritten;
// a declaration of another charset must stay.
struct RewriteCase {
    const char *name;
    LegacyCharset charset;
    std::string in;
    std::string out;
};

// The table is a function-local static, built on the first call and kept until the program ends,
// so the returned reference stays valid.
const std::vector<RewriteCase> &rewriteCases()
{
    using enum LegacyCharset;
    // Two forms are recognised, charset=NAME and charset="NAME", in any case but without spaces or
    // single quotes. Both become charset=utf-8 in lower case, and the double quotes are dropped. A
    // letter or digit right after the match keeps it as it is, which tells iso-8859-1 from
    // iso-8859-15. Unlike a parser of tags, the rewrite also works in comments and script text.
    static const std::vector<RewriteCase> cases = {
        {"quoted", Windows1252, R"(<meta charset="windows-1252">)", "<meta charset=utf-8>"},
        {"unquoted in content", Iso8859_1, R"(content="text/html; charset=ISO-8859-1")",
         R"(content="text/html; charset=utf-8")"},
        {"upper case quoted", Windows1252, R"(<META CHARSET="WINDOWS-1252">)", "<META charset=utf-8>"},
        {"mixed case unquoted", Iso8859_15, "Charset=Iso-8859-15;", "charset=utf-8;"},
        {"single quotes untouched", Windows1252, "<meta charset='windows-1252'>", "<meta charset='windows-1252'>"},
        {"spaces around equals untouched", Windows1252, "charset = windows-1252", "charset = windows-1252"},
        {"space after equals untouched", Windows1252, R"(charset= "windows-1252")", R"(charset= "windows-1252")"},
        {"utf-8 untouched", Windows1252, R"(<meta charset="utf-8"> charset=utf-8)",
         R"(<meta charset="utf-8"> charset=utf-8)"},
        {"iso-8859-15 not taken for iso-8859-1", Iso8859_1, "charset=iso-8859-15 charset=\"iso-8859-15\"",
         "charset=iso-8859-15 charset=\"iso-8859-15\""},
        {"iso-8859-1 at end of text", Iso8859_1, "charset=iso-8859-1", "charset=utf-8"},
        {"iso-8859-1 before punctuation", Iso8859_1, "charset=iso-8859-1\">", "charset=utf-8\">"},
        {"followed by letter kept", Windows1252, "charset=windows-1252x", "charset=windows-1252x"},
        {"other charset untouched", Windows1252, "charset=iso-8859-1", "charset=iso-8859-1"},
        {"in comment", Windows1252, "<!-- charset=windows-1252 -->", "<!-- charset=utf-8 -->"},
        {"in script text", Iso8859_15, "var s = 'charset=\"iso-8859-15\"';", "var s = 'charset=utf-8';"},
        {"preceding text not looked at", Windows1252, "xcharset=windows-1252", "xcharset=utf-8"},
        {"several", Windows1252, "charset=\"windows-1252\" a charset=windows-1252 b CHARSET=WINDOWS-1252",
         "charset=utf-8 a charset=utf-8 b charset=utf-8"},
        // Step 1 rewrites the quoted one first; step 2 then sees the unquoted one followed by a letter.
        {"unquoted glued to quoted", Windows1252, "charset=windows-1252charset=\"windows-1252\"",
         "charset=windows-1252charset=utf-8"},
        {"non-ASCII around", Windows1252,
         "\xC3\xA9"
         "charset=windows-1252\xC3\xA9",
         "\xC3\xA9"
         "charset=utf-8\xC3\xA9"},
        {"unterminated quote", Windows1252, "charset=\"windows-1252", "charset=\"windows-1252"},
        {"cut short", Windows1252, "charset=windows-125", "charset=windows-125"},
        {"no match", Windows1252, "a=b c=d charset", "a=b c=d charset"},
        {"empty", Windows1252, "", ""},
    };
    return cases;
}

TEST(Rewrite, Table)
{
    for (const RewriteCase &c : rewriteCases()) {
        SCOPED_TRACE(c.name);
        const std::string once = rewriteCharsetDeclaration(c.charset, c.in);
        EXPECT_EQ(once, c.out);
        EXPECT_EQ(rewriteCharsetDeclaration(c.charset, once), once) << "twice differs from once";
        // The rewrite only touches ASCII, so it gives the same before or after decoding.
        EXPECT_EQ(convertLegacyText(c.charset, c.in), decodeLegacyText(c.charset, c.out));
    }
}

// The rewrite done the slow, obvious way: step 1 over the whole text, then step 2 over the result, to
// compare with the one-pass rewrite.
std::string twoStepRewrite(LegacyCharset charset, const std::string &text)
{
    // Folds ASCII letters only and keeps the length, so an offset found in the folded copy is
    // valid in the original text too.
    const auto lower = [](std::string s) {
        for (char &ch : s)
            if (ch >= 'A' && ch <= 'Z')
                ch = char(ch - 'A' + 'a');
        return s;
    };
    const std::string name(charsetName(charset));
    std::string result = text;
    // The quoted form comes first, and the second round works on the result of the first. The
    // searches run over folded text, so charsetName has to give lower-case names.
    for (const std::string &search : {"charset=\"" + name + "\"", "charset=" + name}) {
        std::string out;
        const std::string folded = lower(result);
        std::size_t pos = 0;
        for (;;) {
            const std::size_t hit = folded.find(search, pos);
            if (hit == std::string::npos)
                break;
            const std::size_t end = hit + search.size();
            // At the end of the text nothing follows, so the match counts. In charset=iso-8859-15
            // the search for iso-8859-1 ends before the "5", which makes it glued. The cast is
            // needed because isalnum is undefined for negative values, which bytes from 0x80 have
            // where char is signed.
            const bool glued = end < folded.size() && std::isalnum(static_cast<unsigned char>(folded[end]));
            out += result.substr(pos, hit - pos);
            // A glued match is copied from `result` and not from `folded`, so its original case is
            // kept.
            out += glued ? result.substr(hit, search.size()) : "charset=utf-8";
            // The search goes on after the match whether or not it was replaced. In
            // charset=windows-1252charset=windows-1252 the first match covers bytes 0 to 19 and is
            // glued to the "c" at 20; the second starts at 20 and is rewritten.
            pos = end;
        }
        out += result.substr(pos);
        result = out;
    }
    return result;
}

TEST(Rewrite, OnePassAgreesWithTwoStepsOnRandomSoup)
{
    // Texts glued together from declaration fragments, to hit every boundary between forms.
    const std::vector<std::string> pieces = {
        "charset=",
        "CHARSET=",
        "\"",
        "windows-1252",
        "WINDOWS-1252",
        "iso-8859-1",
        "ISO-8859-15",
        "5",
        "x",
        " ",
        "=",
        "charset=\"windows-1252\"",
        "charset=iso-8859-1",
        "\xE9",
        "\x80",
        "c",
        "harset",
    };
    std::mt19937 rng(7);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Zero to eleven pieces, so the empty text comes up as well.
        const int n = int(rng() % 12);
        for (int i = 0; i < n; ++i)
            text += pieces[rng() % pieces.size()];
        for (LegacyCharset c : kAllLegacyCharsets) {
            const std::string expected = twoStepRewrite(c, text);
            // ASSERT stops at the first mismatch and prints its text, instead of going on through
            // the remaining rounds.
            ASSERT_EQ(rewriteCharsetDeclaration(c, text), expected) << "text: " << text;
            ASSERT_EQ(convertLegacyText(c, text), decodeLegacyText(c, expected)) << "text: " << text;
        }
    }
}

TEST(Utf8, Classification)
{
    // Mixed means that valid multi-byte sequences and invalid bytes occur together; NotUtf8 means
    // invalid bytes with no valid sequence beside them. `firstInvalid` is a byte offset: in
    // "d\xC3\xA9j\xC3\xA0 caf\xE9" the two accented letters take two bytes each, which puts the
    // stray E9 at 10. Rows that leave it at npos check the kind alone.
    struct Case {
        const char *name;
        std::string bytes;
        Utf8Kind kind;
        std::size_t firstInvalid = std::string::npos;  // checked when given
    };
    const Case cases[] = {
        {"empty", "", Utf8Kind::Ascii},
        {"ascii", "<p>hello</p>\r\n", Utf8Kind::Ascii},
        {"two-byte", "caf\xC3\xA9", Utf8Kind::Utf8},
        {"three-byte euro", "\xE2\x82\xAC", Utf8Kind::Utf8},
        {"four-byte", "\xF0\x9F\x98\x80 long ascii tail after it", Utf8Kind::Utf8},
        {"bom", "\xEF\xBB\xBF<html>", Utf8Kind::Utf8},
        {"latin-1 e acute", "caf\xE9 au lait", Utf8Kind::NotUtf8},
        {"windows euro", "\x80", Utf8Kind::NotUtf8},
        {"overlong slash", "\xC0\xAF", Utf8Kind::NotUtf8},
        {"overlong three-byte", "\xE0\x80\xAF", Utf8Kind::NotUtf8},
        {"surrogate", "\xED\xA0\x80", Utf8Kind::NotUtf8},
        {"above U+10FFFF", "\xF4\x90\x80\x80", Utf8Kind::NotUtf8},
        {"F5 lead", "\xF5\x80\x80\x80", Utf8Kind::NotUtf8},
        {"truncated at end", "abc\xE2\x82", Utf8Kind::NotUtf8},
        {"bad continuation", "\xE2\x28\xA1", Utf8Kind::NotUtf8},
        {"lone continuation after long ascii", "0123456789abcdef\xA9", Utf8Kind::NotUtf8},
        // Valid sequences beside stray bytes: decoding the whole as a legacy charset would double-encode.
        {"utf-8 then a stray byte", "d\xC3\xA9j\xC3\xA0 caf\xE9", Utf8Kind::Mixed, 10},
        {"stray byte first", "\xE9t\xC3\xA9", Utf8Kind::Mixed, 0},
        {"overlong then utf-8", "\xC0\xAF caf\xC3\xA9", Utf8Kind::Mixed, 0},
        {"utf-8 then truncated", "\xC3\xA9 ... \xE2\x82", Utf8Kind::Mixed, 7},
        {"stray after long ascii and utf-8", "\xE2\x82\xAC 0123456789abcdef \x93", Utf8Kind::Mixed, 21},
        // After the first stray bytes the scan looks only at words holding a continuation byte: a sequence
        // whose lead byte ends one word and whose continuation starts the next is still found.
        {"utf-8 lead at a word's end after many stray bytes",
         "\xE9"
         "a\xE9"
         "a\xE9"
         "a\xE9"
         "a\xE9"
         "a\xE9"
         "a\xE9"
         "a\xE9"
         "a"
         "abcdefg\xC3\xA9"
         "0123456789",
         Utf8Kind::Mixed, 0},
        {"many stray bytes and no utf-8", std::string(100, '\xE9') + "abc\xE9\xBB", Utf8Kind::NotUtf8, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classifyUtf8(c.bytes), c.kind);
        const Utf8Scan scan = scanUtf8(c.bytes);
        // classifyUtf8 and scanUtf8 must give the same kind for each row.
        EXPECT_EQ(scan.kind, c.kind);
        if (c.firstInvalid != std::string::npos) {
            // Stops before front(), which is undefined on an empty container.
            ASSERT_FALSE(scan.invalidOffsets.empty());
            EXPECT_EQ(scan.invalidOffsets.front(), c.firstInvalid);
        }
    }
}

// Decoding any of the 256 byte values must give well-formed UTF-8, the five bytes unassigned in
// windows-1252 included. The kind is Utf8 and not Ascii because the upper half turns into
// multi-byte sequences.
TEST(Utf8, DecodedLegacyTextIsValidUtf8)
{
    for (LegacyCharset c : kAllLegacyCharsets) {
        std::string all;
        // The counter is an int because an unsigned char would wrap to 0 after 255 and the loop
        // would not end.
        for (int b = 0; b < 256; ++b)
            all += char(b);
        EXPECT_EQ(classifyUtf8(decodeLegacyText(c, all)), Utf8Kind::Utf8);
    }
}

}  // namespace
}  // namespace qf::charsets
