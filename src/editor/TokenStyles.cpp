/*
 * Holds the looks of the four highlighters as constant tables, one per language, and tokenStyles()
 * picks the table for a language. The tables live as long as the program, so the spans handed out
 * stay valid and no caller has to copy them. StyleMapping in LexerStyles.h names token classes by
 * string as well, so check it before renaming a row here.
 */
#include "TokenStyles.h"

namespace qf::editor {

namespace {

constexpr Colour lime = rgb(0x00ff00), black = rgb(0x000000), yellow = rgb(0xffff00), green = rgb(0x008000),
                 red = rgb(0xff0000), violet = rgb(0x8000ff), azure = rgb(0x0080ff), purple = rgb(0x800080),
                 blue = rgb(0x0000ff), maroon = rgb(0x800000), navy = rgb(0x000080), olive = rgb(0x808000),
                 gray = rgb(0x808080), silver = rgb(0xc0c0c0);
// Not the same as black, although both hold the number 0: this one has the kind Normal and follows
// the editor's own colour, while black has the kind Fixed.
constexpr Colour normal = kNormal;
constexpr bool B = true, I = true, _ = false;

// Columns are class, foreground, background, bold, italic: the first row is bold lime text on the
// editor's own background.
constexpr TokenStyle kHtml[] = {
    {"Escape ampersand", lime, normal, B, _}, {"Asp", black, yellow, _, _},        {"CDATA", green, normal, _, _},
    {"DOCTYPE", black, yellow, B, _},         {"Comment", red, normal, _, _},      {"Identifier", normal, normal, B, _},
    {"Reserved word", violet, normal, B, _},  {"Space", normal, normal, _, _},     {"Symbol", normal, normal, B, _},
    {"Text", normal, normal, _, _},           {"Unknown word", red, normal, B, _}, {"Value", azure, normal, _, _},
};

constexpr TokenStyle kCss[] = {
    {"Comment", red, normal, _, I},     {"Identifier", black, normal, B, _},
    {"Key", purple, normal, B, _},      {"Number", blue, normal, _, _},
    {"Space", normal, normal, _, _},    {"String", normal, normal, _, _},
    {"Symbol", normal, normal, _, _},   {"Measurement unit", normal, normal, _, _},
    {"Selector", normal, normal, _, _},
};

constexpr TokenStyle kXml[] = {
    {"Element Name", maroon, normal, B, _},
    {"Attribute Name", maroon, normal, _, _},
    {"Namespace Attribute Name", red, normal, _, _},
    {"Attribute Value", navy, normal, B, _},
    {"Namespace Attribute Value", red, normal, B, _},
    {"Text", black, normal, B, _},
    {"Entity Reference", blue, normal, B, _},
    {"Processing Instruction", blue, normal, _, _},
    {"CDATA Section", olive, normal, _, I},
    {"Comment", gray, silver, B, I},
    {"DOCTYPE Section", blue, normal, _, I},
    {"Symbol", blue, normal, _, _},
    {"Whitespace", normal, normal, _, _},
};

// The identifiers' colour has the kind SystemHighlight, so its rgb of 0 does not mean black.
constexpr TokenStyle kJavaScript[] = {
    {"Identifier", kSystemHighlight, normal, _, _},
    {"Reserved word", blue, normal, B, _},
    {"Non-reserved keyword", red, normal, _, _},
    {"Comment", normal, normal, _, I},
    {"Brackets", normal, normal, B, _},
    {"Event", normal, normal, _, _},
    {"Number", normal, normal, _, _},
    {"Space", normal, normal, _, _},
    {"String", normal, normal, _, _},
    {"Symbol", normal, normal, _, _},
};

}  // namespace

std::span<const TokenStyle> tokenStyles(Language language)
{
    switch (language) {
    case Language::Html:
        return kHtml;
    case Language::Css:
        return kCss;
    case Language::Xml:
        return kXml;
    case Language::JavaScript:
        return kJavaScript;
    }
    // Reached only by a value that is none of the four languages; the caller then gets an empty
    // table.
    return {};
}

}  // namespace qf::editor
