#include "completion/core/WebContext.h"

#include <cctype>

namespace qf::completion {

namespace {

bool isWordChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '-' || c == '_' || u >= 0x80;
}

std::size_t wordStartBefore(std::string_view text, std::size_t caret)
{
    std::size_t start = caret;
    while (start > 0 && isWordChar(text[start - 1]))
        --start;
    return start;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

WebContext shifted(WebContext context, std::size_t offset)
{
    context.wordStart += offset;
    return context;
}

}  // namespace

WebContext cssContext(std::string_view text, std::size_t caret, bool declarationsOnly)
{
    if (caret > text.size())
        caret = text.size();
    // One pass to the caret: brace depth and the last delimiter outside comments and strings.
    int depth = 0;
    char lastDelimiter = 0;
    std::size_t lastDelimiterAt = 0;
    for (std::size_t i = 0; i < caret; ++i) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos || end + 2 > caret)
                return {};  // the caret is in a comment
            i = end + 1;
            continue;
        }
        if (c == '"' || c == '\'') {
            const std::size_t end = text.find(c, i + 1);
            if (end == std::string_view::npos || end >= caret)
                return {};  // the caret is in a string
            i = end;
            continue;
        }
        if (c == '{' || c == '}' || c == ';' || c == ':') {
            if (c == '{')
                ++depth;
            else if (c == '}' && depth > 0)
                --depth;
            lastDelimiter = c;
            lastDelimiterAt = i;
        }
    }
    if (!declarationsOnly && depth == 0)
        return {};  // among selectors
    WebContext context;
    context.wordStart = wordStartBefore(text, caret);
    if (lastDelimiter == ':') {
        // The property's name runs back from the colon to the previous delimiter.
        std::size_t from = lastDelimiterAt;
        while (from > 0 && text[from - 1] != '{' && text[from - 1] != ';' && text[from - 1] != '}')
            --from;
        const std::string_view name = trim(text.substr(from, lastDelimiterAt - from));
        if (name.empty() || name.find_first_of(" \t\r\n") != std::string_view::npos)
            return {};
        context.slot = WebSlot::CssValue;
        context.property = std::string(name);
        return context;
    }
    // At a declaration's start only the property's own word may stand between the delimiter and the caret.
    const std::size_t afterDelimiter = lastDelimiter ? lastDelimiterAt + 1 : 0;
    if (!trim(text.substr(afterDelimiter, context.wordStart - afterDelimiter)).empty())
        return {};
    context.slot = WebSlot::CssProperty;
    return context;
}

WebContext markupContext(std::string_view text, std::size_t caret, markup::Dialect dialect)
{
    using markup::Place;
    if (caret > text.size())
        caret = text.size();
    const markup::PlaceInfo where = markup::placeAt(text, caret, dialect);
    switch (where.place) {
    case Place::Text:
        // A lone '<' is no tag yet for the scanner, but it asks for an element name.
        if (caret > 0 && text[caret - 1] == '<')
            return {WebSlot::ElementName, {}, {}, caret};
        return {};
    case Place::TagName: {
        const markup::Tag &tag = *where.tag;
        const std::size_t nameStart = tag.start + (tag.kind == markup::Tag::Kind::Close ? 2 : 1);
        return {WebSlot::ElementName, {}, {}, nameStart};
    }
    case Place::InsideTag: {
        const markup::Tag &tag = *where.tag;
        if (tag.kind == markup::Tag::Kind::Close)
            return {};
        const std::size_t start = wordStartBefore(text, caret);
        // Only at a fresh attribute name: after a space, not glued to a quote or '='.
        if (start == 0 || !std::isspace(static_cast<unsigned char>(text[start - 1])))
            return {};
        return {WebSlot::AttributeName, std::string(tag.name), {}, start};
    }
    case Place::AttributeValue:
        if (!markup::sameName(where.attribute, "style", dialect))
            return {};
        return shifted(cssContext(text.substr(where.valueStart), caret - where.valueStart, true), where.valueStart);
    case Place::Style: {
        const std::size_t from = where.tag->end;
        return shifted(cssContext(text.substr(from), caret - from, false), from);
    }
    case Place::Comment:
    case Place::Script:
        return {};
    }
    return {};
}

}  // namespace qf::completion
