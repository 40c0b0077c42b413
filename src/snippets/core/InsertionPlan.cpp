/*
 * Turns a snippet into the bytes for the document and a caret move relative to their end.
 * planInsertion rewrites the line breaks and reduces the placement to two numbers. landingSpot
 * runs the same plan and applies those numbers to the end position it counts out.
 */
#include "snippets/core/InsertionPlan.h"

namespace qf::snippets {
namespace {

// Counts characters, not bytes: the footer's registered sign takes two bytes and one column.
int characterCount(std::string_view utf8)
{
    int count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts each character once,
    // at its lead byte.
    for (const char byte : utf8) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

}  // namespace

InsertionPlan planInsertion(const Snippet &snippet, LineBreak lineBreak)
{
    InsertionPlan plan;
    const QByteArrayView breakBytes = files::lineBreakBytes(lineBreak);
    const std::string_view eol(breakBytes.data(), std::size_t(breakBytes.size()));
    const std::string_view text = snippet.text;
    plan.bytes.reserve(text.size());
    // Any break counts, not only CR LF: a text built at run time may carry a bare LF or CR.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // CR LF is consumed as one break, otherwise it would come out as two.
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            plan.bytes += eol;
        } else if (text[i] == '\n') {
            plan.bytes += eol;
        } else {
            plan.bytes += text[i];
        }
    }
    const CaretPlacement &placement = snippet.placement;
    switch (placement.kind) {
    case CaretPlacement::Kind::AtEnd:
        break;
    case CaretPlacement::Kind::BackOnLine:
        plan.columnShift = -placement.columnsBack;
        break;
    case CaretPlacement::Kind::UpAndShift:
        plan.linesUp = placement.linesUp;
        plan.columnShift = placement.columnShift;
        break;
    }
    return plan;
}

Landing landingSpot(const Snippet &snippet, int startColumn)
{
    // LF makes each break one '\n' to search for and count; the caret move does not depend on the
    // break style.
    const InsertionPlan plan = planInsertion(snippet, LineBreak::Lf);
    const std::string_view bytes = plan.bytes;
    const std::size_t lastBreak = bytes.rfind('\n');
    Landing end;
    // Without a break the text continues the starting line, so startColumn counts; after a break,
    // columns restart at 0.
    if (lastBreak == std::string_view::npos) {
        end.column = startColumn + characterCount(bytes);
    } else {
        for (const char c : bytes)
            end.line += c == '\n';
        end.column = characterCount(bytes.substr(lastBreak + 1));
    }
    return Landing{end.line - plan.linesUp, end.column + plan.columnShift};
}

}  // namespace qf::snippets
