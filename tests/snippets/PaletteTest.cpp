/*
 * Checks the palette table as plain data, without widgets. One group of tests walks the entire
 * table for rules that hold across entries: grid order, captions that match their characters, and
 * unique, well-formed references. The other pins chosen captions and references literally, along
 * with the snippet made from an entry and the lookup by name.
 */
#include "snippets/core/Palette.h"

#include <gtest/gtest.h>

#include <charconv>
#include <set>
#include <string>

namespace qf::snippets {
namespace {

// Encodes one code point in one to three bytes, so c must be below 0x10000. For example, 0xE9
// gives C3 A9 and 0x2026 gives E2 80 A6.
std::string utf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Throws on an unknown name, so the test fails with that name instead of dereferencing null. It
// returns the table's own entry, not a copy, which lets a later test compare addresses.
const PaletteEntry &paletteEntryNamed(std::string_view control)
{
    const PaletteEntry *entry = findPaletteEntry(control);
    if (entry == nullptr)
        throw std::runtime_error("no palette entry " + std::string(control));
    return *entry;
}

TEST(Palette, FillsTheGridInOrder)
{
    ASSERT_EQ(palette().size(), 117u);
    int index = 0;
    for (const PaletteEntry &entry : palette()) {
        SCOPED_TRACE(entry.control);
        EXPECT_EQ(entry.row, index / kPaletteColumns + 1);
        EXPECT_EQ(entry.column, index % kPaletteColumns + 1);
        EXPECT_EQ(std::string(entry.control) + "Click", entry.handler);
        EXPECT_EQ(entry.width, entry.control == "btnAacute" ? 27 : 28);
        ++index;
    }
    EXPECT_EQ(palette().back().row, kPaletteRows);
    // The last index is 116, and column 2 means 116 % kPaletteColumns is 1, so the last row is
    // only partly filled.
    EXPECT_EQ(palette().back().column, 2);
}

// The caption shows the character the entry claims, so a button never shows one sign and inserts another.
TEST(Palette, CaptionsShowTheirCharacter)
{
    std::set<std::string_view> references;
    int numeric = 0;
    for (const PaletteEntry &entry : palette()) {
        SCOPED_TRACE(entry.control);
        EXPECT_EQ(displayedCaption(entry.caption), entry.shown == 0 ? std::string() : utf8(entry.shown));
        // btnnbsp is the one entry with no visible character; its shown value is 0 and its caption
        // empty.
        EXPECT_EQ(entry.shown == 0, entry.control == "btnnbsp");

        const std::string_view ref = entry.reference;
        EXPECT_TRUE(references.insert(ref).second) << "inserted twice: " << ref;
        // Stops the test here on a short reference, before the indexing below.
        ASSERT_GE(ref.size(), 4u);
        EXPECT_EQ(ref.front(), '&');
        EXPECT_EQ(ref.back(), ';');
        // The first space, & or ; after the leading & must be the final semicolon, so a reference
        // cannot hold a second one or stray text.
        EXPECT_EQ(ref.find_first_of(" &;", 1), ref.size() - 1);
        if (ref[1] == '#') {
            ++numeric;
            unsigned value = 0;
            // Parses the decimal digits between "&#" and ";": "&#8723;" gives 8723. If no digits
            // can be read, value stays 0 and the comparison fails.
            std::from_chars(ref.data() + 2, ref.data() + ref.size() - 1, value);
            EXPECT_EQ(value, static_cast<unsigned>(entry.shown));
        }
    }
    EXPECT_EQ(numeric, 5);
}

TEST(Palette, CaptionsFollowTheAmpersandRules)
{
    // A lone & disappears, even at the end, and && becomes one &, so "a&&b&c" shows as "a&bc".
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"&\xC3\x84", "\xC3\x84"}, {"&&", "&"}, {"", ""}, {"\"", "\""}, {"a&&b&c", "a&bc"}, {"x&", "x"},
    };
    for (const auto &[caption, shown] : cases)
        EXPECT_EQ(displayedCaption(caption), shown) << caption;

    EXPECT_EQ(paletteEntryNamed("btnAuml").caption, "&\xC3\x84");
    EXPECT_EQ(paletteEntryNamed("btnamp").caption, "&&");
    EXPECT_EQ(paletteEntryNamed("btnnbsp").caption, "");
    EXPECT_EQ(paletteEntryNamed("btnquot").caption, "\"");
}

TEST(Palette, InsertsTheRightReferences)
{
    struct Case {
        std::string_view control;
        std::string_view caption;
        std::string_view reference;
    };
    const Case cases[] = {
        {"btnnbsp", "", "&nbsp;"},
        {"btneacute1", "\xC3\xA9", "&eacute;"},
        {"btnpercnt", "%", "&percnt;"},
        {"btnpermil", "\xE2\x80\xB0", "&permil;"},
        {"btnUcirc", "\xC3\x9B", "&Ucirc;"},
        {"btnUacute", "\xC3\x9A", "&Uacute;"},
        {"btnamp", "&&", "&amp;"},
        {"btndollar", "$", "&dollar;"},
        {"btn8241", "\xE2\x80\xB1", "&#8241;"},
        {"btnhellip1", "\xE2\x80\xA6", "&hellip;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        const PaletteEntry &entry = paletteEntryNamed(c.control);
        EXPECT_EQ(entry.caption, c.caption);
        EXPECT_EQ(entry.reference, c.reference);
        EXPECT_EQ(paletteSnippet(entry), (Snippet{c.reference, CaretPlacement::atEnd(), true}));
    }
    // The handler name finds the same entry as the control name, checked by address; a name
    // outside the palette gives null.
    EXPECT_EQ(findPaletteEntry("btneacute1Click"), &paletteEntryNamed("btneacute1"));
    EXPECT_EQ(findPaletteEntry("btnH1"), nullptr);
}

}  // namespace
}  // namespace qf::snippets
