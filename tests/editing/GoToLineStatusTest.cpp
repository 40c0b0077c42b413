// Go to line as typed, and the status bar's fields after moving the caret over tabs and multi-byte letters.

#include "GoToLine.h"
#include "StatusFields.h"
#include "files/EditorTextStream.h"
#include "files/Utf8.h"

#include <gtest/gtest.h>

using namespace qf::editing;

namespace {

TEST(GoToLine, ParsesWhatIsTyped)
{
    struct Row {
        QString typed;
        std::optional<LineColumn> expected;
    } rows[] = {
        {u"12"_qs, LineColumn{12, 1}},
        {u"  12 "_qs, LineColumn{12, 1}},
        {u"12:5"_qs, LineColumn{12, 5}},
        {u" 12 : 5 "_qs, LineColumn{12, 5}},
        {u"1"_qs, LineColumn{1, 1}},
        {u""_qs, std::nullopt},
        {u"   "_qs, std::nullopt},
        {u"0"_qs, std::nullopt},
        {u"-3"_qs, std::nullopt},
        {u"+3"_qs, std::nullopt},
        {u"12:"_qs, std::nullopt},
        {u"12:0"_qs, std::nullopt},
        {u":5"_qs, std::nullopt},
        {u"12:5:1"_qs, std::nullopt},
        {u"1 2"_qs, std::nullopt},
        {u"twelve"_qs, std::nullopt},
        {u"١٢"_qs, std::nullopt},  // digits of another script are not taken as a number
        {u"99999999999999999999"_qs, std::nullopt},
    };
    for (const Row &row : rows) {
        const GoToLineParse parsed = parseGoToLine(row.typed);
        EXPECT_EQ(parsed.target, row.expected) << row.typed.toStdString();
        EXPECT_EQ(parsed.problem.isEmpty(), row.expected.has_value()) << row.typed.toStdString();
    }
}

TEST(GoToLine, PastTheEndGoesToTheLastLine)
{
    EXPECT_EQ(clampToDocument({7, 3}, 10), (LineColumn{7, 3}));
    EXPECT_EQ(clampToDocument({10, 1}, 10), (LineColumn{10, 1}));
    EXPECT_EQ(clampToDocument({11, 4}, 10), (LineColumn{10, 4}));
    EXPECT_EQ(clampToDocument({5000000, 1}, 3), (LineColumn{3, 1}));
    EXPECT_EQ(clampToDocument({2, 1}, 0), (LineColumn{1, 1}));  // the empty document has one line
}

// A line with a tab, two-byte and four-byte letters and a byte that is not UTF-8:
// "\ta" "é" "\t" "😀" "\xFF" "b"
const QByteArray kLine = "\ta\xC3\xA9\t\xF0\x9F\x98\x80\xFF"
                         "b";

TEST(StatusFields, CaretColumnsOverTabsAndMultiByteLetters)
{
    struct Row {
        qsizetype offset;
        qsizetype column4;  // tab width 4
        qsizetype column8;
    } rows[] = {
        {0, 1, 1},     // before the tab
        {1, 5, 9},     // after the tab
        {2, 6, 10},    // after "a"
        {3, 6, 10},    // inside "é": still its column
        {4, 7, 11},    // after "é"
        {5, 9, 17},    // after the second tab, which fills up to the stop
        {9, 10, 18},   // after the four-byte letter: one character
        {10, 11, 19},  // after the stray byte: one character
        {11, 12, 20},  // end of line
        {50, 12, 20},  // past the end
    };
    for (const Row &row : rows) {
        EXPECT_EQ(displayColumn(kLine, row.offset, 4), row.column4) << row.offset;
        EXPECT_EQ(displayColumn(kLine, row.offset, 8), row.column8) << row.offset;
    }
}

// Long lines are counted in blocks of plain ASCII: the same columns as counting a character at a time, wherever
// tabs, letters of several bytes and stray bytes fall against the blocks.
TEST(StatusFields, CaretColumnsFarIntoLongLines)
{
    const auto oneByOne = [](QByteArrayView line, qsizetype offset, qsizetype tab) {
        qsizetype column = 1;
        for (qsizetype pos = 0; pos < line.size();) {
            const int length = line[pos] == '\t' ? 1 : qf::files::decodeUtf8At(line, pos).length;
            if (pos + length > offset)
                break;
            column += line[pos] == '\t' ? tab - (column - 1) % tab : 1;
            pos += length;
        }
        return column;
    };
    const QByteArray pieces[] = {"\t", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xFF", "\x80"};
    QByteArray line;
    for (int i = 0; line.size() < 5000; ++i)
        line += QByteArray(i * 7 % 45, 'a') + pieces[i % 5];
    for (qsizetype offset = 0; offset <= line.size() + 1; ++offset)
        ASSERT_EQ(displayColumn(line, offset, 4), oneByOne(line, offset, 4)) << offset;
    // Counted on from the mark the previous count left, forwards and back, the same columns.
    while (line.size() < 30000)
        line += line;
    ColumnMark mark;
    for (const qsizetype step : {997, -1499, 4099, -53, 12007}) {
        for (qsizetype offset = step > 0 ? 0 : line.size(); offset >= 0 && offset <= line.size(); offset += step) {
            ColumnMark next;
            ASSERT_EQ(displayColumnFrom(line, offset, 4, mark, &next), oneByOne(line, offset, 4)) << offset;
            ASSERT_LE(next.offset, step > 0 ? std::max<qsizetype>(0, offset - kColumnMarkLead) : offset) << offset;
            ASSERT_EQ(next.column, oneByOne(line, next.offset, 4)) << offset;
            mark = next;
        }
    }
    const QByteArray ascii(1 << 20, 'x');
    EXPECT_EQ(displayColumn(ascii, ascii.size(), 4), ascii.size() + 1);
    EXPECT_EQ(displayColumn(ascii + "\t", ascii.size() + 1, 3), ascii.size() + 3);
}

TEST(StatusFields, ColumnBackToByteOffset)
{
    struct Row {
        qsizetype column;
        qsizetype offset;
    } rows[] = {
        {1, 0}, {2, 0}, {4, 0},  // inside the first tab: the tab
        {5, 1}, {6, 2}, {7, 4}, {8, 4}, {9, 5}, {10, 9}, {11, 10}, {12, 11}, {40, 11},
    };
    for (const Row &row : rows)
        EXPECT_EQ(byteOffsetOfColumn(kLine, row.column, 4), row.offset) << row.column;
    // Every character's own column leads back to it.
    for (qsizetype offset : {0, 1, 2, 4, 5, 9, 10, 11})
        EXPECT_EQ(byteOffsetOfColumn(kLine, displayColumn(kLine, offset, 4), 4), offset);
}

TEST(StatusFields, SelectionLengthInCharacters)
{
    EXPECT_EQ(characterCount(""), 0);
    EXPECT_EQ(characterCount(kLine), 7);
    EXPECT_EQ(characterCount("Ça\r\nété"), 7);
    EXPECT_EQ(selectionText(0), QString());
    EXPECT_EQ(selectionText(8), QStringLiteral("Sel 8"));
    EXPECT_EQ(caretText(12, 5), QStringLiteral("Ln 12, Col 5"));
}

// What the field shows for a file's line breaks as reading the file found them.
TEST(StatusFields, LineBreakStyles)
{
    const auto breaksOf = [](const QByteArray &bytes) {
        qf::files::EditorTextStream stream(false, [](QByteArrayView) {});
        stream.add(bytes);
        stream.finish();
        return stream.lineBreaks();
    };
    struct Row {
        QByteArray text;
        QString shown;
    } rows[] = {
        // A file without a break gets this system's, as new lines typed into it do.
        {"", u"LF"_qs},
        {"one line", u"LF"_qs},
        {"a\nb\n", u"LF"_qs},
        {"a\r\nb\r\n", u"CR LF"_qs},
        {"a\rb", u"CR"_qs},
        {"a\r\nb\n", u"Mixed line breaks"_qs},
        {"a\r\r\n", u"Mixed line breaks"_qs},
        {"a\r", u"CR"_qs},
    };
    for (const Row &row : rows)
        EXPECT_EQ(lineBreaksText(breaksOf(row.text)), row.shown) << row.text.toStdString();
}

TEST(StatusFields, ByteStateAndInsertMode)
{
    EXPECT_EQ(byteStateText(ByteState::Utf8), QStringLiteral("UTF-8"));
    EXPECT_EQ(byteStateText(ByteState::KeptAsIs), QStringLiteral("Not UTF-8, kept as is"));
    EXPECT_EQ(byteStateText(ByteState::Legacy, QStringLiteral("windows-1252")), QStringLiteral("windows-1252"));
    EXPECT_EQ(insertModeText(false), QStringLiteral("INS"));
    EXPECT_EQ(insertModeText(true), QStringLiteral("OVR"));
}

}  // namespace
