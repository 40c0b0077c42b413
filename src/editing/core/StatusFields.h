#pragma once
// The texts of the status bar's fields, computed from the document's bytes: the caret's line and column,
// the selection's length, the line-break style, the state of the bytes (UTF-8, kept as they are, read as a
// legacy charset) and insert or overwrite. Columns and lengths count characters: a UTF-8 sequence is one,
// a byte that is not UTF-8 is one, a tab reaches the next tab stop.

#include "files/TextLines.h"

#include <QByteArrayView>
#include <QString>

namespace qf::editing {

// The 1-based display column of byte `offset` in `line` (the line's bytes without its break); an offset
// inside a character counts as that character's column, past the end as the column after the last one.
qsizetype displayColumn(QByteArrayView line, qsizetype offset, int tabWidth);

// A character's start in a line and its display column: where counting can resume.
struct ColumnMark {
    qsizetype offset = 0;
    qsizetype column = 1;
};

// displayColumn, counted from `from` (a character's start at or before `offset`, with its column) instead of
// the line's start. `next`, when given, gets a mark to count from next time, at or before `offset`: the last
// character's start at least `kColumnMarkLead` bytes before it when the count passed there (so that an edit
// near the caret leaves the mark valid), else `from`.
inline constexpr qsizetype kColumnMarkLead = 4096;
qsizetype displayColumnFrom(QByteArrayView line, qsizetype offset, int tabWidth, ColumnMark from,
                            ColumnMark *next = nullptr);

// The byte offset in `line` of the character at 1-based display column `column`: a column inside a tab
// gives the tab, a column past the end gives the line's length.
qsizetype byteOffsetOfColumn(QByteArrayView line, qsizetype column, int tabWidth);

// Characters in `bytes` (a CR LF counts two, as the editor keeps both).
qsizetype characterCount(QByteArrayView bytes);

enum class ByteState { Utf8, KeptAsIs, Legacy };

// The fields' texts, translated through the "Messages" context.
QString caretText(qsizetype line, qsizetype column);                  // "Ln 12, Col 5"
QString selectionText(qsizetype characters);                          // "Sel 3"; empty without a selection
QString lineBreaksText(const files::LineBreaks &breaks);              // "LF", "CR LF", "CR" or "Mixed line breaks"
QString byteStateText(ByteState state, const QString &charset = {});  // "UTF-8", "Not UTF-8, kept as is", the charset
QString insertModeText(bool overwrite);                               // "INS" / "OVR"

}  // namespace qf::editing
