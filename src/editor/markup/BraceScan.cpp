/*
 * Finds a brace's partner by walking from it through a window of text, one byte at a time, and
 * counting nesting depth. Positions come in and go out as document positions; inside, they are
 * indexes from the window's start.
 */
#include "markup/BraceScan.h"

namespace qf::markup {

namespace {

char opposite(char c)
{
    switch (c) {
    case '(':
        return ')';
    case ')':
        return '(';
    case '[':
        return ']';
    case ']':
        return '[';
    case '{':
        return '}';
    case '}':
        return '{';
    case '<':
        return '>';
    case '>':
        return '<';
    default:
        return '\0';
    }
}

}  // namespace

bool isBrace(char c)
{
    return opposite(c) != '\0';
}

BraceMatch matchBrace(const StyledWindow &window, std::ptrdiff_t brace)
{
    const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(window.text.size());
    const std::ptrdiff_t at = brace - window.start;
    if (at < 0 || at >= size || static_cast<std::ptrdiff_t>(window.styles.size()) != size)
        return {};
    const char self = window.text[at];
    const char seek = opposite(self);
    if (seek == '\0')
        return {};
    const char style = window.styles[at];
    const bool forward = self == '(' || self == '[' || self == '{' || self == '<';
    const std::ptrdiff_t step = forward ? 1 : -1;
    int depth = 1;
    // With "(a(b)c)" and the brace at 0, depth goes to 2 at index 2, back to 1 at 4 and to 0 at 6,
    // which is the partner.
    for (std::ptrdiff_t i = at + step; i >= 0 && i < size; i += step) {
        if (window.start + i >= window.styledEnd || window.styles[i] == style) {
            const char c = window.text[i];
            if (c == self)
                ++depth;
            else if (c == seek && --depth == 0)
                return {BraceMatch::Kind::Matched, window.start + i};
        }
    }
    // Only the end the scan ran towards counts: a '(' without a partner is surely wrong only if
    // the window reaches the document's end.
    const bool reachedEnd = forward ? window.reachesDocumentEnd : window.reachesDocumentStart;
    return {reachedEnd ? BraceMatch::Kind::Unmatched : BraceMatch::Kind::Unknown, -1};
}

}  // namespace qf::markup
