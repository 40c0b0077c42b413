#pragma once
// Shared by the markup helpers that attach to an editor: which markup the editor holds (from its
// lexer) and a bounded slice of its bytes around a position, so no keystroke scans the whole document.

#include "markup/TagScanner.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

class QsciScintilla;

namespace qf::markup {

// How far a helper looks on either side of the caret. Tags further away count as unknown, not missing.
inline constexpr long kSliceReach = 256 * 1024;

// Html for an HTML or XHTML lexer, Xml for an XML one, nothing for any other or none.
std::optional<Dialect> dialectOf(const QsciScintilla &editor);

struct EditorSlice {
    std::string_view text;  // valid until the editor's text changes
    long start = 0;         // document position of text[0]
    bool reachesStart = false;
    bool reachesEnd = false;
};

// The bytes from up to `before` bytes before `pos` (moved back to a line start) to up to `after` after it.
EditorSlice sliceAround(QsciScintilla &editor, long pos, long before = kSliceReach, long after = kSliceReach);

// The text of [from, to) and its style bytes, one for one, read at once.
struct StyledText {
    std::string text;
    std::string styles;
};
StyledText styledText(QsciScintilla &editor, long from, long to);

// The text on screen, [from, to): from the start of the first visible line to the start of the line after
// the last one partly visible (or the end).
std::pair<long, long> screenText(QsciScintilla &editor);

// Before a paint, the lexer colours at most this many bytes up to the screen at once when the editor
// colours while idle (SCI_SETIDLESTYLING); further away, the screen waits for the idle colouring.
inline constexpr long kColourAtOnce = 256 * 1024;

// Runs Scintilla's undo grouping for a scope, so one helper's edit is one undo step.
class UndoStep {
public:
    explicit UndoStep(QsciScintilla &editor);
    ~UndoStep();
    UndoStep(const UndoStep &) = delete;
    UndoStep &operator=(const UndoStep &) = delete;

private:
    QsciScintilla &m_editor;
};

}  // namespace qf::markup
