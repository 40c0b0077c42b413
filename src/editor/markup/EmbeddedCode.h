#pragma once
// Finds the code written inside a page that the page's own colouring leaves as markup: the style sheets
// of <style> blocks, style="" attribute values and the scripts of event attributes (onclick=""...).
// Works on a slice starting at a tag or inside a style block, so only the part of a page that was just
// coloured needs reading. Also splits such scripts into coloured kinds of token.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace qf::markup {

enum class EmbeddedKind { StyleSheet, StyleAttribute, EventAttribute };

struct EmbeddedRun {
    std::size_t start = 0;  // offsets into the text given
    std::size_t end = 0;
    EmbeddedKind kind = EmbeddedKind::StyleSheet;
};

// Whether the '<' at an offset opens a tag; the editor asks its colouring, which already knows comments,
// scripts and CDATA sections, so a "<style>" written inside them is no tag.
using TagTest = std::function<bool(std::size_t pos)>;

// The embedded runs of `text` in order. `inStyleSheet`: the text starts inside a <style> block's content.
// A block or value cut off by the end of the text runs to that end.
std::vector<EmbeddedRun> embeddedRuns(std::string_view text, bool inStyleSheet, const TagTest &isTag);

// Where the content of the <style> block holding `pos` starts; npos when `pos` is in no such block (or
// the block starts before the text).
std::size_t styleSheetStart(std::string_view text, std::size_t pos, const TagTest &isTag);

// The start of the tag that `pos` lies inside (after its '<', before its '>'); npos when it is in none.
std::size_t enclosingTagStart(std::string_view text, std::size_t pos, const TagTest &isTag);

// The number part of a CSS number token ("12" of "12px", "-1.5" of "-1.5em", "50" of "50%").
std::size_t cssNumberLength(std::string_view number);

enum class JsKind { Default, Comment, LineComment, Number, Word, Keyword, DoubleString, SingleString, Symbol };

struct JsToken {
    std::size_t start = 0;
    std::size_t length = 0;
    JsKind kind = JsKind::Default;
};

// The tokens of a short script (an event attribute's value); `isKeyword` tells reserved words.
std::vector<JsToken> jsTokens(std::string_view text, const std::function<bool(std::string_view word)> &isKeyword);

}  // namespace qf::markup
