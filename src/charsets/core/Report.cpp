/*
 * Renders a finished conversion summary as CSV or JSON text, and answers small questions about its
 * records. Both formats walk the same page records in order, passing text fields through the
 * quoting helper of their format. JSON also closes with totals taken from the summary's lists,
 * while CSV holds only the rows.
 */
#include "charsets/core/Report.h"

#include "charsets/core/LegacyCharset.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace qf::charsets {
namespace {

// Quotes a field only when it holds a comma, quote or line break, doubling inner quotes: a,"b"
// becomes "a,""b""".
std::string csvField(const std::string &field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string out = "\"";
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

// File names can hold bytes that are not UTF-8, so the text is walked sequence by sequence to keep
// the output valid JSON.
std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // Valid UTF-8 goes through; any other byte becomes the visible text \xNN.
            std::size_t len = 1;
            // Tries 1 to 4 bytes and stops at the shortest piece that is valid UTF-8. For C3 A9,
            // one byte fails and two succeed. If none does, len ends past 4 or past the end of the
            // text, which the test below relies on.
            while (len <= 4 && i + len <= text.size()) {
                if (classifyUtf8(text.substr(i, len)) == Utf8Kind::Utf8)
                    break;
                ++len;
            }
            if (len <= 4 && i + len <= text.size()) {
                out.append(text.substr(i, len));
                i += len;
            } else {
                char buf[8];
                // The doubled backslash makes a parser read back a literal backslash, so byte E9
                // shows as the text \xe9. Only one byte is consumed, so decoding resumes at the
                // next.
                std::snprintf(buf, sizeof buf, "\\\\x%02x", c);
                out += buf;
                ++i;
            }
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
        ++i;
    }
    return out + '"';
}

}  // namespace

std::size_t guessedCount(const ConversionSummary &summary)
{
    return std::size_t(
        std::count_if(summary.pages.begin(), summary.pages.end(), [](const PageRecord &p) { return p.guessed; }));
}

std::string reportText(const ConversionSummary &s, ReportFormat format)
{
    std::string out;
    if (format == ReportFormat::Csv) {
        out = "path,kind,declares,action,outcome,note,evidence,guessed\n";
        for (const PageRecord &p : s.pages) {
            // Follows the column order of the header line. Each field adds its comma, and the
            // guessed column ends the row.
            for (const std::string *f : {&p.path, &p.kind, &p.declares, &p.action, &p.outcome, &p.note, &p.evidence})
                out += csvField(*f) + ',';
            out += p.guessed ? "yes\n" : "no\n";
        }
        return out;
    }
    out = "{\n  \"pages\": [";
    // Written before each record and switched to a comma after the first, so no trailing comma is
    // left.
    const char *sep = "\n";
    for (const PageRecord &p : s.pages) {
        out += sep;
        out += "    {\"path\": " + jsonString(p.path) + ", \"kind\": " + jsonString(p.kind) +
               ", \"declares\": " + jsonString(p.declares) + ", \"action\": " + jsonString(p.action) +
               ", \"outcome\": " + jsonString(p.outcome) + ", \"note\": " + jsonString(p.note) +
               ", \"evidence\": " + jsonString(p.evidence) + ", \"guessed\": " + (p.guessed ? "true" : "false") + "}";
        sep = ",\n";
    }
    // With no pages the bracket closes at once, giving "[]".
    out += s.pages.empty() ? "],\n" : "\n  ],\n";
    out += "  \"counts\": {\"converted\": " + std::to_string(s.converted.size()) +
           ", \"unchanged\": " + std::to_string(s.unchanged.size()) +
           ", \"left_alone\": " + std::to_string(s.leftAlone.size()) +
           ", \"failed\": " + std::to_string(s.failed.size() + s.directoryErrors.size()) +
           ", \"excluded\": " + std::to_string(s.excludedFiles.size()) +
           ", \"excluded_folders\": " + std::to_string(s.excludedFolders.size()) +
           ", \"labels_fixed\": " + std::to_string(s.labelsFixed.size()) +
           ", \"declarations_added\": " + std::to_string(s.declarationsAdded.size()) +
           ", \"guessed\": " + std::to_string(guessedCount(s)) + ", \"dry_run\": " + (s.dryRun ? "true" : "false") +
           "}\n}\n";
    return out;
}

std::string_view whatConversionDoes(const PageRecord &page)
{
    // Failure is checked first, so it wins over whatever action was recorded.
    if (page.outcome == "failed")
        return "fails";
    return page.action.empty() ? std::string_view("none") : std::string_view(page.action);
}

}  // namespace qf::charsets
