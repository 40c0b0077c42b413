/*
 * Splits markup into regions in one forward pass and answers questions about the tags found.
 * Scanner::run moves from region to region: text, comments and the like are skipped, readTag reads
 * the tags, and the surroundings of one probe position are noted on the way. The matching
 * functions work on the resulting tag list or place; scanTags feeds the nesting logic of
 * innermostOpenElement and matchTagAt, and elementContentAt builds on the latter. Tag names are
 * views into the scanned text, which must outlive every result that holds a tag.
 */
#include "markup/TagScanner.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace qf::markup {

namespace {

constexpr std::array<std::string_view, 14> kVoidElements = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                                            "input", "link", "meta", "param", "source", "track", "wbr"};

// ASCII tests of our own: these run on every byte of the slice, and the <cctype> ones consult the locale.
bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isNameStart(char c, Dialect dialect)
{
    return isAsciiLetter(c) ||
           (dialect == Dialect::Xml && (c == '_' || c == ':' || static_cast<unsigned char>(c) >= 0x80));
}

bool isNameChar(char c)
{
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' || c == '.' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool startsWithAt(std::string_view text, std::size_t i, std::string_view what)
{
    return text.substr(i, what.size()) == what;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts matter too: std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Where "</name" (case-insensitive) starts at or after `from`, or npos.
std::size_t findEndOfRawText(std::string_view text, std::size_t from, std::string_view name)
{
    // The byte after the name must not continue it: searching "</styled></style>" for "style"
    // rejects the match at 0 because of the 'd' and returns 9. A closing tag cut off by the end of
    // the text right after its name counts as found.
    for (std::size_t i = text.find("</", from); i != std::string_view::npos; i = text.find("</", i + 2)) {
        const std::size_t after = i + 2 + name.size();
        if (equalsIgnoreCase(text.substr(i + 2, name.size()), name) &&
            (after >= text.size() || !isNameChar(text[after])))
            return i;
    }
    return std::string_view::npos;
}

// One forward pass over the slice, recording tags and, on the way, the place of one position.
class Scanner {
public:
    // A probe of npos means that no place is wanted: it is larger than any offset in the text, so
    // none of the range tests on it succeeds.
    Scanner(std::string_view text, Dialect dialect, std::size_t probe)
        : m_text(text),
          m_dialect(dialect),
          m_probe(probe)
    {}

    // Reads regions until one starts at or past `limit`.
    void run(std::size_t limit)
    {
        std::size_t i = 0;
        const std::size_t n = m_text.size();
        while (i < n && i < limit) {
            if (m_text[i] != '<') {
                const std::size_t next = m_text.find('<', i);
                i = next == std::string_view::npos ? n : next;
                continue;
            }
            // The order matters: comments and CDATA also begin with "<!", and the plain
            // declaration test would end them at their first '>'. A '<' that opens nothing known,
            // as in "a < b", counts as text and the scan moves on by one byte.
            if (startsWithAt(m_text, i, "<!--"))
                i = skipTo(i, 4, "-->");
            else if (startsWithAt(m_text, i, "<![CDATA["))
                i = skipTo(i, 9, "]]>");
            else if (startsWithAt(m_text, i, "<!"))
                i = skipTo(i, 2, ">");
            else if (startsWithAt(m_text, i, "<?"))
                i = skipTo(i, 2, "?>");
            else if (i + 2 < n && m_text[i + 1] == '/' && isNameStart(m_text[i + 2], m_dialect))
                i = readTag(i, true);
            else if (i + 1 < n && isNameStart(m_text[i + 1], m_dialect))
                i = readTag(i, false);
            else
                ++i;
        }
    }

    std::vector<Tag> tags;
    PlaceInfo place;

    bool keepTags = true;                                             // placeAt needs only the place
    void reserveFor(std::size_t bytes) { tags.reserve(bytes / 24); }  // markup averages a tag per 10-20 bytes

private:
    // A position belongs to the byte before it, so `from` is excluded and `to` included: for "<b"
    // at 0 the positions 1 and 2 are in, 0 is not.
    bool probeIn(std::size_t from, std::size_t to) const { return m_probe > from && m_probe <= to; }

    // A region opened by `openLen` bytes at `i` and closed by `close`; an unclosed one runs to the end.
    std::size_t skipTo(std::size_t i, std::size_t openLen, std::string_view close)
    {
        const std::size_t found = m_text.find(close, i + openLen);
        const std::size_t end = found == std::string_view::npos ? m_text.size() : found + close.size();
        // Typing right after a closed "-->" is outside the comment; inside or after an unclosed one is not.
        if (m_probe > i && (m_probe < end || (m_probe == end && found == std::string_view::npos)))
            place = {Place::Comment, std::nullopt, {}, 0};
        return end;
    }

    // Reads one tag from its '<' and returns where the scan goes on. Each turn of the loop handles
    // the tag's end, a separator or an attribute. What the probe hits is only remembered in
    // `probed`; it becomes the place once the tag's end is known, since that decides whether the
    // probe is inside at all.
    std::size_t readTag(std::size_t start, bool closing)
    {
        const std::size_t n = m_text.size();
        Tag tag;
        tag.kind = closing ? Tag::Kind::Close : Tag::Kind::Open;
        tag.start = start;
        std::size_t i = start + (closing ? 2 : 1);
        const std::size_t nameStart = i;
        while (i < n && isNameChar(m_text[i]))
            ++i;
        tag.name = m_text.substr(nameStart, i - nameStart);
        const std::size_t nameEnd = i;

        std::optional<PlaceInfo> probed;
        if (probeIn(start, nameEnd))
            probed = PlaceInfo{Place::TagName, std::nullopt, {}, 0};
        while (i < n) {
            const char c = m_text[i];
            if (c == '>') {
                tag.complete = true;
                ++i;
                break;
            }
            if (c == '/' && i + 1 < n && m_text[i + 1] == '>') {
                if (!closing)
                    tag.kind = Tag::Kind::SelfClosing;
                tag.complete = true;
                i += 2;
                break;
            }
            if (c == '<')  // a tag left unfinished while typing: the next tag starts here
                break;
            if (isSpace(c) || c == '/' || c == '"' || c == '\'') {
                if (c == '"' || c == '\'') {  // stray quote: skip its string so a '>' in it does not end the tag
                    const std::size_t close = m_text.find(c, i + 1);
                    i = close == std::string_view::npos ? n : close + 1;
                } else {
                    ++i;
                }
                continue;
            }
            // An attribute name, then maybe "=" and a value.
            const std::size_t attrStart = i;
            // The loop always moves on: a character that reaches this point is either taken into
            // the name here or is a '=', which leaves the name empty and is stepped over below.
            while (i < n && !isSpace(m_text[i]) && m_text[i] != '=' && m_text[i] != '>' && m_text[i] != '<' &&
                   !(m_text[i] == '/' && i + 1 < n && m_text[i + 1] == '>'))
                ++i;
            const std::string_view attr = m_text.substr(attrStart, i - attrStart);
            std::size_t j = i;
            while (j < n && isSpace(m_text[j]))
                ++j;
            if (j >= n || m_text[j] != '=')
                continue;
            i = j + 1;
            while (i < n && isSpace(m_text[i]))
                ++i;
            if (i < n && (m_text[i] == '"' || m_text[i] == '\'')) {
                const std::size_t close = m_text.find(m_text[i], i + 1);
                const std::size_t valueEnd = close == std::string_view::npos ? n : close;
                // From just after the opening quote to just before the closing one. In `<a b="c">`
                // the quotes are at 5 and 7, so positions 6 and 7 are in the value and 8 is merely
                // inside the tag.
                if (!probed && m_probe > i && m_probe <= valueEnd)
                    probed = PlaceInfo{Place::AttributeValue, std::nullopt, std::string(attr), i + 1};
                i = close == std::string_view::npos ? n : close + 1;
            } else {
                const std::size_t valueStart = i;
                // A '/' does not end an unquoted value: `<a b=c/>` is an opening tag whose value
                // is "c/".
                while (i < n && !isSpace(m_text[i]) && m_text[i] != '>' && m_text[i] != '<')
                    ++i;
                if (!probed && m_probe >= valueStart && m_probe <= i && m_probe > j)
                    probed = PlaceInfo{Place::AttributeValue, std::nullopt, std::string(attr), valueStart};
            }
        }
        tag.end = i;
        // Right after its '>' a complete tag no longer holds the probe: for "<b>" positions 1 and
        // 2 are inside and 3 is not. For an unfinished "<b" position 2 still is, because typing
        // there extends the tag.
        const bool probeInside = m_probe > start && (m_probe < tag.end || (!tag.complete && m_probe == tag.end));
        if (probeInside) {
            place = probed ? *probed : PlaceInfo{Place::InsideTag, std::nullopt, {}, 0};
            place.tag = tag;
        }
        if (keepTags)
            tags.push_back(tag);

        // HTML script and style hold raw text up to their closing tag.
        if (m_dialect == Dialect::Html && tag.complete && tag.kind == Tag::Kind::Open &&
            (equalsIgnoreCase(tag.name, "script") || equalsIgnoreCase(tag.name, "style"))) {
            const std::size_t close = findEndOfRawText(m_text, i, tag.name);
            const std::size_t rawEnd = close == std::string_view::npos ? n : close;
            if (m_probe > i && m_probe <= rawEnd)
                place = {equalsIgnoreCase(tag.name, "script") ? Place::Script : Place::Style, tag, {}, 0};
            // Returns the closing tag's own start, not its end, so that run() reads it as a normal
            // tag and it can pair with the opening one.
            return rawEnd;
        }
        return i;
    }

    std::string_view m_text;
    Dialect m_dialect;
    std::size_t m_probe;
};

bool needsPartner(const Tag &tag, Dialect dialect)
{
    if (tag.kind == Tag::Kind::SelfClosing || !tag.complete)
        return false;
    // Only the opening form of a void element is exempt; a "</br>" still counts as a closing tag
    // that wants an opening one.
    return !(dialect == Dialect::Html && tag.kind == Tag::Kind::Open && isVoidElement(tag.name));
}

}  // namespace

std::vector<Tag> scanTags(std::string_view text, Dialect dialect)
{
    Scanner scanner(text, dialect, std::string_view::npos);
    scanner.reserveFor(text.size());
    scanner.run(text.size());
    // The move is needed because a returned member is not moved implicitly and would be copied.
    return std::move(scanner.tags);
}

PlaceInfo placeAt(std::string_view text, std::size_t pos, Dialect dialect)
{
    pos = std::min(pos, text.size());
    Scanner scanner(text, dialect, pos);
    scanner.keepTags = false;
    // Regions that start at or after `pos` cannot hold the byte before it, so the scan stops
    // there. The last region may be read past `pos`, which shows whether it is closed.
    scanner.run(pos);
    return scanner.place;
}

bool isVoidElement(std::string_view name)
{
    return std::any_of(kVoidElements.begin(), kVoidElements.end(),
                       [&](std::string_view v) { return equalsIgnoreCase(v, name); });
}

bool sameName(std::string_view a, std::string_view b, Dialect dialect)
{
    return dialect == Dialect::Html ? equalsIgnoreCase(a, b) : a == b;
}

std::optional<std::string> closingTagFor(std::string_view text, std::size_t caret, Dialect dialect)
{
    if (caret == 0 || caret > text.size() || text[caret - 1] != '>')
        return std::nullopt;
    Scanner scanner(text.substr(0, caret), dialect, std::string_view::npos);
    scanner.run(caret);
    if (scanner.tags.empty())
        return std::nullopt;
    const Tag &last = scanner.tags.back();
    // The typed '>' counts only if it ended the last tag. In `<a b="x>` with the caret at 8 the
    // open quote swallows the '>': the tag ends at 8 as well, but it is not complete, so nothing
    // is inserted.
    if (last.end != caret || !last.complete || last.kind != Tag::Kind::Open || last.name.empty())
        return std::nullopt;
    if (dialect == Dialect::Html && isVoidElement(last.name))
        return std::nullopt;
    return std::string("</").append(last.name).append(">");
}

std::optional<std::string> innermostOpenElement(std::string_view text, std::size_t pos, Dialect dialect)
{
    pos = std::min(pos, text.size());
    const PlaceInfo where = placeAt(text, pos, dialect);
    if (where.place != Place::Text)
        return std::nullopt;
    const std::vector<Tag> tags = scanTags(text.substr(0, pos), dialect);
    // As a browser does: a closing tag closes its element and every element opened inside it that is
    // still open; a closing tag with no open element of its name closes nothing.
    std::vector<const Tag *> open;
    for (const Tag &tag : tags) {
        if (!needsPartner(tag, dialect))
            continue;
        if (tag.kind == Tag::Kind::Open) {
            open.push_back(&tag);
            continue;
        }
        // Searches from the innermost element outwards. After "<div><p><b>" a "</p>" finds the p
        // and drops it together with the b, leaving the div. The base of a reverse iterator is one
        // past its element, hence the std::prev.
        const auto match = std::find_if(open.rbegin(), open.rend(),
                                        [&](const Tag *o) { return sameName(o->name, tag.name, dialect); });
        if (match != open.rend())
            open.erase(std::prev(match.base()), open.end());
    }
    if (open.empty())
        return std::nullopt;
    return std::string(open.back()->name);
}

std::optional<TagMatch> matchTagAt(std::string_view text, std::size_t caret, Dialect dialect)
{
    const std::vector<Tag> tags = scanTags(text, dialect);
    std::optional<std::size_t> at;
    // Tags are in order and do not overlap, so the search can stop at the first one that starts
    // past the caret.
    for (std::size_t k = 0; k < tags.size() && tags[k].start <= caret; ++k) {
        const Tag &t = tags[k];
        if (t.start < caret && caret < t.end) {
            at = k;
            break;
        }
        if (t.end == caret || t.start == caret)
            at = k;  // a later tag that starts at the caret wins over one that ends there
    }
    if (!at)
        return std::nullopt;
    TagMatch result{tags[*at], std::nullopt};
    const Tag &tag = tags[*at];
    if (!needsPartner(tag, dialect))
        return result;
    int depth = 0;
    if (tag.kind == Tag::Kind::Open) {
        for (std::size_t k = *at + 1; k < tags.size(); ++k) {
            const Tag &t = tags[k];
            if (!needsPartner(t, dialect) || !sameName(t.name, tag.name, dialect))
                continue;
            // The depth is tested before it is lowered. From the first tag of
            // "<div><div></div></div>" the inner opening tag makes it 1, the first closing tag
            // brings it back to 0, and the second finds 0 and is the partner.
            if (t.kind == Tag::Kind::Open)
                ++depth;
            else if (depth-- == 0)
                return TagMatch{tag, t};
        }
    } else {
        // Tests k before lowering it, so the unsigned index runs from the tag before the caret's
        // down to 0 without wrapping.
        for (std::size_t k = *at; k-- > 0;) {
            const Tag &t = tags[k];
            if (!needsPartner(t, dialect) || !sameName(t.name, tag.name, dialect))
                continue;
            if (t.kind == Tag::Kind::Close)
                ++depth;
            else if (depth-- == 0)
                return TagMatch{tag, t};
        }
    }
    return result;
}

std::optional<Range> elementContentAt(std::string_view text, std::size_t caret, Dialect dialect)
{
    const auto match = matchTagAt(text, caret, dialect);
    if (!match || !match->partner)
        return std::nullopt;
    // A tag with a partner is never self-closing, so one that is not an opening tag is the closing
    // one. "<b>hi</b>" gives the range 3 to 5, whichever of its tags the caret is on.
    const Tag &open = match->tag.kind == Tag::Kind::Open ? match->tag : *match->partner;
    const Tag &close = match->tag.kind == Tag::Kind::Open ? *match->partner : match->tag;
    return Range{open.end, close.start};
}

}  // namespace qf::markup
