#pragma once
// Keyword lists of today's web languages, for the lexers whose stock lists date from HTML 4, CSS 2 and
// the JavaScript of 1999 (space-separated, lower case where the language ignores case).

namespace qf::editor::keywords {

// HTML elements and attributes, HTML 4 ones included (old pages still use them).
extern const char *const kHtml;
// CSS properties beyond CSS 2: flexible boxes, grids, transforms, transitions, animations...
extern const char *const kCssModernProperties;
// JavaScript's reserved words, the strict-mode and future ones included.
extern const char *const kJavaScriptReserved;
// Words with a fixed meaning that are not reserved: contextual keywords and the standard built-ins.
extern const char *const kJavaScriptBuiltIns;

}  // namespace qf::editor::keywords
