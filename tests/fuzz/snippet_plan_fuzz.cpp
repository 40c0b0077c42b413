// Snippet planning over arbitrary texts. Byte 0 picks the document's line break, byte 1 the caret
// placement, bytes 2 and 3 its two numbers; the rest is the snippet's text.

#include "FuzzCheck.h"
#include "snippets/core/InsertionPlan.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace qf::snippets;

namespace {

// The lines of a text broken by CR LF, LF or a lone CR; a break at the end starts an empty last line.
std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// The lines of a planned text, broken only by `eol`.
std::vector<std::string_view> linesBetween(std::string_view text, std::string_view eol)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(eol, start)) != std::string_view::npos; start = at + eol.size())
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    return lines;
}

std::string joined(const std::vector<std::string_view> &lines, std::string_view eol)
{
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += eol;
        out += lines[i];
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    constexpr LineBreak kBreaks[] = {LineBreak::CrLf, LineBreak::Lf, LineBreak::Cr};
    const LineBreak lineBreak = kBreaks[data[0] % 3];
    const int a = static_cast<std::int8_t>(data[2]);
    const int b = static_cast<std::int8_t>(data[3]);
    CaretPlacement placement;
    switch (data[1] % 3) {
    case 0:
        placement = CaretPlacement::atEnd();
        break;
    case 1:
        placement = CaretPlacement::backOnLine(a);
        break;
    default:
        placement = CaretPlacement::upAndShift(a, b);
        break;
    }
    const std::string_view text(reinterpret_cast<const char *>(data + 4), size - 4);
    const Snippet snippet{text, placement, true};

    // The plan holds the snippet's lines, unchanged, broken only by the document's own line break.
    const QByteArrayView breakBytes = qf::files::lineBreakBytes(lineBreak);
    const std::string_view eol(breakBytes.data(), std::size_t(breakBytes.size()));
    const InsertionPlan plan = planInsertion(snippet, lineBreak);
    const std::vector<std::string_view> lines = linesOf(text);
    const std::vector<std::string_view> planned = linesBetween(plan.bytes, eol);
    QF_FUZZ_CHECK(planned == lines);
    for (const std::string_view line : planned)
        QF_FUZZ_CHECK(line.find_first_of("\r\n") == std::string_view::npos);

    // A catalogue text (CR LF breaks) planned for a CR LF document is inserted as it is.
    const std::string crLfText = joined(lines, "\r\n");
    const Snippet crLfSnippet{crLfText, placement, true};
    QF_FUZZ_CHECK(planInsertion(crLfSnippet, LineBreak::CrLf).bytes == crLfText);

    // Neither the plan's caret move nor the landing depends on how the snippet's own text breaks lines.
    const InsertionPlan crLfPlan = planInsertion(crLfSnippet, lineBreak);
    QF_FUZZ_CHECK(crLfPlan.bytes == plan.bytes && crLfPlan.linesUp == plan.linesUp &&
                  crLfPlan.columnShift == plan.columnShift);
    const int startColumn = data[2];
    const Landing landing = landingSpot(snippet, startColumn);
    QF_FUZZ_CHECK(landing == landingSpot(crLfSnippet, startColumn));
    if (placement.kind == CaretPlacement::Kind::AtEnd) {
        // The caret lands after the last character: on the last line, one column per character.
        QF_FUZZ_CHECK(landing.line == int(lines.size()) - 1);
        int characters = 0;
        for (const char c : lines.back())
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        QF_FUZZ_CHECK(landing.column == (lines.size() == 1 ? startColumn : 0) + characters);
    }
    return 0;
}
