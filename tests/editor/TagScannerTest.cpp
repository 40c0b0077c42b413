/*
 * Checks the tag scanner on plain strings, without an editor. Each case is written with a bar for
 * the caret, and caret() turns it into the text and offset that the scanner functions take. The
 * results compared are the closing tag to insert, the innermost open element, the tag at the caret
 * with its partner, the content range of an element and the kind of place the caret is in. The
 * closing tag cases run as separate parameterized tests, while the others are checked inside one
 * test per function.
 */
#include "markup/TagScanner.h"

#include <gtest/gtest.h>

#include <string>

namespace qf::markup {
namespace {

// Cases write the caret as '|'; this splits it out.
struct Caret {
    std::string text;
    std::size_t pos;
};
// Takes out the first bar and returns its offset: a bar between the d and i of an opening div tag
// gives offset 2. The bar has to be there, since erase() throws when find() returned npos.
Caret caret(std::string_view marked)
{
    const std::size_t at = marked.find('|');
    std::string text(marked);
    text.erase(at, 1);
    return {text, at};
}

struct CloseCase {
    const char *name;
    const char *marked;  // '|' right after the typed '>'
    Dialect dialect;
    const char *expected;  // nullptr: nothing to insert
};

// Parameterized so that each row is a test with its own name and can be run or fail alone.
class ClosingTag : public ::testing::TestWithParam<CloseCase> {};

TEST_P(ClosingTag, IsOfferedOnlyAfterAnOpeningTag)
{
    const CloseCase &c = GetParam();
    const Caret at = caret(c.marked);
    const auto closing = closingTagFor(at.text, at.pos, c.dialect);
    if (c.expected) {
        // ASSERT_TRUE leaves the test on failure, so the optional is not read when it is empty.
        ASSERT_TRUE(closing.has_value());
        EXPECT_EQ(*closing, c.expected);
    } else {
        // The message is built only when the check fails, which is when `closing` holds a value to
        // print.
        EXPECT_FALSE(closing.has_value()) << *closing;
    }
}

// A '>' inside a quoted value does not end the tag, so "attributes" still yields the div's closing
// tag. The name is repeated in the case it was typed in. A br is void in HTML but an ordinary
// element in XML. The opening script tag gets a closing tag, while text that looks like a tag
// inside the script does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClosingTag,
    ::testing::Values(CloseCase{"plain", "<p>text <div>|", Dialect::Html, "</div>"},
                      CloseCase{"attributes", "<div class=\"a>b\" id=x>|", Dialect::Html, "</div>"},
                      CloseCase{"case kept", "<DIV>|", Dialect::Html, "</DIV>"},
                      CloseCase{"text follows", "<ul><li>|</ul>", Dialect::Html, "</li>"},
                      CloseCase{"void element", "<br>|", Dialect::Html, nullptr},
                      CloseCase{"void upper case", "<IMG src=a.png>|", Dialect::Html, nullptr},
                      CloseCase{"meta", "<meta charset=utf-8>|", Dialect::Html, nullptr},
                      CloseCase{"self closing", "<x/>|", Dialect::Html, nullptr},
                      CloseCase{"xml self closing", "<item a=\"1\"/>|", Dialect::Xml, nullptr},
                      CloseCase{"xml br is not void", "<br>|", Dialect::Xml, "</br>"},
                      CloseCase{"xml namespace", "<svg:rect>|", Dialect::Xml, "</svg:rect>"},
                      CloseCase{"closing tag", "<b>x</b>|", Dialect::Html, nullptr},
                      CloseCase{"in comment", "<!-- <div>|", Dialect::Html, nullptr},
                      CloseCase{"after comment", "<!-- x --><div>|", Dialect::Html, "</div>"},
                      CloseCase{"in attribute value", "<a title=\"<b>|", Dialect::Html, nullptr},
                      CloseCase{"in script", "<script>if (a <b>|", Dialect::Html, nullptr},
                      CloseCase{"in style", "<style>a <b>|", Dialect::Html, nullptr},
                      CloseCase{"script tag itself", "<script src=a.js>|", Dialect::Html, "</script>"},
                      CloseCase{"after script", "<script>x</script><p>|", Dialect::Html, "</p>"},
                      CloseCase{"comparison in text", "a > b|", Dialect::Html, nullptr},
                      CloseCase{"doctype", "<!DOCTYPE html>|", Dialect::Html, nullptr},
                      CloseCase{"processing instruction", "<?xml version=\"1.0\"?>|", Dialect::Xml, nullptr}),
    [](const auto &info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "void
        // element" becomes void_element. Names must stay unique after the replacement.
        std::string n = info.param.name;
        for (char &ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// `expected` is the bare element name, or nullptr when a typed "</" has nothing to complete.
struct OpenCase {
    const char *marked;  // '|' where "</" is being typed
    Dialect dialect;
    const char *expected;
};

// Closing tags take their element and whatever is still open inside it off the nesting; void and
// self closing tags never join it. HTML names match in any case, XML names only exactly, so the
// same Div text is closed in one dialect and open in the other.
TEST(InnermostOpenElement, FollowsNestingAndSkipsWhatClosesNothing)
{
    const OpenCase cases[] = {
        {"<div><p>text|", Dialect::Html, "p"},
        {"<div><p>text</p>|", Dialect::Html, "div"},
        {"<div><br><img src=x>|", Dialect::Html, "div"},
        {"<div><x/>|", Dialect::Html, "div"},
        {"<ul><li>a</li><li>b|", Dialect::Html, "li"},
        {"<div><span></div>|", Dialect::Html, nullptr},  // the stray span is closed by the div's end
        {"<div><b></i>|", Dialect::Html, "b"},           // a closing tag with no opening closes nothing
        {"<Div></DIV>|", Dialect::Html, nullptr},
        {"<Div></DIV>|", Dialect::Xml, "Div"},
        {"<a><!-- <b> -->|", Dialect::Html, "a"},
        {"<a><!-- <b> |", Dialect::Html, nullptr},  // typing in a comment
        {"<a title=\"|", Dialect::Html, nullptr},   // typing in a value
        {"<script>|", Dialect::Html, "script"},     // right after the opening tag
        {"<script>x |", Dialect::Html, nullptr},    // typing in a script
        {"plain text|", Dialect::Html, nullptr},
        {"<root><a:b>x</a:b>|", Dialect::Xml, "root"},
    };
    // A failed ASSERT ends the whole loop, while a failed EXPECT goes on to the next row. The
    // marked text is printed to tell which row it was.
    for (const OpenCase &c : cases) {
        const Caret at = caret(c.marked);
        const auto open = innermostOpenElement(at.text, at.pos, c.dialect);
        if (c.expected) {
            ASSERT_TRUE(open.has_value()) << c.marked;
            EXPECT_EQ(*open, c.expected) << c.marked;
        } else {
            EXPECT_FALSE(open.has_value()) << c.marked << " gave " << *open;
        }
    }
}

struct MatchCase {
    const char *marked;
    Dialect dialect;
    const char *tag;      // the text of the tag at the caret, nullptr: none
    const char *partner;  // the text of its partner, nullptr: none
};

// The caret may be anywhere in a tag, its attributes included. An inner element left open does not
// keep the outer pair from matching, and a closing tag inside a comment does not count.
TEST(MatchTag, FindsThePartnerOverNestedAndBrokenMarkup)
{
    const MatchCase cases[] = {
        {"<div><div>x</div>|</div>", Dialect::Html, "</div>", "<div>"},
        {"<d|iv><div>x</div></div>", Dialect::Html, "<div>", "</div>"},
        {"<div><div>x</div></di|v>", Dialect::Html, "</div>", "<div>"},
        {"<div><di|v>x</div></div>", Dialect::Html, "<div>", "</div>"},
        {"<p class=\"a\" |id=b>x</P>", Dialect::Html, "<p class=\"a\" id=b>", "</P>"},
        {"<span|>unclosed<b>x</b>", Dialect::Html, "<span>", nullptr},
        {"stray </d|iv>", Dialect::Html, "</div>", nullptr},
        {"<a><b></a|>", Dialect::Html, "</a>", "<a>"},  // mismatched inner b stays unmatched
        {"<a><b|></a>", Dialect::Html, "<b>", nullptr},
        {"<br|>", Dialect::Html, "<br>", nullptr},
        {"<!-- <d|iv> --></div>", Dialect::Html, nullptr, nullptr},
        {"<div><!-- </div> --></div|>", Dialect::Html, "</div>", "<div>"},
        {"<X|><x></x></X>", Dialect::Xml, "<X>", "</X>"},
        {"text | text", Dialect::Html, nullptr, nullptr},
    };
    for (const MatchCase &c : cases) {
        const Caret at = caret(c.marked);
        const auto match = matchTagAt(at.text, at.pos, c.dialect);
        if (!c.tag) {
            EXPECT_FALSE(match.has_value()) << c.marked;
            // With no tag at the caret there is no partner to compare either.
            continue;
        }
        ASSERT_TRUE(match.has_value()) << c.marked;
        // `start` and `end` are offsets with `end` just past the '>', so their difference is the
        // length of the tag.
        EXPECT_EQ(at.text.substr(match->tag.start, match->tag.end - match->tag.start), c.tag) << c.marked;
        if (c.partner) {
            ASSERT_TRUE(match->partner.has_value()) << c.marked;
            EXPECT_EQ(at.text.substr(match->partner->start, match->partner->end - match->partner->start), c.partner)
                << c.marked;
        } else {
            EXPECT_FALSE(match->partner.has_value()) << c.marked;
        }
    }
}

// The range lies between the two tags and leaves both out: here it runs from 4, behind the opening
// tag, to 17, where the closing tag starts, which makes 13 bytes.
TEST(ElementContent, SpansFromOpeningToClosingTag)
{
    const Caret at = caret("<ul>\n <li>a</li>\n</u|l>");
    const auto range = elementContentAt(at.text, at.pos, Dialect::Html);
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(at.text.substr(range->start, range->end - range->start), "\n <li>a</li>\n");
    // Neither ul nor li is closed, so no range can be given.
    const Caret unclosed = caret("<u|l><li>a");
    EXPECT_FALSE(elementContentAt(unclosed.text, unclosed.pos, Dialect::Html).has_value());
}

// The attribute name is filled in only while the caret is in a value. Behind the closing quote the
// place is InsideTag again and the name is empty, whereas an unquoted value lasts up to the '>'. A
// CDATA section is reported as a comment, so the tag in it does not count.
TEST(PlaceAt, TellsWhatTheCaretIsIn)
{
    const struct {
        const char *marked;
        Place place;
        const char *attribute;
    } cases[] = {
        {"<a href=\"x|\">", Place::AttributeValue, "href"},
        {"<a href=x|>", Place::AttributeValue, "href"},
        {"<a href=\"x\"|>", Place::InsideTag, ""},
        {"<a |", Place::InsideTag, ""},
        {"<di|", Place::TagName, ""},
        {"<style>a{|}</style>", Place::Style, ""},
        {"<STYLE>a{}</STYLE>|", Place::Text, ""},
        {"<script>x|", Place::Script, ""},
        {"<!-- a|", Place::Comment, ""},
        {"<!-- a -->|", Place::Text, ""},
        {"<![CDATA[ <a> |]]>", Place::Comment, ""},
    };
    for (const auto &c : cases) {
        const Caret at = caret(c.marked);
        const PlaceInfo info = placeAt(at.text, at.pos, Dialect::Html);
        EXPECT_EQ(info.place, c.place) << c.marked;
        EXPECT_EQ(info.attribute, c.attribute) << c.marked;
    }
}

}  // namespace
}  // namespace qf::markup
