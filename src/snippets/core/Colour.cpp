/*
 * Converts between packed colour values and hexadecimal text. Output text puts red first, while
 * the preset lines are read as plain numbers whose low byte is red, so the two digit orders mirror
 * each other. Constructing a ColourChoice parses presets into its slots.
 */
#include "snippets/core/Colour.h"

#include <charconv>

namespace qf::snippets {
namespace {

constexpr std::array<std::string_view, 20> kCustomColourLines{
    "ColorA=000000", "ColorB=000080", "ColorC=008000", "ColorD=008080", "ColorE=800000",
    "ColorF=800080", "ColorG=808000", "ColorH=808080", "ColorI=C0C0C0", "ColorJ=0000FF",
    "ColorK=00FF00", "ColorL=00FFFF", "ColorM=FF0000", "ColorN=FF00FF", "ColorO=FFFF00",
    "ColorP=FFFFFF", "ColorQ=C0DCC0", "ColorR=F0CAA6", "ColorS=F0FBFF", "ColorT=A4A0A0",
};

ColourValue parseCustomColourLine(std::string_view line)
{
    // Without '=', find returns npos, which wraps to 0 after the addition, so the whole line is
    // parsed. "ColorB=000080" gives 0x000080, red 128, which colourText writes as "#800000".
    const std::string_view digits = line.substr(line.find('=') + 1);
    // Stays 0 when from_chars finds no hexadecimal digit.
    ColourValue value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return value;
}

}  // namespace

std::string rgbToHex(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const std::uint8_t byte : {red, green, blue}) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

std::string colourText(ColourValue colour)
{
    return "#" + rgbToHex(redOf(colour), greenOf(colour), blueOf(colour));
}

std::span<const std::string_view> customColourLines()
{
    return kCustomColourLines;
}

ColourChoice::ColourChoice()
{
    // The slot array sets the bound, so lines Q to T fill no slot.
    for (std::size_t i = 0; i < m_custom.size(); ++i)
        m_custom[i] = parseCustomColourLine(kCustomColourLines[i]);
}

}  // namespace qf::snippets
