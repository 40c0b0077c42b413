/*
 * Turns typed text such as 12:5 into a line and column, or into a message when a part is no
 * positive number; a separate step limits the line to the document's length.
 */
#include "GoToLine.h"

#include <QCoreApplication>

#include <algorithm>

namespace qf::editing {

namespace {

// A line or column number: digits only, no sign, at least 1.
std::optional<qsizetype> positiveNumber(QStringView text)
{
    text = text.trimmed();
    // At most 15 digits keep the value below 10^15, so the loop cannot overflow a 64-bit
    // qsizetype.
    if (text.isEmpty() || text.size() > 15)
        return std::nullopt;
    qsizetype value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < 1)
        return std::nullopt;
    return value;
}

}  // namespace

GoToLineParse parseGoToLine(QStringView typed)
{
    const qsizetype colon = typed.indexOf(u':');
    const auto line = positiveNumber(colon < 0 ? typed : typed.first(colon));
    if (!line)
        return {std::nullopt, QCoreApplication::translate("Messages", "Type a line number from 1, or line:column.")};
    if (colon < 0)
        return {LineColumn{*line, 1}, {}};
    // Only the first colon splits: 3:4:5 leaves 4:5, refused for its colon, and 12: leaves an
    // empty column, also refused.
    const auto column = positiveNumber(typed.sliced(colon + 1));
    if (!column)
        return {std::nullopt, QCoreApplication::translate("Messages", "Type a column number from 1 after the colon.")};
    return {LineColumn{*line, *column}, {}};
}

LineColumn clampToDocument(LineColumn typed, qsizetype lineCount)
{
    const qsizetype lines = std::max<qsizetype>(lineCount, 1);
    return {std::min(typed.line, lines), typed.column};
}

}  // namespace qf::editing
