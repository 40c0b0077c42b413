// Matching braces over a window of styled text.

#include "markup/BraceScan.h"

#include <gtest/gtest.h>

#include <string>

using qf::markup::BraceMatch;
using qf::markup::matchBrace;
using qf::markup::StyledWindow;

namespace {

struct Case {
    const char *name;
    std::string text;
    std::string styles;  // empty: every character style 0
    std::ptrdiff_t start;
    std::ptrdiff_t styledEnd;  // -1: all coloured
    bool reachesStart, reachesEnd;
    std::ptrdiff_t brace;  // document position
    BraceMatch::Kind kind;
    std::ptrdiff_t other;
};

TEST(BraceScan, FindsThePartnerInsideTheWindow)
{
    using K = BraceMatch::Kind;
    const Case cases[] = {
        {"round forwards", "f(a(b)c)", "", 0, -1, true, true, 1, K::Matched, 7},
        {"round backwards", "f(a(b)c)", "", 0, -1, true, true, 7, K::Matched, 1},
        {"nested inner", "{[()]}", "", 0, -1, true, true, 2, K::Matched, 3},
        {"angle brackets", "<p><b>x</b></p>", "", 0, -1, true, true, 3, K::Matched, 5},
        {"window offset", "x(y)", "", 1000, -1, true, true, 1001, K::Matched, 1003},
        {"none in the document", "f(a(b)c", "", 0, -1, true, true, 1, K::Unmatched, -1},
        {"none before the start", "a)b", "", 0, -1, true, true, 1, K::Unmatched, -1},
        // The window stops short of the document's end: unknown rather than wrong.
        {"beyond the window", "f(a(b)c", "", 500, -1, true, false, 501, K::Unknown, -1},
        {"beyond the window backwards", "a)b", "", 500, -1, false, true, 501, K::Unknown, -1},
        // A brace in another style (a string, a comment) does not count...
        {"other style skipped", "(a')'b)", "0001000", 0, -1, true, true, 0, K::Matched, 6},
        // ...except where the text is not coloured yet.
        {"uncoloured counts", "(a')'b)", "0001000", 0, 2, true, true, 0, K::Matched, 3},
        {"not a brace", "abc", "", 0, -1, true, true, 1, K::Unmatched, -1},
        {"outside the window", "abc", "", 10, -1, true, true, 3, K::Unmatched, -1},
    };
    for (const Case &c : cases) {
        const std::string styles = c.styles.empty() ? std::string(c.text.size(), '0') : c.styles;
        const StyledWindow window{
            c.text,         styles,
            c.start,        c.styledEnd < 0 ? c.start + std::ptrdiff_t(c.text.size()) : c.styledEnd,
            c.reachesStart, c.reachesEnd};
        const BraceMatch match = matchBrace(window, c.brace);
        EXPECT_EQ(match.kind, c.kind) << c.name;
        EXPECT_EQ(match.other, c.other) << c.name;
    }
}

}  // namespace
