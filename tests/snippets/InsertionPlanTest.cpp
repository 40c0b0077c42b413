/*
 * Checks how a snippet becomes an insertion, in tables of cases that need no editor. planInsertion
 * turns a snippet and the document's line break into the bytes to insert and a caret move counted
 * from the end of those bytes. landingSpot applies the same placement to a start column and gives
 * the line and column where the caret ends up.
 */
#include "snippets/core/InsertionPlan.h"

#include <gtest/gtest.h>

namespace qf::snippets {
namespace {

TEST(InsertionPlan, UsesTheDocumentsLineBreak)
{
    struct Case {
        LineBreak lineBreak;
        std::string_view text;
        std::string_view bytes;
    };
    const Case cases[] = {
        {LineBreak::Lf, "<ol>\r\n  <li>\r\n</ol>", "<ol>\n  <li>\n</ol>"},
        {LineBreak::CrLf, "<ol>\r\n  <li>\r\n</ol>", "<ol>\r\n  <li>\r\n</ol>"},
        {LineBreak::Cr, "<ol>\r\n  <li>\r\n</ol>", "<ol>\r  <li>\r</ol>"},
        {LineBreak::CrLf, "a\nb\rc", "a\r\nb\r\nc"},
        {LineBreak::Lf, "a\r\n\r\nb", "a\n\nb"},
        {LineBreak::Lf, "&eacute;", "&eacute;"},
    };
    // CR LF, a lone CR and a lone LF each count as one break, so "\r\n\r\n" under Lf gives two
    // breaks, not four.
    for (const Case &c : cases) {
        EXPECT_EQ(planInsertion(Snippet{c.text}, c.lineBreak).bytes, c.bytes) << c.text;
    }
}

TEST(InsertionPlan, TurnsThePlacementIntoAMove)
{
    struct Case {
        CaretPlacement placement;
        int linesUp;
        int columnShift;
    };
    // Leftward shifts are negative, while lines up are counted as positive.
    const Case cases[] = {
        {CaretPlacement::atEnd(), 0, 0},
        {CaretPlacement::backOnLine(5), 0, -5},
        {CaretPlacement::upAndShift(5, 26), 5, 26},
        {CaretPlacement::upAndShift(5, -1), 5, -1},
    };
    for (const Case &c : cases) {
        const InsertionPlan plan = planInsertion(Snippet{"x", c.placement}, LineBreak::Lf);
        EXPECT_EQ(plan.linesUp, c.linesUp);
        EXPECT_EQ(plan.columnShift, c.columnShift);
    }
}

TEST(InsertionPlan, LandsRelativeToTheEndOfTheText)
{
    struct Case {
        Snippet snippet;
        int startColumn;
        Landing landing;
    };
    const Case cases[] = {
        {{"<h1></h1>", CaretPlacement::backOnLine(5)}, 0, {0, 4}},
        {{"<h1></h1>", CaretPlacement::backOnLine(5)}, 3, {0, 7}},
        // Characters, not bytes: the two-byte sign counts as one column.
        {{"\xC2\xAE<b></b>", CaretPlacement::backOnLine(4)}, 2, {0, 6}},
        {{"<ol>\r\n      <li>LIST\r\n</ol>", CaretPlacement::upAndShift(1, 5)}, 0, {1, 10}},
        {{"<ol>\r\n      <li>LIST\r\n</ol>", CaretPlacement::upAndShift(1, 5)}, 12, {1, 10}},
        {{"<br>", CaretPlacement::atEnd()}, 6, {0, 10}},
        {{"a\r\nbc", CaretPlacement::atEnd()}, 6, {1, 2}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(landingSpot(c.snippet, c.startColumn), c.landing) << c.snippet.text << " from " << c.startColumn;
    }
}

}  // namespace
}  // namespace qf::snippets
