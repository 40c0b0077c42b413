// Legacy decoding and the charset declaration rewrite over arbitrary bytes. The first byte picks the
// charset; the rest is the page.

#include "FuzzCheck.h"
#include "charsets/core/LegacyCharset.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using namespace qf::charsets;

namespace {

constexpr std::string_view kPrefix = "charset=";
constexpr std::string_view kReplacement = "charset=utf-8";

bool isAsciiAlnum(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

unsigned char lowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view lower)
{
    if (text.size() - at < lower.size())
        return false;
    for (std::size_t i = 0; i < lower.size(); ++i)
        if (lowerAscii(static_cast<unsigned char>(text[at + i])) != static_cast<unsigned char>(lower[i]))
            return false;
    return true;
}

// The length of a declaration of `name` at `text[at]`: "charset=" and the name, bare or between double
// quotes, in any ASCII case, not followed by an ASCII letter or digit. 0 when there is none.
std::size_t declarationAt(std::string_view text, std::size_t at, std::string_view name)
{
    if (!startsWithIgnoringCase(text, at, kPrefix))
        return 0;
    for (const bool quoted : {true, false}) {
        std::size_t p = at + kPrefix.size();
        if (quoted && (p >= text.size() || text[p++] != '"'))
            continue;
        if (!startsWithIgnoringCase(text, p, name))
            continue;
        p += name.size();
        if (quoted && (p >= text.size() || text[p++] != '"'))
            continue;
        if (p < text.size() && isAsciiAlnum(static_cast<unsigned char>(text[p])))
            continue;
        return p - at;
    }
    return 0;
}

// Walks the input and the rewrite side by side: every declaration became charset=utf-8 and every other
// byte is copied as it was.
void checkRewrite(std::string_view in, std::string_view out, std::string_view name)
{
    std::size_t i = 0, o = 0;
    while (i < in.size()) {
        if (const std::size_t n = declarationAt(in, i, name)) {
            QF_FUZZ_CHECK(out.substr(o, kReplacement.size()) == kReplacement);
            i += n;
            o += kReplacement.size();
        } else {
            QF_FUZZ_CHECK(o < out.size() && out[o] == in[i]);
            ++i;
            ++o;
        }
    }
    QF_FUZZ_CHECK(o == out.size());
}

// Each byte decoded on its own: the reference for the decoder's word-at-a-time loop.
const std::array<std::string, 256> &singleBytes(LegacyCharset charset)
{
    static const auto tables = [] {
        std::array<std::array<std::string, 256>, 3> t;
        for (int c = 0; c < 3; ++c)
            for (int b = 0; b < 256; ++b)
                t[c][b] = decodeLegacyText(kAllLegacyCharsets[c], std::string(1, char(b)));
        return t;
    }();
    return tables[static_cast<int>(charset)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const LegacyCharset charset = kAllLegacyCharsets[data[0] % 3];
    const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);

    const std::string decoded = decodeLegacyText(charset, bytes);
    QF_FUZZ_CHECK(classifyUtf8(decoded) != Utf8Kind::NotUtf8);
    std::string expected;
    for (const char b : bytes) {
        const std::string &one = singleBytes(charset)[static_cast<unsigned char>(b)];
        // One character per byte, ASCII kept as it is.
        QF_FUZZ_CHECK(!one.empty() && one.size() <= 3);
        QF_FUZZ_CHECK(static_cast<unsigned char>(b) >= 0x80 || one == std::string(1, b));
        expected += one;
    }
    QF_FUZZ_CHECK(decoded == expected);

    const std::string_view name = charsetName(charset);
    const std::string rewritten = rewriteCharsetDeclaration(charset, bytes);
    checkRewrite(bytes, rewritten, name);
    QF_FUZZ_CHECK(rewriteCharsetDeclaration(charset, rewritten) == rewritten);

    // The one-pass conversion is decoding followed by the rewrite.
    QF_FUZZ_CHECK(convertLegacyText(charset, bytes) == rewriteCharsetDeclaration(charset, decoded));
    return 0;
}
