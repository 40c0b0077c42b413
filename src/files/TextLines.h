#pragma once
// Line breaks. A file's lines end at CR LF, a lone LF or a lone CR. Documents read from files keep each
// line's own break (see EditorTextStream); texts the program makes its own (templates, the About text)
// have their breaks turned into LF, this system's.

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <optional>
#include <vector>

namespace qf::files {

inline constexpr QByteArrayView kUtf8Bom{"\xEF\xBB\xBF", 3};

// A line break as a file spells it.
enum class LineBreak { Lf, CrLf, Cr };
QByteArrayView lineBreakBytes(LineBreak lineBreak);
// The break documents that never were on disk get: this system's.
inline constexpr LineBreak kSystemLineBreak = LineBreak::Lf;

// The line breaks of a file.
struct LineBreaks {
    LineBreak usual = kSystemLineBreak;  // the most frequent one (the first seen among equals); new lines get it
    bool mixed = false;                  // more than one kind occurs
    std::optional<LineBreak> final;      // the break that ended the file's last line, if one did

    bool operator==(const LineBreaks &) const = default;
};

// The lines of a file's bytes, without their breaks. A break at the very end makes no extra empty line;
// an empty file has no lines. Views point into `bytes`.
std::vector<QByteArrayView> splitFileLines(QByteArrayView bytes);

// `bytes` with every CR LF and lone CR turned into LF (shared, no copy, when it has no CR).
QByteArray withLfBreaks(QByteArray bytes);

// The text an editor shows for a file's bytes: its lines joined by LF, with no final break.
// Returns the input itself (shared, no copy) when it already has that form, which is the common case.
QByteArray editorTextFromFile(QByteArray bytes);

// `bytes` without a leading UTF-8 byte-order mark, if it has one.
QByteArrayView withoutUtf8Bom(QByteArrayView bytes);

}  // namespace qf::files
