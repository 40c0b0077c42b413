// CSS written inside pages splits into the kinds the style sheet colours use, from a <style> block's
// text or a style attribute's, including text cut off at the end of the visible part.

#include "markup/CssTokens.h"

#include <gtest/gtest.h>

#include <string>

using qf::markup::CssKind;
using qf::markup::CssStart;

namespace {

// The kind of the token covering `piece` (its first occurrence) and exactly it; Default when none does.
CssKind kindOf(std::string_view text, std::string_view piece, CssStart start)
{
    const long at = long(text.find(piece));
    for (const auto &t : qf::markup::cssTokens(text, start))
        if (t.start == at && t.length == long(piece.size()))
            return t.kind;
    return CssKind::Default;
}

struct Case {
    const char *text;
    CssStart start;
    const char *piece;
    CssKind kind;
};

const Case kCases[] = {
    {"p.note > a:hover { color: red; }", CssStart::Sheet, "p.note > a:hover", CssKind::Selector},
    {"p { color: red; }", CssStart::Sheet, "color", CssKind::Property},
    {"p { color: red; }", CssStart::Sheet, "red", CssKind::Value},
    {"p { margin: -1.5em 0 50%; }", CssStart::Sheet, "-1.5em", CssKind::Number},
    {"p { margin: -1.5em 0 50%; }", CssStart::Sheet, "50%", CssKind::Number},
    {"p { color: #fff !important }", CssStart::Sheet, "#fff", CssKind::Value},
    {"p { color: #fff !important }", CssStart::Sheet, "!important", CssKind::Important},
    {"@media print { p { color: red } }", CssStart::Sheet, "@media", CssKind::AtRule},
    {"@media print { p { color: red } }", CssStart::Sheet, "color", CssKind::Property},
    {"p { font-family: \"a;b\", serif }", CssStart::Sheet, "\"a;b\"", CssKind::String},
    {"/* p { } */ a { }", CssStart::Sheet, "/* p { } */", CssKind::Comment},
    {"p { color: red } /* cut off", CssStart::Sheet, "/* cut off", CssKind::Comment},
    {"color: red; width: 10px", CssStart::Declarations, "width", CssKind::Property},
    {"color: red; width: 10px", CssStart::Declarations, "10px", CssKind::Number},
    {"color: red; width: 10px", CssStart::Declarations, "red", CssKind::Value},
    // After a rule closes, names are selectors again.
    {"p { color: red } h1 { }", CssStart::Sheet, "h1", CssKind::Selector},
    // Groups of rules hold selectors, and after the group closes names are selectors again.
    {"@media print { p.x { color: red } }", CssStart::Sheet, "p.x", CssKind::Selector},
    {"@media print { p.x { color: red } }", CssStart::Sheet, "color", CssKind::Property},
    {"@media print { p { color: red } } h1 { }", CssStart::Sheet, "h1", CssKind::Selector},
    {"@font-face { font-family: x } h1 { }", CssStart::Sheet, "font-family", CssKind::Property},
    {"@import url(a.css); h2 { top: 0 }", CssStart::Sheet, "h2", CssKind::Selector},
    // Digits in a selector's name make no number.
    {"h2 { }", CssStart::Sheet, "h2", CssKind::Selector},
};

}  // namespace

TEST(CssTokens, EachPieceGetsItsKind)
{
    for (const Case &c : kCases)
        EXPECT_EQ(kindOf(c.text, c.piece, c.start), c.kind) << c.text << " / " << c.piece;
}

TEST(CssTokens, TokensStayInsideTheTextAndInOrder)
{
    for (const Case &c : kCases) {
        long end = 0;
        const std::string text = c.text;
        for (const auto &t : qf::markup::cssTokens(text, c.start)) {
            EXPECT_GE(t.start, end) << c.text;
            EXPECT_GT(t.length, 0) << c.text;
            end = t.start + t.length;
        }
        EXPECT_LE(end, long(text.size())) << c.text;
    }
}
