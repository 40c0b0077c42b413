#pragma once
// Making a page say what it has become: once its bytes are UTF-8, every declaration of a legacy charset
// in it is made to name UTF-8, and an HTML page that declared nothing is given <meta charset="utf-8">.
// Markup is read the way a browser tokenises it: comments, the text of script and style elements and the
// values of other attributes are never touched.

#include "charsets/core/PageCharset.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qf::charsets {

// Rewrites every declaration naming one of the legacy charsets (by any of its labels) or US-ASCII
// (with PageScope::AnyEncoding: any encoding browsers know but UTF-8, such as koi8-r, shift_jis or
// utf-16) to name UTF-8 ("utf-8"): anywhere in the text, the charset and content attributes of meta
// elements, the charset attribute of script and link elements and a form's accept-charset list (whole,
// when it names any such encoding); at the start, the XML declaration's encoding and a style sheet's
// @charset (double or single quotes). Only the label itself is replaced; quotes, spacing and every
// other byte stay. Idempotent.
std::string rewriteDeclarationsToUtf8(std::string_view text, PageScope scope = PageScope::Western);
// The same into `out`, whose capacity is reused from page to page.
void rewriteDeclarationsToUtf8(std::string_view text, std::string &out, PageScope scope = PageScope::Western);

// Whether the page declares its charset anywhere: a meta element with a charset attribute, or with
// http-equiv="Content-Type" and a content attribute holding charset=, or an XML declaration's encoding.
bool declaresPageCharset(std::string_view text);

// Where <meta charset="utf-8"> goes into an HTML page that declares no charset: right after its <head>
// start tag or, without one, right after its doctype. When the tag is followed by a line break, the
// element goes on a line of its own, with that break and the next line's indentation. An XHTML page (an
// XML declaration, an xmlns of XHTML on <html>, or a name ending in ".xhtml") gets the self-closing
// form. Nothing for a page that declares a charset, a style sheet (named "*.css" or starting with
// @charset), a file that is not HTML (no doctype, no <html> or <head> tag), or a fragment with neither
// a <head> tag nor a doctype.
struct MetaInsertion {
    std::size_t at = 0;
    std::string text;
};
std::optional<MetaInsertion> utf8MetaInsertion(std::string_view text, std::string_view fileName = {});

// The declaration inserted, as the notes name it.
inline constexpr std::string_view kUtf8MetaText = "<meta charset=\"utf-8\">";

}  // namespace qf::charsets
