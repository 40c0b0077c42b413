#pragma once
// Splits CSS text into coloured kinds of token, for style sheets written inside pages (<style> blocks
// and style="" attributes) that the page's own colouring leaves as plain text. Works on any slice: it
// keeps no state beyond the text it is given, so only the visible part of a page needs tokenizing.

#include <string_view>
#include <vector>

namespace qf::markup {

enum class CssKind { Default, Comment, Selector, AtRule, Property, Value, Number, String, Important, Operator };

struct CssToken {
    long start = 0;  // offset into the text given
    long length = 0;
    CssKind kind = CssKind::Default;
};

// Where the text starts: a style sheet (selectors first) or a style attribute's declarations.
enum class CssStart { Sheet, Declarations };

// The tokens of `text` in order; bytes between tokens (spaces) belong to none.
std::vector<CssToken> cssTokens(std::string_view text, CssStart start = CssStart::Sheet);

}  // namespace qf::markup
