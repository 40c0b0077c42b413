#pragma once
// What inserting a snippet does, worked out without an editor: the bytes that go into the document and
// where the caret lands afterwards.

#include "files/TextLines.h"
#include "snippets/core/Snippet.h"

#include <string>
#include <string_view>

namespace qf::snippets {

using files::LineBreak;

struct InsertionPlan {
    // The snippet's text with each of its line breaks replaced by the document's own, so a saved file
    // never holds a mix of line endings.
    std::string bytes;
    // The caret's target relative to where the insertion leaves it (directly after the last inserted
    // character): this many lines up, and this many display columns added to its column there.
    int linesUp = 0;
    int columnShift = 0;
};

InsertionPlan planInsertion(const Snippet &snippet, LineBreak lineBreak);

// Where the caret lands, counted from 0: `line` lines below the line the insertion started on, in display
// column `column`, when the insertion started in display column `startColumn`. The snippet's text has
// no tabs, so its characters are one column each.
struct Landing {
    int line = 0;
    int column = 0;
    friend constexpr bool operator==(const Landing &, const Landing &) = default;
};

Landing landingSpot(const Snippet &snippet, int startColumn);

}  // namespace qf::snippets
