/*
 * Checks the colour code without any dialog: turning components into hex text, the table of custom
 * colours and the memory of the last confirmed colour. The stored value has red in its lowest byte
 * while the text begins with red, so the cases are chosen to expose a swapped order. ColourChoice
 * starts on black, and confirm replaces what initial returns.
 */
#include "snippets/core/Colour.h"

#include <gtest/gtest.h>

namespace qf::snippets {
namespace {

TEST(Colour, WritesRedFirstInUpperCaseHex)
{
    struct Case {
        std::uint8_t red, green, blue;
        std::string_view hex;
    };
    const Case cases[] = {
        {10, 11, 12, "0A0B0C"},    {255, 128, 0, "FF8000"}, {0, 0, 0, "000000"},
        {255, 255, 255, "FFFFFF"}, {255, 0, 0, "FF0000"},   {0, 0, 255, "0000FF"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rgbToHex(c.red, c.green, c.blue), c.hex);
        // The value keeps red in its lowest byte, yet the text still starts with red.
        EXPECT_EQ(colourText(makeColourValue(c.red, c.green, c.blue)), "#" + std::string(c.hex));
    }
    // Read from the low end: red FF, green C0, blue 00.
    EXPECT_EQ(colourText(0x00C0FF), "#FFC000");
    EXPECT_EQ(colourText(0xFF0000FF), "#FF0000");  // the top byte plays no part
}

TEST(Colour, DialogStartsOnBlackWithSixteenCustomColours)
{
    const ColourChoice choice;
    EXPECT_EQ(choice.initial(), 0u);

    // There are twenty lines, A to T, but only the first sixteen become slots.
    ASSERT_EQ(customColourLines().size(), 20u);
    for (std::size_t i = 0; i < customColourLines().size(); ++i) {
        // The first seven characters are the key and its equals sign, as in "ColorA=".
        EXPECT_EQ(customColourLines()[i].substr(0, 7), "Color" + std::string(1, char('A' + i)) + "=");
    }
    // The digits are the stored value, with red last: 000080 has red 80, so slot B inserts
    // #800000.
    EXPECT_EQ(customColourLines()[1], "ColorB=000080");
    EXPECT_EQ(customColourLines()[19], "ColorT=A4A0A0");

    // What choosing each slot inserts, slots A to P.
    const std::string_view inserted[] = {
        "#000000", "#800000", "#008000", "#808000", "#000080", "#800080", "#008080", "#808080",
        "#C0C0C0", "#FF0000", "#00FF00", "#FFFF00", "#0000FF", "#FF00FF", "#00FFFF", "#FFFFFF",
    };
    // Must hold before the loop indexes both lists in step.
    ASSERT_EQ(choice.customColours().size(), std::size(inserted));
    for (std::size_t i = 0; i < std::size(inserted); ++i) {
        EXPECT_EQ(colourText(choice.customColours()[i]), inserted[i]) << "slot " << char('A' + i);
    }
}

TEST(Colour, RemembersTheLastConfirmedColour)
{
    ColourChoice choice;
    choice.confirm(makeColourValue(10, 11, 12));
    EXPECT_EQ(colourText(choice.initial()), "#0A0B0C");
    // A second confirm replaces the first, so only the latest colour is kept.
    choice.confirm(makeColourValue(255, 128, 0));
    EXPECT_EQ(colourText(choice.initial()), "#FF8000");
}

}  // namespace
}  // namespace qf::snippets
