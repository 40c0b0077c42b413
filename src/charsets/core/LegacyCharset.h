#pragma once
// The three 8-bit charsets that legacy web pages arrive in, their decoding to UTF-8 and the rewrite of a
// page's charset declaration. Everything here works on byte strings and never fails on content.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qf::charsets {

enum class LegacyCharset { Windows1252, Iso8859_1, Iso8859_15 };

inline constexpr LegacyCharset kAllLegacyCharsets[] = {LegacyCharset::Windows1252, LegacyCharset::Iso8859_1,
                                                       LegacyCharset::Iso8859_15};

// The charset's name as written in declarations: "windows-1252", "iso-8859-1", "iso-8859-15".
std::string_view charsetName(LegacyCharset charset);
// Looks a name up ignoring ASCII case ("ISO-8859-1" and "iso-8859-1" are the same charset).
std::optional<LegacyCharset> charsetFromName(std::string_view name);

// Decodes a whole buffer, every byte one character, to UTF-8. No byte-order mark is looked for, line
// breaks are untouched. The five bytes windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// decode to the C1 controls of the same value, so decoding never fails and never loses a byte.
std::string decodeLegacyText(LegacyCharset charset, std::string_view bytes);

// Replaces the charset's quoted declaration (charset="windows-1252") and then its unquoted one
// (charset=windows-1252) by charset=utf-8, ignoring ASCII case, left to right; replaced text is not
// searched again and every other byte is copied unchanged. A match followed directly by an ASCII letter
// or digit is kept, so rewriting for iso-8859-1 leaves charset=iso-8859-15 alone. Idempotent.
std::string rewriteCharsetDeclaration(LegacyCharset charset, std::string_view text);

// decodeLegacyText followed by rewriteCharsetDeclaration, done in one pass over the bytes. This is what
// the batch conversion writes back.
std::string convertLegacyText(LegacyCharset charset, std::string_view bytes);

// The largest output ConvertLegacyText can produce for `size` input bytes, plus the few bytes of slack
// that the decoding loop stores beyond its end.
constexpr std::size_t convertedCapacity(std::size_t size)
{
    return 3 * size + 16;
}
// The buffer form of ConvertLegacyText for callers that reuse one buffer for many files: `out` must hold
// convertedCapacity(bytes.size()) bytes; returns the number of bytes produced.
std::size_t convertLegacyTextInto(LegacyCharset charset, std::string_view bytes, char *out);
// decodeLegacyText into a buffer of convertedCapacity(bytes.size()) bytes; returns the bytes produced.
std::size_t decodeLegacyTextInto(LegacyCharset charset, std::string_view bytes, char *out);

// How a buffer stands with respect to UTF-8.
enum class Utf8Kind {
    Ascii,    // no byte above 0x7F (also the empty buffer)
    Utf8,     // valid UTF-8 holding at least one byte above 0x7F
    Mixed,    // valid multi-byte UTF-8 sequences and bytes that are not UTF-8
    NotUtf8,  // bytes above 0x7F, none of them part of a valid UTF-8 sequence
};
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
Utf8Kind classifyUtf8(std::string_view bytes);

struct Utf8Scan {
    Utf8Kind kind = Utf8Kind::Ascii;
    std::size_t sequences = 0;                // valid multi-byte sequences met
    std::size_t invalidBytes = 0;             // bytes that start no valid sequence (may stop early, see below)
    std::vector<std::size_t> invalidOffsets;  // the first of them, at most `maxOffsets`
};
// ClassifyUtf8 with the details: where the stray bytes of a mixed page are. The scan stops counting once
// the kind is settled and `maxOffsets` offsets are known.
Utf8Scan scanUtf8(std::string_view bytes, std::size_t maxOffsets = 8);

}  // namespace qf::charsets
