#pragma once
// The fixed data of one insertion command: what goes in at the caret and where the caret goes next.

#include <string_view>

namespace qf::snippets {

// Where the caret goes once the text is in, starting from the caret the insertion leaves directly after
// the last inserted character.
struct CaretPlacement {
    enum class Kind { AtEnd, BackOnLine, UpAndShift };

    Kind kind = Kind::AtEnd;
    int columnsBack = 0;  // BackOnLine: display columns to the left, on the same line
    int linesUp = 0;      // UpAndShift: lines up
    int columnShift = 0;  // UpAndShift: added to the end column (negative moves left)

    static constexpr CaretPlacement atEnd() { return {}; }
    static constexpr CaretPlacement backOnLine(int columnsBack) { return {Kind::BackOnLine, columnsBack, 0, 0}; }
    static constexpr CaretPlacement upAndShift(int linesUp, int columnShift)
    {
        return {Kind::UpAndShift, 0, linesUp, columnShift};
    }

    friend constexpr bool operator==(const CaretPlacement &, const CaretPlacement &) = default;
};

// `text` separates its lines with CR LF and has no break after the last line; the document gets its own
// line break instead. Catalogue texts are static; a text built at run time must outlive the insertion.
struct Snippet {
    std::string_view text;
    CaretPlacement placement = CaretPlacement::atEnd();
    bool focusEditor = true;

    friend constexpr bool operator==(const Snippet &, const Snippet &) = default;
};

}  // namespace qf::snippets
