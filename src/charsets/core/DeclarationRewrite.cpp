/*
 * Turns the legacy charset labels in a page's text into "utf-8", tells whether a page declares a
 * charset, and works out where a new meta tag would go in a page that does not. All three read the
 * start through xmlEncoding() and the rest through forEachTag(), which hands tags to a callback
 * with their attribute values as offsets, not copies. legacyLabels() collects such offsets and the
 * rewriter copies what lies between them unchanged. utf8MetaInsertion() asks declaresPageCharset()
 * first. The scans are not limited to the window a browser searches, and no state is kept between
 * calls.
 */
#include "charsets/core/DeclarationRewrite.h"

#include "charsets/core/AsciiText.h"
#include "charsets/core/Declaration.h"

#include <vector>

namespace qf::charsets {
namespace {

using ascii::isSpace;
using ascii::lower;
using ascii::startsWithNoCase;

// Stepped over when looking for something at the very start; the rewriter still copies it to its
// output.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Half-open offsets into the whole text. They stay right only while the helpers are given views
// that begin at the text's first byte.
struct Range {
    std::size_t begin, end;
};

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A label that is unknown, already UTF-8 or one for the replacement encoding is not legacy and
// stays as it stands. "us-ascii" is legacy here, because legacyCharsetOfLabel() gives windows-1252
// for it.
bool namesLegacy(std::string_view label, PageScope scope)
{
    if (legacyCharsetOfLabel(label))
        return true;
    if (scope != PageScope::AnyEncoding)
        return false;
    const std::optional<WebEncoding> e = webEncodingForLabel(label);
    return e && *e != WebEncoding::Utf8 && *e != WebEncoding::Replacement;
}

// Reads one attribute of a tag at `pos` (the HTML way), reporting where its value lies in the text.
bool nextAttribute(std::string_view s, std::size_t &pos, std::string &name, Range &value)
{
    while (pos < s.size() && (isSpace(s[pos]) || s[pos] == '/'))
        ++pos;
    if (pos >= s.size() || s[pos] == '>')
        return false;
    name.clear();
    // An attribute without a value keeps this empty range, in which no label is found.
    value = {pos, pos};
    for (; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (c == '=' && !name.empty())
            break;
        if (isSpace(c)) {
            while (pos < s.size() && isSpace(s[pos]))
                ++pos;
            if (pos >= s.size() || s[pos] != '=')
                return true;
            break;
        }
        if (c == '/' || c == '>')
            return true;
        name += lower(c);
    }
    if (pos >= s.size())
        return false;
    ++pos;  // '='
    while (pos < s.size() && isSpace(s[pos]))
        ++pos;
    if (pos >= s.size())
        return false;
    if (s[pos] == '"' || s[pos] == '\'') {
        const std::size_t close = s.find(s[pos], pos + 1);
        // `pos` stays on the opening quote rather than on a '>', which is how forEachTag() notices
        // that the tag is unfinished.
        if (close == std::string_view::npos)
            return false;
        // The quotes lie outside the range, so they survive when the label is replaced.
        value = {pos + 1, close};
        pos = close + 1;
        return true;
    }
    const std::size_t start = pos;
    while (pos < s.size() && !isSpace(s[pos]) && s[pos] != '>')
        ++pos;
    value = {start, pos};
    return true;
}

// The label of "charset=..." inside a content attribute's value.
std::optional<Range> charsetInContent(std::string_view s, Range content)
{
    std::size_t pos = content.begin;
    while (pos < content.end) {
        std::size_t at = pos;
        // These are the page's own bytes, not a lowered copy, so the comparison has to ignore
        // case.
        while (at < content.end && !startsWithNoCase(s, at, "charset"))
            ++at;
        if (at >= content.end)
            return std::nullopt;
        pos = at + 7;
        while (pos < content.end && isSpace(s[pos]))
            ++pos;
        // A "charset" with no '=' behind it is passed over, and the search resumes after it.
        if (pos >= content.end || s[pos] != '=')
            continue;
        ++pos;
        while (pos < content.end && isSpace(s[pos]))
            ++pos;
        if (pos < content.end && (s[pos] == '"' || s[pos] == '\'')) {
            const char quote = s[pos];
            std::size_t close = pos + 1;
            // A quote left open inside the value ends with the value: "charset='latin1" still
            // yields latin1.
            while (close < content.end && s[close] != quote)
                ++close;
            return Range{pos + 1, close};
        }
        std::size_t stop = pos;
        while (stop < content.end && !isSpace(s[stop]) && s[stop] != ';')
            ++stop;
        return Range{pos, stop};
    }
    return std::nullopt;
}

// `lowered` must begin with '<', since no other byte is tried as a starting point.
std::size_t findNoCase(std::string_view s, std::string_view lowered, std::size_t from)
{
    for (std::size_t at = s.find('<', from); at != std::string_view::npos; at = s.find('<', at + 1))
        if (startsWithNoCase(s, at, lowered))
            return at;
    return std::string_view::npos;
}

struct Attribute {
    std::string name;
    Range value;
};

// forEachTag() refills one Tag for all its calls, so a callback must copy what it wants to keep
// after it returns. The attribute values are offsets into the scanned text.
struct Tag {
    std::string name;                // lower case; "!" for a doctype or other markup declaration
    std::size_t begin = 0, end = 0;  // `end` just after the '>'
    std::vector<Attribute> attributes;
};

// Elements whose text is not markup: what looks like a tag in it is text (or script, or style).
bool holdsRawText(std::string_view name)
{
    return name == "script" || name == "style" || name == "textarea" || name == "title" || name == "xmp" ||
           name == "iframe" || name == "noembed" || name == "noframes";
}

// Calls `onTag` with each start tag and markup declaration of `s` from `pos` on, in order, skipping
// comments, end tags and the text of raw-text elements. `onTag` returns false to stop. A processing
// instruction other than an XML one is stepped into rather than over: markup a PHP block prints is
// still found.
template <class OnTag>
void forEachTag(std::string_view s, std::size_t pos, OnTag &&onTag)
{
    Tag tag;
    std::string name;
    Range value{};
    while (pos < s.size()) {
        const std::size_t lt = s.find('<', pos);
        if (lt == std::string_view::npos || lt + 1 >= s.size())
            return;
        const char next = s[lt + 1];
        if (startsWithNoCase(s, lt, "<!--")) {
            // "<!-->" and "<!--->" are whole (empty) comments.
            std::size_t from = lt + 4;
            if (s.substr(from).starts_with('>'))
                from = lt + 1;
            else if (s.substr(from).starts_with("->"))
                from = lt + 2;
            // The "-->" of "<!-->" lies at `lt` + 2 and that of "<!--->" at `lt` + 3. A search
            // from `lt` + 4 would miss both and swallow the markup up to the end of a later
            // comment.
            const std::size_t close = s.find("-->", from);
            if (close == std::string_view::npos)
                return;
            pos = close + 3;
            continue;
        }
        if (next == '?' && !startsWithNoCase(s, lt, "<?xml")) {
            pos = lt + 2;
            continue;
        }
        // These end at the first '>', even one inside quotes. Of the three, markup declarations
        // alone are reported to the callback.
        if (next == '!' || next == '?' || (next == '/' && lt + 2 < s.size() && isAsciiLetter(s[lt + 2]))) {
            const std::size_t close = s.find('>', lt);
            if (close == std::string_view::npos)
                return;
            if (next == '!') {
                tag.name = "!";
                tag.begin = lt;
                tag.end = close + 1;
                tag.attributes.clear();
                if (!onTag(tag))
                    return;
            }
            pos = close + 1;
            continue;
        }
        // A '<' before a space or a digit is text, as in "a < b", and the scan moves on by one
        // byte.
        if (!isAsciiLetter(next)) {
            pos = lt + 1;
            continue;
        }
        tag.name.clear();
        pos = lt + 1;
        while (pos < s.size() && !isSpace(s[pos]) && s[pos] != '/' && s[pos] != '>')
            tag.name += lower(s[pos++]);
        tag.attributes.clear();
        while (nextAttribute(s, pos, name, value))
            tag.attributes.push_back({name, value});
        if (pos >= s.size() || s[pos] != '>')
            return;  // a tag the file does not finish
        tag.begin = lt;
        tag.end = ++pos;
        if (!onTag(tag))
            return;
        if (holdsRawText(tag.name)) {
            const std::size_t close = findNoCase(s, "</" + tag.name, pos);
            if (close == std::string_view::npos)
                return;
            // The scan resumes at the end tag itself, which the next round steps over. A meta tag
            // shown as text inside a title or textarea is therefore neither reported nor
            // rewritten.
            pos = close;
        }
    }
}

// The XML declaration's encoding pseudo-attribute at the start (after a byte-order mark), if any; `end`
// is set past the declaration.
std::optional<Range> xmlEncoding(std::string_view s, std::size_t start, std::size_t &end)
{
    if (!startsWithNoCase(s, start, "<?xml") || start + 5 >= s.size() || !isSpace(s[start + 5]))
        return std::nullopt;
    const std::size_t close = s.find("?>", start);
    // The view is cut at its end but not at its front, so that offsets found in it are also
    // offsets into `s`.
    const std::string_view decl = s.substr(0, close == std::string_view::npos ? s.size() : close);
    // Set even when the declaration has no encoding, so that the tag scan starts behind it. When
    // the text does not open with a declaration, `end` keeps the caller's value.
    end = close == std::string_view::npos ? s.size() : close + 2;
    std::size_t pos = start + 5;
    std::string name;
    Range value{};
    while (nextAttribute(decl, pos, name, value))
        if (name == "encoding")
            return value;
    return std::nullopt;
}

// The label of every declaration in `text` that names a legacy charset, as [begin, end) ranges, in order.
std::vector<Range> legacyLabels(std::string_view s, PageScope scope)
{
    std::vector<Range> out;
    // Ranges must be added in text order and without overlap, because the rewriter copies what
    // lies between them. The scan gives that order, and an attribute adds one range at most.
    const auto consider = [&](Range r) {
        // The label without the spaces around it.
        while (r.begin < r.end && isSpace(s[r.begin]))
            ++r.begin;
        while (r.end > r.begin && isSpace(s[r.end - 1]))
            --r.end;
        if (r.end > r.begin && namesLegacy(s.substr(r.begin, r.end - r.begin), scope))
            out.push_back(r);
    };
    // accept-charset lists labels apart by spaces or commas: one legacy label among them and the whole
    // list becomes utf-8, which every browser sends.
    const auto considerList = [&](Range r) {
        // In the list "iso-8859-1, utf-8" the first label is legacy, so one range covers all 17
        // bytes and the value becomes a single "utf-8".
        for (std::size_t at = r.begin; at < r.end;) {
            while (at < r.end && (isSpace(s[at]) || s[at] == ','))
                ++at;
            std::size_t stop = at;
            while (stop < r.end && !isSpace(s[stop]) && s[stop] != ',')
                ++stop;
            if (stop > at && namesLegacy(s.substr(at, stop - at), scope)) {
                out.push_back(r);
                return;
            }
            at = stop;
        }
    };
    const std::size_t start = s.starts_with(kBom) ? kBom.size() : 0;
    std::size_t pos = start;
    if (const std::optional<Range> r = xmlEncoding(s, start, pos)) {
        consider(*r);
    } else if (startsWithNoCase(s, start, "@charset \"") || startsWithNoCase(s, start, "@charset '")) {
        // The quote comes after the nine bytes of "@charset ", so the label starts at 10. It
        // counts when the same kind of quote closes it and a ';' follows at once.
        const char quote = s[start + 9];
        const std::size_t close = s.find(quote, start + 10);
        if (close != std::string_view::npos && close + 1 < s.size() && s[close + 1] == ';')
            consider({start + 10, close});
    }
    forEachTag(s, pos, [&](const Tag &tag) {
        // Attributes are judged one by one: a repeated one is rewritten too, and a content value
        // needs no http-equiv beside it, as it does in declaresPageCharset().
        for (const Attribute &a : tag.attributes) {
            if (tag.name == "meta" && a.name == "charset")
                consider(a.value);
            else if (tag.name == "meta" && a.name == "content") {
                if (const std::optional<Range> r = charsetInContent(s, a.value))
                    consider(*r);
            } else if ((tag.name == "script" || tag.name == "link") && a.name == "charset")
                consider(a.value);
            else if (tag.name == "form" && a.name == "accept-charset")
                considerList(a.value);
        }
        // A page may hold several labels, so the scan goes on after a match.
        return true;
    });
    return out;
}

bool equalsNoCase(std::string_view text, std::string_view lowered)
{
    return text.size() == lowered.size() && startsWithNoCase(text, 0, lowered);
}

// The length is compared first; without that the subtraction would wrap around for a text shorter
// than the ending.
bool endsWithNoCase(std::string_view text, std::string_view lowered)
{
    return text.size() >= lowered.size() && startsWithNoCase(text, text.size() - lowered.size(), lowered);
}

}  // namespace

std::string rewriteDeclarationsToUtf8(std::string_view text, PageScope scope)
{
    std::string out;
    rewriteDeclarationsToUtf8(text, out, scope);
    return out;
}

// `text` must not be a view into `out`, which is emptied before `text` is read.
void rewriteDeclarationsToUtf8(std::string_view text, std::string &out, PageScope scope)
{
    out.clear();
    std::size_t copied = 0;
    // With `<meta charset="latin1">` the range is 15 to 21: the first 15 bytes are copied, "utf-8"
    // takes the place of the label, and copying goes on from 21 with the closing quote.
    for (const Range &r : legacyLabels(text, scope)) {
        out.append(text.substr(copied, r.begin - copied));
        out += "utf-8";
        copied = r.end;
    }
    // The tail after the last label. Without a legacy label it is the whole text, and `out` is an
    // exact copy.
    out.append(text.substr(copied));
}

// The label need not be legacy or even known to count, but an empty charset attribute or XML
// encoding does not. A style sheet's @charset is not looked at; utf8MetaInsertion() tests for it
// separately.
bool declaresPageCharset(std::string_view s)
{
    const std::size_t start = s.starts_with(kBom) ? kBom.size() : 0;
    std::size_t pos = start;
    if (const std::optional<Range> r = xmlEncoding(s, start, pos); r && r->end > r->begin)
        return true;
    bool declared = false;
    forEachTag(s, pos, [&](const Tag &tag) {
        if (tag.name != "meta")
            return true;
        // Kept for one tag and joined after its last attribute, so http-equiv and content may come
        // in either order but must stand in the same tag.
        bool pragma = false;
        bool inContent = false;
        for (const Attribute &a : tag.attributes) {
            const std::string_view value = s.substr(a.value.begin, a.value.end - a.value.begin);
            if (a.name == "charset" && a.value.end > a.value.begin)
                declared = true;
            else if (a.name == "http-equiv")
                pragma = pragma || equalsNoCase(value, "content-type");
            else if (a.name == "content")
                inContent = inContent || charsetInContent(s, a.value).has_value();
        }
        declared = declared || (pragma && inContent);
        // One declaration settles the answer, so the scan stops there.
        return !declared;
    });
    return declared;
}

// Proposes a change without making it: `at` is an offset into `s`, byte-order mark included, and
// `text` is what belongs there. A style sheet or a page that already declares a charset gets
// nothing.
std::optional<MetaInsertion> utf8MetaInsertion(std::string_view s, std::string_view fileName)
{
    const std::size_t start = s.starts_with(kBom) ? kBom.size() : 0;
    if (endsWithNoCase(fileName, ".css") || startsWithNoCase(s, start, "@charset") || declaresPageCharset(s))
        return std::nullopt;
    std::size_t pos = start;
    bool xhtml = endsWithNoCase(fileName, ".xhtml") || startsWithNoCase(s, start, "<?xml");
    // Called for `pos` alone: an encoding with a value would have made declaresPageCharset()
    // return true above.
    if (startsWithNoCase(s, start, "<?xml"))
        xmlEncoding(s, start, pos);
    std::optional<std::size_t> doctypeEnd, headEnd;
    bool html = false;
    forEachTag(s, pos, [&](const Tag &tag) {
        if (tag.name == "!" && !doctypeEnd && startsWithNoCase(s, tag.begin, "<!doctype") && tag.begin + 9 < s.size() &&
            isSpace(s[tag.begin + 9])) {
            // The name after the nine bytes of "<!doctype" must be exactly html: "html>" and "html
            // PUBLIC" pass, while "htmlx" and "svg" do not.
            std::size_t at = tag.begin + 9;
            while (at < tag.end && isSpace(s[at]))
                ++at;
            if (startsWithNoCase(s, at, "html") && at + 4 < tag.end && (isSpace(s[at + 4]) || s[at + 4] == '>')) {
                doctypeEnd = tag.end;
                html = true;
            }
        } else if (tag.name == "html") {
            html = true;
            for (const Attribute &a : tag.attributes)
                if (a.name == "xmlns" &&
                    s.substr(a.value.begin, a.value.end - a.value.begin) == "http://www.w3.org/1999/xhtml")
                    xhtml = true;
        } else if (tag.name == "head") {
            html = true;
            headEnd = tag.end;
            return false;
        } else if (tag.name != "!") {
            // The head's start tag comes before any other element but <html>.
            return !doctypeEnd && !html;
        }
        // The html tag and markup declarations do not end the search, since the head may still
        // follow.
        return true;
    });
    // A fragment gives no place to insert at, nor does a page that has an html tag but neither a
    // head tag nor an HTML doctype.
    if (!html || (!headEnd && !doctypeEnd))
        return std::nullopt;
    MetaInsertion m;
    // The spot after the head tag is preferred; the end of the doctype serves when no head tag was
    // reached.
    m.at = headEnd ? *headEnd : *doctypeEnd;
    std::size_t at = m.at;
    // The line break and indentation found here are repeated before the new tag, which gives it a
    // line of its own. If "\r\n" and two spaces follow the head tag, the inserted text begins with
    // the same four bytes, and the old break then comes after the new tag. `m.at` itself does not
    // move.
    if (at < s.size() && (s[at] == '\r' || s[at] == '\n')) {
        const std::size_t breakLength = s.substr(at).starts_with("\r\n") ? 2 : 1;
        m.text = s.substr(at, breakLength);
        at += breakLength;
        while (at < s.size() && (s[at] == ' ' || s[at] == '\t'))
            m.text += s[at++];
    }
    // In XML an element without content must be closed explicitly, hence the "/>" for XHTML pages.
    m.text += xhtml ? "<meta charset=\"utf-8\" />" : std::string(kUtf8MetaText);
    return m;
}

}  // namespace qf::charsets
