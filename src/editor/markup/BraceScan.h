#pragma once
// Finding the brace that matches another, over a window of the text around it. The editor component's own
// search goes on to the ends of the document, so a lone brace near the caret of a long document cost a
// scan of all of it on every caret move; this one looks at most a window's width in either direction.

#include <cstddef>
#include <optional>
#include <string_view>

namespace qf::markup {

// Characters and their style bytes, one for one: a window of the text that starts at document position
// `start`. Positions from `styledEnd` on (document positions) are not coloured yet: their style does not
// count, as in the editor component.
struct StyledWindow {
    std::string_view text;
    std::string_view styles;
    std::ptrdiff_t start = 0;
    std::ptrdiff_t styledEnd = 0;
    bool reachesDocumentStart = true;  // nothing of the document lies before the window
    bool reachesDocumentEnd = true;    // nothing lies after it
};

struct BraceMatch {
    enum class Kind {
        Matched,    // `other` holds the partner's document position
        Unmatched,  // the document has no partner: the brace is marked as wrong
        Unknown,    // no partner inside the window, which does not reach the document's end that way
    };
    Kind kind = Kind::Unmatched;
    std::ptrdiff_t other = -1;
};

// The brace characters: ( ) [ ] { } < >.
bool isBrace(char c);

// The partner of the brace at document position `brace` (inside the window): the nearest one in its
// direction at the same nesting depth, counting only characters of the brace's own style where the text
// is coloured.
BraceMatch matchBrace(const StyledWindow &window, std::ptrdiff_t brace);

}  // namespace qf::markup
