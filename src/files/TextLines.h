#pragma once
// Line handling shared by loading and saving. Files are split into lines at CR LF, a lone LF and a lone CR;
// inside an editor the lines are joined by LF; a saved file has every line followed by LF.

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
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

// Number of lines an editor text holds, as a file written from it would have: the empty text has none,
// otherwise one more than the number of breaks (CR LF, LF or CR each counting once).
qsizetype editorLineCount(QByteArrayView editorText);

// The bytes to write for an editor text: every line followed by LF, the last one too; the empty text
// writes nothing. Any CR or CR LF left in the text becomes LF.
QByteArray fileBytesFromEditorText(QByteArrayView editorText);
// The same bytes handed over in pieces, without a copy of the whole text: runs of the text itself and the
// line breaks that replace CRs, then the final LF.
void forEachFileChunk(QByteArrayView editorText, const std::function<void(QByteArrayView chunk)> &out);

}  // namespace qf::files
