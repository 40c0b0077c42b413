#pragma once
// The colours and font styles of the four highlighters, by token class, as data. The editor glue
// (LexerStyles.cpp) says which lexer styles serve each class.

#include <span>

namespace qf::editor {

enum class Language { Html, Css, Xml, JavaScript };

struct Colour {
    enum class Kind { Normal, Fixed, SystemHighlight };
    Kind kind = Kind::Normal;  // Normal: the editor's own text colour or background
    unsigned rgb = 0;          // 0xRRGGBB when Fixed
};

inline constexpr Colour kNormal{};
constexpr Colour rgb(unsigned value)
{
    return {Colour::Kind::Fixed, value};
}
inline constexpr Colour kSystemHighlight{Colour::Kind::SystemHighlight, 0};

struct TokenStyle {
    const char *tokenClass;
    Colour foreground;
    Colour background;
    bool bold;
    bool italic;
};

std::span<const TokenStyle> tokenStyles(Language language);

}  // namespace qf::editor
