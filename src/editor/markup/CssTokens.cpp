/*
 * Cuts CSS into coloured tokens in one pass from left to right. Each turn of the loop skips a
 * blank or takes the first branch that fits the byte at i, so the order of the branches matters,
 * and each branch moves i forward, which is what ends the loop. The same name can be a selector, a
 * property or a value: inBlock and inValue tell which, and only the last branch, for braces, ':'
 * and ';', changes them.
 */
#include "markup/CssTokens.h"

#include <cctype>

namespace qf::markup {

namespace {

// Bytes from 0x80 up count, so a name with non-ASCII letters stays in one token. The unsigned
// parameter matters too: isalnum does not accept the negative values a plain char could give.
bool isNameByte(unsigned char c)
{
    return std::isalnum(c) || c == '-' || c == '_' || c >= 0x80;
}

}  // namespace

std::vector<CssToken> cssTokens(std::string_view text, CssStart start)
{
    std::vector<CssToken> tokens;
    const long size = long(text.size());
    // Inside a rule's braces (or a style attribute) names are properties until ':' and values after it.
    bool inBlock = start == CssStart::Declarations;
    bool inValue = false;
    // The braces open: true for a group of rules (@media, @supports...), which holds selectors again.
    std::vector<bool> groups;
    bool groupRule = false;  // an at-rule that holds rules was named since the last brace or ';'
    const auto holdsRules = [](std::string_view name) {
        for (std::string_view rule : {"@media", "@supports", "@document", "@-moz-document", "@container", "@layer",
                                      "@scope", "@starting-style"})
            if (name == rule)
                return true;
        return false;
    };
    const auto add = [&](long from, long to, CssKind kind) { tokens.push_back({from, to - from, kind}); };
    long i = 0;
    while (i < size) {
        const unsigned char c = text[i];
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        const long from = i;
        if (c == '/' && i + 1 < size && text[i + 1] == '*') {
            const auto end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? size : long(end) + 2;  // an open comment runs to the end
            add(from, i, CssKind::Comment);
        } else if (c == '"' || c == '\'') {
            ++i;
            // A backslash takes the next byte with it, so an escaped quote does not close the
            // string. A line end stops an unclosed string, which limits a missing quote to its
            // line.
            while (i < size && text[i] != char(c) && text[i] != '\n')
                i += text[i] == '\\' && i + 1 < size ? 2 : 1;
            i = i < size && text[i] == char(c) ? i + 1 : i;
            add(from, i, CssKind::String);
        } else if (c == '@') {
            ++i;
            while (i < size && isNameByte(text[i]))
                ++i;
            add(from, i, CssKind::AtRule);
            // A group can open only where selectors stand: @media sets the flag there and
            // @font-face clears it. Inside a rule's block the flag stays false, so the at-rule's
            // braces are read as holding declarations.
            groupRule = !inBlock && holdsRules(text.substr(from, i - from));
        } else if (c == '!' && text.substr(i + 1, 9) == "important") {
            i += 10;
            add(from, i, CssKind::Important);
        } else if (inValue && (std::isdigit(c) || ((c == '.' || c == '-' || c == '+') && i + 1 < size &&
                                                   (std::isdigit((unsigned char)text[i + 1]) || text[i + 1] == '.')))) {
            ++i;
            while (i < size && (std::isdigit((unsigned char)text[i]) || text[i] == '.'))
                ++i;
            // The unit belongs to the number: 12px, 1.5em, 50%.
            if (i < size && text[i] == '%')
                ++i;
            else
                while (i < size && std::isalpha((unsigned char)text[i]))
                    ++i;
            add(from, i, CssKind::Number);
        } else if (isNameByte(c) || c == '#' || c == '.' || c == '*' || c == '[' || c == ']' || c == '>' || c == '+' ||
                   c == '~' || c == '=' || (!inBlock && c == ':') || c == '(' || c == ')' || c == ',' || c == '%') {
            if (!inBlock) {
                // A selector (or an at-rule's prelude) runs to its rule's opening brace or the at-rule's ';',
                // comments aside.
                while (i < size && text[i] != '{' && text[i] != '}' && text[i] != ';' &&
                       !(text[i] == '/' && i + 1 < size && text[i + 1] == '*'))
                    ++i;
                long end = i;
                // Blanks before the brace stay out of the token: "h1 {" gives a selector of two
                // bytes. The first byte is never blank, so the token cannot become empty.
                while (end > from && std::isspace((unsigned char)text[end - 1]))
                    --end;
                add(from, end, CssKind::Selector);
            } else if (isNameByte(c) && !inValue) {
                while (i < size && isNameByte(text[i]))
                    ++i;
                add(from, i, CssKind::Property);
            } else if (isNameByte(c) || c == '#') {
                ++i;
                while (i < size && isNameByte(text[i]))
                    ++i;
                add(from, i, CssKind::Value);
            } else {
                ++i;
                add(from, i, CssKind::Operator);
            }
        } else {
            ++i;
            if (c == '{') {
                // In "@media print { a { color: red } }" the first brace pushes true and selectors
                // go on; the second pushes false and declarations begin. The first '}' uncovers
                // the true again, so selectors return, and the last one empties the stack.
                groups.push_back(groupRule);
                inBlock = !groupRule;
                inValue = false;
                groupRule = false;
            } else if (c == '}') {
                // A slice may hold a '}' whose '{' lies before its start, so the stack can be
                // empty here.
                if (!groups.empty())
                    groups.pop_back();
                // Back in the group of rules around, or at the top.
                inBlock = groups.empty() ? start == CssStart::Declarations : !groups.back();
                inValue = false;
            } else if (c == ':' && inBlock) {
                // Names are values from here to the next ';' or brace: "color: red" gives a
                // property, an operator and a value.
                inValue = true;
            } else if (c == ';') {
                inValue = false;
                groupRule = false;
            }
            add(from, i, CssKind::Operator);
        }
    }
    return tokens;
}

}  // namespace qf::markup
