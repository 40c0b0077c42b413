#pragma once
// Finding the charset a page declares for itself, the way a browser finds it before it decodes the
// page: in the first 1,024 bytes, ASCII case ignored, skipping comments and other tags' attributes.
// Besides HTML's <meta charset> and <meta http-equiv="Content-Type" content="...; charset=...">, an XML
// declaration's encoding and a style sheet's @charset at the very start of the file are recognised.

#include "charsets/core/LegacyCharset.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qf::charsets {

enum class DeclarationForm {
    MetaCharset,     // <meta charset="...">
    MetaContent,     // <meta http-equiv="Content-Type" content="text/html; charset=...">
    XmlDeclaration,  // <?xml version="1.0" encoding="..."?>
    CssCharset,      // @charset "...";
};

struct Declaration {
    DeclarationForm form = DeclarationForm::MetaCharset;
    std::string label;  // as written, ASCII letters lowered, surrounding spaces removed
};

// How far a browser looks for a declaration.
inline constexpr std::size_t kDeclarationWindow = 1024;

std::optional<Declaration> findDeclaration(std::string_view bytes);

// What a declared label names, after the labels browsers accept for the same encoding ("latin1",
// "cp1252", "l9", "utf8", ...).
enum class LabelMeaning { Utf8, Windows1252, Iso8859_1, Iso8859_15, Ascii, Other };
LabelMeaning meaningOfLabel(std::string_view label);
// The legacy charset a label names; "us-ascii" counts as windows-1252, whose first half it is.
std::optional<LegacyCharset> legacyCharsetOfLabel(std::string_view label);

}  // namespace qf::charsets
