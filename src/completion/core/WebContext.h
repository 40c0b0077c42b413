#pragma once
// What fits at the caret in a web page or style sheet: an element name after '<', an attribute of the
// element being typed, a CSS property at the start of a declaration or a value of the property being
// typed. Works on a bounded slice of the document that ends at or after the caret.

#include "markup/TagScanner.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace qf::completion {

enum class WebSlot { None, ElementName, AttributeName, CssProperty, CssValue };

struct WebContext {
    WebSlot slot = WebSlot::None;
    std::string element;        // AttributeName: the element the tag opens
    std::string property;       // CssValue: the property being given a value
    std::size_t wordStart = 0;  // where the word being completed starts (== caret when nothing is typed)
};

// In HTML or XML markup; inside <style> blocks and style="" attributes the CSS rules apply.
WebContext markupContext(std::string_view text, std::size_t caret, markup::Dialect dialect);

// In a style sheet. `declarationsOnly`: the text is a list of declarations (a style attribute's value),
// not rules with selectors.
WebContext cssContext(std::string_view text, std::size_t caret, bool declarationsOnly = false);

}  // namespace qf::completion
