#pragma once
// Colour text for the colour picker: values in the 00BBGGRR layout, their "#RRGGBB" text, and what the
// colour dialog remembers between uses.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qf::snippets {

// Red in bits 0-7, green in 8-15, blue in 16-23; the top byte is ignored.
using ColourValue = std::uint32_t;

constexpr ColourValue makeColourValue(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return ColourValue{red} | ColourValue{green} << 8 | ColourValue{blue} << 16;
}
constexpr std::uint8_t redOf(ColourValue c)
{
    return c & 0xFF;
}
constexpr std::uint8_t greenOf(ColourValue c)
{
    return (c >> 8) & 0xFF;
}
constexpr std::uint8_t blueOf(ColourValue c)
{
    return (c >> 16) & 0xFF;
}

// Six upper-case hexadecimal digits of R * 65536 + G * 256 + B, without "#": (255, 128, 0) -> "FF8000".
std::string rgbToHex(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// What the colour picker inserts: "#" and the six digits, red first.
std::string colourText(ColourValue colour);

// The dialog's 20 preset custom colour lines, "ColorA=000000" to "ColorT=A4A0A0", digits in the value's
// own byte order (blue, green, red).
std::span<const std::string_view> customColourLines();

inline constexpr std::size_t kDialogCustomSlots = 16;

// The colour dialog's state between uses: it opens on black until a colour is confirmed, then on the last
// confirmed colour; its 16 custom slots come from lines A to P.
class ColourChoice {
public:
    ColourChoice();

    ColourValue initial() const { return m_current; }
    const std::array<ColourValue, kDialogCustomSlots> &customColours() const { return m_custom; }

    // A cancelled dialog changes nothing, so only a confirmed colour is recorded.
    void confirm(ColourValue colour) { m_current = colour & 0xFFFFFF; }

private:
    ColourValue m_current = 0;
    std::array<ColourValue, kDialogCustomSlots> m_custom{};
};

}  // namespace qf::snippets
