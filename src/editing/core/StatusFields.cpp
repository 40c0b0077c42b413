#include "StatusFields.h"

#include "files/Utf8.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qf::editing {

namespace {

// True when none of the 32 bytes at p is a tab or outside ASCII: each is one column then.
bool plainAscii32(const char *p)
{
    std::uint64_t words[4];
    std::memcpy(words, p, sizeof words);
    constexpr std::uint64_t high = 0x8080808080808080ULL, ones = 0x0101010101010101ULL, tabs = 0x0909090909090909ULL;
    std::uint64_t found = 0;
    for (const std::uint64_t w : words) {
        const std::uint64_t t = w ^ tabs;  // a zero byte where w holds a tab
        found |= (w & high) | ((t - ones) & ~t & high);
    }
    return found == 0;
}

// Calls `step(start, length, width)` for each character of `line` from byte `from` (a character's start, at
// `column`) until it returns false. Plain ASCII before the byte offset `quietEnd` goes by 32 bytes at a time, a
// column each, without calls: the caret may stand megabytes into a minified page's line.
template <typename Step>
void forEachCharacter(QByteArrayView line, qsizetype &column, int tabWidth, Step step, qsizetype quietEnd = 0,
                      qsizetype from = 0)
{
    const qsizetype tab = tabWidth > 0 ? tabWidth : 8;
    for (qsizetype pos = from; pos < line.size();) {
        if (pos + 32 <= quietEnd && plainAscii32(line.data() + pos)) {
            pos += 32;
            column += 32;
            continue;
        }
        const int length = line[pos] == '\t' ? 1 : files::decodeUtf8At(line, pos).length;
        const qsizetype width = line[pos] == '\t' ? tab - (column - 1) % tab : 1;
        if (!step(pos, length, width))
            return;
        column += width;
        pos += length;
    }
}

}  // namespace

qsizetype displayColumn(QByteArrayView line, qsizetype offset, int tabWidth)
{
    return displayColumnFrom(line, offset, tabWidth, ColumnMark{});
}

qsizetype displayColumnFrom(QByteArrayView line, qsizetype offset, int tabWidth, ColumnMark from, ColumnMark *next)
{
    if (from.offset < 0 || from.offset > std::min(offset, line.size()))
        from = ColumnMark{};
    qsizetype column = from.column;
    // The quiet steps end where the next mark may lie, so that the walk passes it a character at a time.
    const qsizetype markBy = offset - kColumnMarkLead;
    ColumnMark mark = from;
    const qsizetype quietEnd = std::min(offset, line.size());
    const auto step = [&](qsizetype start, int length, qsizetype) {
        if (start <= markBy)
            mark = ColumnMark{start, column};
        return start + length <= offset;
    };
    if (next && markBy > from.offset) {
        // Quietly up to a little before the mark, then a character at a time past it.
        const qsizetype quietToMark = std::max(from.offset, markBy - 64);
        forEachCharacter(line, column, tabWidth, step, quietToMark, from.offset);
    } else {
        forEachCharacter(line, column, tabWidth, step, quietEnd, from.offset);
    }
    if (next)
        *next = mark;
    return column;
}

qsizetype byteOffsetOfColumn(QByteArrayView line, qsizetype column, int tabWidth)
{
    qsizetype at = line.size();
    qsizetype current = 1;
    forEachCharacter(line, current, tabWidth, [&](qsizetype start, int, qsizetype width) {
        if (column < current + width) {
            at = start;
            return false;
        }
        return true;
    });
    return at;
}

qsizetype characterCount(QByteArrayView bytes)
{
    qsizetype count = 0;
    for (qsizetype pos = 0; pos < bytes.size(); ++count) {
        const auto b = static_cast<unsigned char>(bytes[pos]);
        pos += b < 0x80 ? 1 : files::decodeUtf8At(bytes, pos).length;
    }
    return count;
}

QString caretText(qsizetype line, qsizetype column)
{
    return QCoreApplication::translate("Messages", "Ln %1, Col %2").arg(line).arg(column);
}

QString selectionText(qsizetype characters)
{
    return characters > 0 ? QCoreApplication::translate("Messages", "Sel %1").arg(characters) : QString();
}

QString lineBreaksText(const files::LineBreaks &breaks)
{
    if (breaks.mixed)
        return QCoreApplication::translate("Messages", "Mixed line breaks");
    switch (breaks.usual) {
    case files::LineBreak::CrLf:
        return QStringLiteral("CR LF");
    case files::LineBreak::Cr:
        return QStringLiteral("CR");
    case files::LineBreak::Lf:
        break;
    }
    return QStringLiteral("LF");
}

QString byteStateText(ByteState state, const QString &charset)
{
    switch (state) {
    case ByteState::Utf8:
        return QStringLiteral("UTF-8");
    case ByteState::KeptAsIs:
        return QCoreApplication::translate("Messages", "Not UTF-8, kept as is");
    case ByteState::Legacy:
        return charset;
    }
    return {};
}

QString insertModeText(bool overwrite)
{
    return overwrite ? QCoreApplication::translate("Messages", "OVR") : QCoreApplication::translate("Messages", "INS");
}

}  // namespace qf::editing
