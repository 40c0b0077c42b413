#pragma once
// A multilingual legacy site with its ground truth, to measure and test how well a whole-site conversion
// to UTF-8 keeps every page's text: French, German, Spanish, Polish, Czech, Russian, Greek, Japanese and
// Chinese pages in the charsets such pages were written in (windows-125x, ISO-8859-x, KOI8-R, Shift_JIS,
// EUC-JP, GBK, Big5), a few in UTF-16 with a byte-order mark and in UTF-8; .html .htm .xhtml .php .shtml
// and .css files; declared correctly, undeclared or wrongly declared; some with CR LF line breaks, some
// Western pages holding one byte pair that happens to be valid UTF-8 («CAFÉ» in windows-1252).
//
// The pages are written in UTF-8 and encoded with iconv(3), so the text a page must show after its
// conversion is known exactly. Deterministic: the same arguments give the same pages.

#include <cstdint>
#include <string>
#include <vector>

namespace qf::bench {

struct SitePage {
    std::string path;         // LANG/NAME.EXT
    std::string language;     // fr, de, es, pl, cs, ru, el, ja, zh
    std::string trueCharset;  // what the page really is, by the name browsers give it: "windows-1250", ...
    std::string declared;     // the label the page declares, as written; empty when none
    // "correct" (as a browser reads the label), "none", "wrong", or "ignored": written where browsers do
    // not read it (a style sheet's @charset in single quotes)
    std::string declaration;
    // A legacy page that is undeclared or wrongly declared: a careful converter cannot be sure from the
    // bytes alone and may leave it alone.
    bool mayLeaveAlone = false;
    bool crlf = false;
    bool accidentalPair = false;  // holds a legacy byte pair that is valid UTF-8
    std::string bytes;            // the page as written in its charset
    // Its text in UTF-8 as it must read after conversion: no byte-order mark, and the declaration still
    // names the page's original label (compare declarations by position, not by the charset they name).
    std::string truth;
};

// `pages` pages; throws std::runtime_error when the system's iconv lacks one of the charsets. Each page's
// language is drawn from the ten alike (seven of them non-Western), or, with `nonWesternPercent` from 0 to
// 100, a non-Western one for that share of the pages.
std::vector<SitePage> multilingualSite(int pages, std::uint32_t seed = 20261218, int nonWesternPercent = -1);

}  // namespace qf::bench
