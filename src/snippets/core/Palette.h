#pragma once
// The character reference palette: 117 buttons, 5 columns by 24 rows, each inserting one HTML reference.

#include "snippets/core/Snippet.h"

#include <span>
#include <string>
#include <string_view>

namespace qf::snippets {

struct PaletteEntry {
    std::string_view control;    // object name of the button
    std::string_view handler;    // always control + "Click"
    std::string_view caption;    // UTF-8; '&' marks the accelerator, "&&" shows one '&'; may be empty
    char32_t shown;              // the character the caption shows, 0 when it shows none
    std::string_view reference;  // the ASCII text a click inserts, e.g. "&eacute;"
    int row;                     // grid cell, from 1 at the top
    int column;                  // grid cell, from 1 at the left
    int width;                   // pixels; the buttons are square but for one
};

inline constexpr int kPaletteColumns = 5;
inline constexpr int kPaletteRows = 24;
inline constexpr int kPaletteButtonHeight = 28;

// All entries in grid order: row by row, left to right.
std::span<const PaletteEntry> palette();

// The entry whose control or handler is `name`, or null.
const PaletteEntry *findPaletteEntry(std::string_view name);

// What a palette click inserts: the reference, caret after it, editor focused.
Snippet paletteSnippet(const PaletteEntry &entry);

// The caption as the button shows it: accelerator marks dropped, a doubled ampersand shown once.
std::string displayedCaption(std::string_view caption);

}  // namespace qf::snippets
