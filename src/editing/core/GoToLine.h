#pragma once
// Go to line: what the user typed ("12", "12:5", with blanks around) and where that lands in a document.
// Lines and columns are counted from 1, as shown in the status bar; a column counts characters with tabs
// expanded, the same way the status bar counts them.

#include <QString>
#include <QStringView>

#include <optional>

namespace qf::editing {

struct LineColumn {
    qsizetype line = 1;
    qsizetype column = 1;  // 1 when only a line was typed
    bool operator==(const LineColumn &) const = default;
};

struct GoToLineParse {
    std::optional<LineColumn> target;  // nullopt with a reason when the text is not a place
    QString problem;
};

// "12" and "12:5" (blanks allowed around each number and the colon); zero, signs, letters, a missing
// number and numbers too large to be a line give a problem to show next to the field.
GoToLineParse parseGoToLine(QStringView typed);

// Where a typed place lands in a document of `lineCount` lines: a line past the end goes to the last line
// and a column past the end of its line to the line's end (the caller clamps the column with the line's
// text, see byteOffsetOfColumn); the empty document has its one empty line.
LineColumn clampToDocument(LineColumn typed, qsizetype lineCount);

}  // namespace qf::editing
