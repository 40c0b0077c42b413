/*
 * Finds the charset label a page gives for itself and translates such labels into the charsets
 * known here. findDeclaration() cuts the page to the window, steps over a byte-order mark and
 * tries an XML declaration, then a style sheet's @charset, then the meta tags; the first that
 * yields a declaration wins. The XML and meta readers share getAttribute(), which moves a position
 * through the text and lowers what it reads, so later comparisons can be exact. The two label
 * functions at the end work on a label alone and never look at a page.
 */
#include "charsets/core/Declaration.h"

#include "charsets/core/AsciiText.h"

#include <algorithm>
#include <array>
#include <vector>

namespace qf::charsets {
namespace {

using ascii::isSpace;
using ascii::lower;
using ascii::startsWithNoCase;

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Spaces go from both ends and ASCII letters are lowered: " Latin1 " gives "latin1". Text of
// nothing but spaces gives an empty string, which metaPrescan() takes as no label.
std::string trimmed(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    std::string out(s);
    for (char &c : out)
        c = lower(c);
    return out;
}

struct Attribute {
    std::string name, value;
};

// The HTML standard's "get an attribute": reads one attribute at `pos` and moves past it; nothing when
// the tag ends (or the window does).
std::optional<Attribute> getAttribute(std::string_view s, std::size_t &pos)
{
    while (pos < s.size() && (isSpace(s[pos]) || s[pos] == '/'))
        ++pos;
    if (pos >= s.size() || s[pos] == '>')
        return std::nullopt;
    Attribute a;
    for (;; ++pos) {
        if (pos >= s.size())
            return std::nullopt;
        const char c = s[pos];
        // A '=' before any byte of a name is taken as the name's first byte, so the loop moves on
        // even over a stray "=x".
        if (c == '=' && !a.name.empty()) {
            ++pos;
            break;
        }
        if (isSpace(c)) {
            while (pos < s.size() && isSpace(s[pos]))
                ++pos;
            if (pos >= s.size())
                return std::nullopt;
            // The name ended without a '=', so this is a whole attribute with an empty value, and
            // `pos` already stands on whatever follows it.
            if (s[pos] != '=')
                return a;
            ++pos;
            break;
        }
        if (c == '/' || c == '>')
            return a;
        a.name += lower(c);
    }
    while (pos < s.size() && isSpace(s[pos]))
        ++pos;
    if (pos >= s.size())
        return std::nullopt;
    if (s[pos] == '"' || s[pos] == '\'') {
        const char quote = s[pos++];
        for (; pos < s.size(); ++pos) {
            if (s[pos] == quote) {
                ++pos;
                return a;
            }
            a.value += lower(s[pos]);
        }
        // The quote is not closed in the text at hand, so where the value ends is unknown and
        // nothing is reported.
        return std::nullopt;
    }
    if (s[pos] == '>')
        return a;
    for (; pos < s.size(); ++pos) {
        // The '>' is left unread so that the next call sees the end of the tag. A '/' here belongs
        // to the value.
        if (isSpace(s[pos]) || s[pos] == '>')
            return a;
        a.value += lower(s[pos]);
    }
    return std::nullopt;
}

// The HTML standard's "extract a character encoding from a meta element" for a content value.
std::optional<std::string> charsetFromContent(std::string_view content)
{
    std::size_t pos = 0;
    for (;;) {
        // A plain search is enough because `content` comes from getAttribute(), already lowered.
        const std::size_t found = content.find("charset", pos);
        if (found == std::string_view::npos)
            return std::nullopt;
        // Seven is the length of "charset". In "text/html; charset=latin1" the word is found at
        // 11, the '=' stands at 18 and the label runs from 19 to the end.
        pos = found + 7;
        while (pos < content.size() && isSpace(content[pos]))
            ++pos;
        if (pos >= content.size() || content[pos] != '=')
            continue;
        ++pos;
        while (pos < content.size() && isSpace(content[pos]))
            ++pos;
        if (pos >= content.size())
            return std::nullopt;
        if (content[pos] == '"' || content[pos] == '\'') {
            const std::size_t close = content.find(content[pos], pos + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            return std::string(content.substr(pos + 1, close - pos - 1));
        }
        std::size_t stop = pos;
        while (stop < content.size() && !isSpace(content[stop]) && content[stop] != ';')
            ++stop;
        return std::string(content.substr(pos, stop - pos));
    }
}

// <?xml ... encoding="..." ...?> at the start: the pseudo-attributes read like a tag's attributes.
std::optional<Declaration> xmlDeclarationAt(std::string_view s)
{
    if (!startsWithNoCase(s, 0, "<?xml") || s.size() < 6 || !(isSpace(s[5])))
        return std::nullopt;
    const std::size_t end = s.find("?>");
    // Cutting before "?>" keeps the closing '?' out of the attributes. Without a "?>" the rest of
    // the window is read.
    const std::string_view inside = s.substr(5, end == std::string_view::npos ? s.size() - 5 : end - 5);
    std::size_t pos = 0;
    while (auto a = getAttribute(inside, pos)) {
        if (a->name == "encoding")
            return Declaration{DeclarationForm::XmlDeclaration, trimmed(a->value)};
    }
    return std::nullopt;
}

std::optional<Declaration> cssCharsetAt(std::string_view s)
{
    if (!startsWithNoCase(s, 0, "@charset \""))
        return std::nullopt;
    // The opening, quote included, is ten bytes long, so the label starts at 10. In `@charset
    // "latin1";` the closing quote is at 16, and the ';' has to follow at once, at 17.
    const std::size_t close = s.find('"', 10);
    if (close == std::string_view::npos || close + 1 >= s.size() || s[close + 1] != ';')
        return std::nullopt;
    return Declaration{DeclarationForm::CssCharset, trimmed(s.substr(10, close - 10))};
}

// Steps over one construct at a time: a comment, a meta tag, another tag, a markup declaration or
// a single byte. Each branch must leave `pos` further on than it found it, or the loop would not
// end.
std::optional<Declaration> metaPrescan(std::string_view s)
{
    std::size_t pos = 0;
    while (pos < s.size()) {
        if (startsWithNoCase(s, pos, "<!--")) {
            // The search starts at the comment's own dashes, so "<!-->" is a whole comment: its
            // "-->" lies at `pos` + 2.
            const std::size_t close = s.find("-->", pos + 2);
            if (close == std::string_view::npos)
                return std::nullopt;
            pos = close + 3;
            continue;
        }
        // A space or '/' must follow the name, so "<metadata" goes to the general tag branch
        // below.
        if (startsWithNoCase(s, pos, "<meta") && pos + 5 < s.size() && (isSpace(s[pos + 5]) || s[pos + 5] == '/')) {
            pos += 6;
            std::vector<std::string> seen;
            bool gotPragma = false;
            // Unset means no label yet; true, that it came from content and counts only beside an
            // http-equiv of content-type; false, that a charset attribute gave it and it stands
            // alone.
            std::optional<bool> needPragma;
            std::optional<std::string> charset;
            DeclarationForm form = DeclarationForm::MetaCharset;
            while (auto a = getAttribute(s, pos)) {
                // The first of several attributes with the same name counts, as in a browser.
                if (std::find(seen.begin(), seen.end(), a->name) != seen.end())
                    continue;
                seen.push_back(a->name);
                if (a->name == "http-equiv") {
                    gotPragma = gotPragma || a->value == "content-type";
                } else if (a->name == "content" && !charset) {
                    if (auto c = charsetFromContent(a->value)) {
                        charset = std::move(c);
                        needPragma = true;
                        form = DeclarationForm::MetaContent;
                    }
                } else if (a->name == "charset") {
                    // This replaces a label found in content, while content does not replace one
                    // already there, so the order of the two in the tag does not matter.
                    charset = a->value;
                    needPragma = false;
                    form = DeclarationForm::MetaCharset;
                }
            }
            // Checked once the tag has been read, because http-equiv may come after content. A tag
            // that fails here does not end the search.
            if (!needPragma || (*needPragma && !gotPragma) || !charset)
                continue;
            std::string label = trimmed(*charset);
            if (label.empty())
                continue;
            return Declaration{form, std::move(label)};
        }
        if (s[pos] == '<' && pos + 1 < s.size() &&
            (isAsciiLetter(s[pos + 1]) || (s[pos + 1] == '/' && pos + 2 < s.size() && isAsciiLetter(s[pos + 2])))) {
            while (pos < s.size() && !isSpace(s[pos]) && s[pos] != '>')
                ++pos;
            // The attributes are read and dropped so that a '>' or "<meta" inside a quoted value
            // is not mistaken for markup.
            while (getAttribute(s, pos)) {
            }
            continue;
        }
        if (s[pos] == '<' && pos + 1 < s.size() && (s[pos + 1] == '!' || s[pos + 1] == '/' || s[pos + 1] == '?')) {
            const std::size_t close = s.find('>', pos);
            if (close == std::string_view::npos)
                return std::nullopt;
            pos = close + 1;
            continue;
        }
        ++pos;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Declaration> findDeclaration(std::string_view bytes)
{
    // The window counts from the file's first byte, so a byte-order mark uses up three bytes of
    // it.
    std::string_view s = bytes.substr(0, std::min(bytes.size(), kDeclarationWindow));
    if (s.starts_with("\xEF\xBB\xBF"))
        s.remove_prefix(3);
    if (auto d = xmlDeclarationAt(s))
        return d;
    if (auto d = cssCharsetAt(s))
        return d;
    return metaPrescan(s);
}

LabelMeaning meaningOfLabel(std::string_view label)
{
    struct Row {
        std::string_view label;
        LabelMeaning meaning;
    };
    // Labels must be in lower case here, as the input is lowered before comparing. The size must
    // equal the number of rows: a spare row would hold an empty label and the first enumerator,
    // and an empty label would then mean Utf8.
    static constexpr std::array<Row, 26> kLabels{{
        {"utf-8", LabelMeaning::Utf8},
        {"utf8", LabelMeaning::Utf8},
        {"unicode-1-1-utf-8", LabelMeaning::Utf8},
        {"windows-1252", LabelMeaning::Windows1252},
        {"cp1252", LabelMeaning::Windows1252},
        {"x-cp1252", LabelMeaning::Windows1252},
        {"iso-8859-1", LabelMeaning::Iso8859_1},
        {"iso8859-1", LabelMeaning::Iso8859_1},
        {"iso_8859-1", LabelMeaning::Iso8859_1},
        {"iso88591", LabelMeaning::Iso8859_1},
        {"latin1", LabelMeaning::Iso8859_1},
        {"l1", LabelMeaning::Iso8859_1},
        {"iso-ir-100", LabelMeaning::Iso8859_1},
        {"csisolatin1", LabelMeaning::Iso8859_1},
        {"cp819", LabelMeaning::Iso8859_1},
        {"ibm819", LabelMeaning::Iso8859_1},
        {"iso-8859-15", LabelMeaning::Iso8859_15},
        {"iso8859-15", LabelMeaning::Iso8859_15},
        {"iso_8859-15", LabelMeaning::Iso8859_15},
        {"iso885915", LabelMeaning::Iso8859_15},
        {"latin-9", LabelMeaning::Iso8859_15},
        {"latin9", LabelMeaning::Iso8859_15},
        {"l9", LabelMeaning::Iso8859_15},
        {"csisolatin9", LabelMeaning::Iso8859_15},
        {"us-ascii", LabelMeaning::Ascii},
        {"ascii", LabelMeaning::Ascii},
    }};
    const std::string lowered = trimmed(label);
    for (const Row &r : kLabels)
        if (r.label == lowered)
            return r.meaning;
    return LabelMeaning::Other;
}

// Nothing comes back both for UTF-8 and for a label the table lacks; meaningOfLabel() tells the
// two apart.
std::optional<LegacyCharset> legacyCharsetOfLabel(std::string_view label)
{
    switch (meaningOfLabel(label)) {
    case LabelMeaning::Windows1252:
    case LabelMeaning::Ascii:
        return LegacyCharset::Windows1252;
    case LabelMeaning::Iso8859_1:
        return LegacyCharset::Iso8859_1;
    case LabelMeaning::Iso8859_15:
        return LegacyCharset::Iso8859_15;
    case LabelMeaning::Utf8:
    case LabelMeaning::Other:
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace qf::charsets
