#pragma once
// Reads the tags of HTML, XHTML and XML markup from a window of bytes around the caret, so that closing
// tags, tag matching and context completion never scan a whole document on a keystroke. The caller
// hands a bounded slice of the document; positions are offsets into that slice. Comments, CDATA,
// declarations, processing instructions, quoted attribute values and (in HTML) the raw text of script
// and style blocks are skipped, so a "<div>" written inside them is never taken for a tag.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qf::markup {

enum class Dialect { Html, Xml };

struct Tag {
    enum class Kind { Open, Close, SelfClosing };
    Kind kind = Kind::Open;
    std::size_t start = 0;  // the '<'
    std::size_t end = 0;    // one past the '>', or the end of the slice for a tag left open
    bool complete = false;  // has its '>'
    std::string_view name;  // as written; points into the scanned text
};

// What the byte at a position belongs to.
enum class Place {
    Text,            // between tags
    TagName,         // in "<name" or "</name"
    InsideTag,       // between attributes of a tag
    AttributeValue,  // inside a quoted or unquoted attribute value
    Comment,         // <!-- -->, <![CDATA[ ]]>, <! >, <? ?>
    Script,          // the raw text of an HTML <script> block
    Style,           // the raw text of an HTML <style> block
};

struct PlaceInfo {
    Place place = Place::Text;
    // For TagName, InsideTag and AttributeValue: the tag the position is in (maybe still incomplete).
    std::optional<Tag> tag;
    // For AttributeValue: the attribute's name and where its value's text starts.
    std::string attribute;
    std::size_t valueStart = 0;
};

// Every tag of the slice, in order.
std::vector<Tag> scanTags(std::string_view text, Dialect dialect);

// What the position `pos` (0 <= pos <= size) belongs to: the place of the byte just before it, as seen
// by someone typing there.
PlaceInfo placeAt(std::string_view text, std::size_t pos, Dialect dialect);

// HTML elements that never take a closing tag (br, img, meta, input...). Case-insensitive.
bool isVoidElement(std::string_view name);

// Whether two tag names name the same element: case-insensitive in HTML, exact in XML.
bool sameName(std::string_view a, std::string_view b, Dialect dialect);

// The closing tag to insert after the caret when the '>' just before `caret` ends an opening tag:
// "</div>" after "<div class=x>"; nothing after a void element, a "/>" tag, a closing tag, or a '>'
// typed inside a comment, a script, a style or an attribute value.
std::optional<std::string> closingTagFor(std::string_view text, std::size_t caret, Dialect dialect);

// The name of the innermost element still open at `pos`, for completing a typed "</". Nothing when no
// element is open in the slice or `pos` lies inside a comment, script, style or tag.
std::optional<std::string> innermostOpenElement(std::string_view text, std::size_t pos, Dialect dialect);

// The tag the caret is on (inside it, or just after its '>') and its partner, found by counting the
// nesting of tags of the same name. No partner: the tag is unclosed, or a closing tag with no opening.
struct TagMatch {
    Tag tag;
    std::optional<Tag> partner;
};
std::optional<TagMatch> matchTagAt(std::string_view text, std::size_t caret, Dialect dialect);

// The content of the element whose opening or closing tag is at the caret: from after its opening tag
// to before its closing tag. Nothing when the caret is on no tag or the element is not closed.
struct Range {
    std::size_t start = 0;
    std::size_t end = 0;
};
std::optional<Range> elementContentAt(std::string_view text, std::size_t caret, Dialect dialect);

}  // namespace qf::markup
