/*
 * Reads markup and scripts with plain byte scans that keep nothing between calls. To recolour part
 * of a page, recolourHtml first asks styleSheetStart, then enclosingTagStart, for a point before
 * that part where reading can begin. embeddedRuns then goes forward from there and returns the
 * stretches of CSS and script. Event scripts go on to jsTokens, and CSS number tokens to
 * cssNumberLength. Offsets count from the start of the view passed in, so a caller that cuts the
 * text must shift both the results and its isTag.
 */
#include "markup/EmbeddedCode.h"

#include <algorithm>
#include <cctype>

namespace qf::markup {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool lowerEquals(std::string_view text, std::size_t at, std::string_view word)
{
    // The offset may lie past the end, as after a '<' that is the last byte; without the clamp the
    // unsigned subtraction would wrap to a huge length.
    if (text.size() - std::min(at, text.size()) < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower((unsigned char)text[at + i]) != word[i])
            return false;
    return true;
}

// Whether the name `word` starts at `at` and ends there (followed by a space, '/', '>' or the end).
bool nameAt(std::string_view text, std::size_t at, std::string_view word)
{
    if (!lowerEquals(text, at, word))
        return false;
    const std::size_t after = at + word.size();
    return after >= text.size() || isSpace(text[after]) || text[after] == '/' || text[after] == '>';
}

// The end of a style block's content starting at `from`: its "</style", or the end of the text.
std::size_t styleSheetEnd(std::string_view text, std::size_t from)
{
    // No isTag here: the first "</style" ends the block even inside a CSS comment or string, as in
    // HTML.
    for (std::size_t i = text.find('<', from); i != std::string_view::npos; i = text.find('<', i + 1))
        if (nameAt(text, i + 1, "/style"))
            return i;
    return text.size();
}

// One past the '>' ending the tag whose '<' is at `at`, quoted values skipped; the text's end when open.
std::size_t tagEnd(std::string_view text, std::size_t at)
{
    char quote = 0;
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            // Only a quote starting a value opens one: "a'b" in a name is just text.
            if (i > 0 && (text[i - 1] == '=' || isSpace(text[i - 1])))
                quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return text.size();
}

bool isNameChar(char c)
{
    return !isSpace(c) && c != '=' && c != '>' && c != '/' && c != '"' && c != '\'' && c != '<';
}

}  // namespace

std::size_t styleSheetStart(std::string_view text, std::size_t pos, const TagTest &isTag)
{
    pos = std::min(pos, text.size());
    // Starts at pos - 1, so a '<' exactly at `pos` does not count as before it.
    for (std::size_t i = pos; i-- > 0;) {
        if (text[i] != '<')
            continue;
        // The nearest style tag decides: meeting a closing one first means `pos` is outside any
        // block.
        if (nameAt(text, i + 1, "/style") && isTag(i))
            return std::string_view::npos;
        if (nameAt(text, i + 1, "style") && isTag(i)) {
            const std::size_t content = tagEnd(text, i);
            // For "<style>a" the content starts at 7: `pos` 7 gives 7, while `pos` 3 is still
            // inside the tag and gives npos. An unclosed or self-closing tag has no content
            // either.
            return content <= pos && text[content - 1] == '>' && text[content - 2] != '/' ? content
                                                                                          : std::string_view::npos;
        }
    }
    return std::string_view::npos;
}

std::size_t enclosingTagStart(std::string_view text, std::size_t pos, const TagTest &isTag)
{
    pos = std::min(pos, text.size());
    for (std::size_t i = pos; i-- > 0;) {
        // The nearest tag settles it. The second test catches a tag still open at the text's end:
        // in "<a b" with `pos` 4, tagEnd is 4 and not past `pos`, but the last byte is no '>', so
        // the tag still holds it.
        if (text[i] == '<' && isTag(i))
            return tagEnd(text, i) > pos || text[tagEnd(text, i) - 1] != '>' ? i : std::string_view::npos;
    }
    return std::string_view::npos;
}

std::vector<EmbeddedRun> embeddedRuns(std::string_view text, bool inStyleSheet, const TagTest &isTag)
{
    std::vector<EmbeddedRun> runs;
    std::size_t i = 0;
    if (inStyleSheet) {
        i = styleSheetEnd(text, 0);
        // Text that begins right at "</style" has no content and gives no run.
        if (i > 0)
            runs.push_back({0, i, EmbeddedKind::StyleSheet});
    }
    while (i < text.size()) {
        i = text.find('<', i);
        if (i == std::string_view::npos)
            break;
        if (!isTag(i)) {
            ++i;
            continue;
        }
        const std::size_t nameStart = i + 1;
        const bool isStyleTag = nameAt(text, nameStart, "style");
        std::size_t p = nameStart;
        while (p < text.size() && isNameChar(text[p]))
            ++p;
        const bool closing = p > nameStart && text[nameStart] == '/';
        // Attributes: name, optional '=' and value, up to the tag's '>'.
        bool selfClosing = false;
        while (p < text.size() && text[p] != '>' && text[p] != '<') {
            if (isSpace(text[p])) {
                ++p;
                continue;
            }
            if (text[p] == '/') {
                // Only a '/' directly before the '>' counts; an earlier one is reset by the next.
                selfClosing = p + 1 < text.size() && text[p + 1] == '>';
                ++p;
                continue;
            }
            const std::size_t attr = p;
            while (p < text.size() && isNameChar(text[p]))
                ++p;
            // Without this step the loop would stay on the same byte forever.
            if (p == attr) {  // a stray quote or '='
                ++p;
                continue;
            }
            const std::string_view name = text.substr(attr, p - attr);
            std::size_t q = p;
            while (q < text.size() && isSpace(text[q]))
                ++q;
            if (q >= text.size() || text[q] != '=')
                continue;
            ++q;
            while (q < text.size() && isSpace(text[q]))
                ++q;
            std::size_t valueStart = q, valueEnd = q;
            if (q < text.size() && (text[q] == '"' || text[q] == '\'')) {
                valueStart = q + 1;
                const std::size_t close = text.find(text[q], valueStart);
                valueEnd = close == std::string_view::npos ? text.size() : close;
                // An unclosed quote takes the rest of the text, which ends both loops.
                p = close == std::string_view::npos ? text.size() : close + 1;
            } else {
                // A '/' belongs to an unquoted value, so a path such as a/b stays whole.
                while (q < text.size() && !isSpace(text[q]) && text[q] != '>')
                    ++q;
                valueEnd = q;
                p = q;
            }
            // lowerEquals tests only a prefix; the length check keeps "styles" out.
            const bool isStyle = name.size() == 5 && lowerEquals(name, 0, "style");
            const bool isEvent =
                name.size() > 2 && lowerEquals(name, 0, "on") &&
                std::all_of(name.begin() + 2, name.end(), [](char c) { return std::isalpha((unsigned char)c); });
            if (!closing && valueEnd > valueStart && (isStyle || isEvent))
                runs.push_back(
                    {valueStart, valueEnd, isStyle ? EmbeddedKind::StyleAttribute : EmbeddedKind::EventAttribute});
        }
        if (p >= text.size())
            break;
        if (text[p] == '<') {  // a tag left open: the next one starts here
            // This '<' goes through isTag again, and `p` is past the old `i`, so the scan still
            // advances.
            i = p;
            continue;
        }
        i = p + 1;
        if (isStyleTag && !closing && !selfClosing) {
            const std::size_t end = styleSheetEnd(text, i);
            if (end > i)
                runs.push_back({i, end, EmbeddedKind::StyleSheet});
            // Jumping to the block's end keeps a '<' within the CSS from being read as a tag.
            i = end;
        }
    }
    return runs;
}

std::size_t cssNumberLength(std::string_view number)
{
    std::size_t n = number.size();
    // Strips the unit from the back, so the 'e' of an exponent survives: "1e3em" loses "em" and
    // gives 3.
    while (n > 0 && (std::isalpha((unsigned char)number[n - 1]) || number[n - 1] == '%'))
        --n;
    return n;
}

std::vector<JsToken> jsTokens(std::string_view text, const std::function<bool(std::string_view word)> &isKeyword)
{
    std::vector<JsToken> tokens;
    const std::size_t size = text.size();
    // Bytes from 0x80 count as word characters, which keeps multi-byte UTF-8 letters in one token.
    const auto isWordChar = [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; };
    std::size_t i = 0;
    while (i < size) {
        const unsigned char c = text[i];
        const std::size_t from = i;
        JsKind kind = JsKind::Symbol;
        if (isSpace(char(c))) {
            while (i < size && isSpace(text[i]))
                ++i;
            kind = JsKind::Default;
        } else if (c == '/' && i + 1 < size && text[i + 1] == '/') {
            // With no newline left, find gives npos, the largest value, and min turns it into the
            // end. The newline itself goes to the next token.
            i = std::min(size, text.find('\n', i));
            kind = JsKind::LineComment;
        } else if (c == '/' && i + 1 < size && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? size : end + 2;
            kind = JsKind::Comment;
        } else if (c == '"' || c == '\'' || c == '`') {
            ++i;
            // A backslash takes the next byte along, so the escaped quote in 'a\'b' does not end
            // the string. Only backtick strings run over line ends.
            while (i < size && text[i] != char(c) && (c == '`' || text[i] != '\n'))
                i += text[i] == '\\' && i + 1 < size ? 2 : 1;
            i = std::min(size, i + 1);
            kind = c == '"' ? JsKind::DoubleString : JsKind::SingleString;
        } else if (std::isdigit(c) || (c == '.' && i + 1 < size && std::isdigit((unsigned char)text[i + 1]))) {
            // Letters are taken too, so "0xff" and "1.5e3" are single tokens.
            while (i < size && (isWordChar(text[i]) || text[i] == '.'))
                ++i;
            kind = JsKind::Number;
        } else if (isWordChar(c)) {
            while (i < size && isWordChar(text[i]))
                ++i;
            kind = isKeyword(text.substr(from, i - from)) ? JsKind::Keyword : JsKind::Word;
        } else {
            // One byte per symbol: "===" gives three tokens.
            ++i;
        }
        // Each branch moves `i` on by at least one byte, so the tokens cover the text without gaps
        // or overlaps.
        tokens.push_back({from, i - from, kind});
    }
    return tokens;
}

}  // namespace qf::markup
