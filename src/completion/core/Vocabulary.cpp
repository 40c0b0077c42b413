#include "completion/core/Vocabulary.h"

#include <array>

namespace qf::completion {
namespace {

// Alphabetical, except that a word follows the entries that extend it with a hyphen, a colon or a space,
// so the longer, more specific entry is met first. The doubles are deliberate: users see them twice.
constexpr std::array<std::string_view, kVocabularySize> kWords = {
    "@media",
    "align",
    "align",
    "alt",
    "and",
    "attachment",
    "auto",
    "background-attachment",
    "background-image",
    "background",
    "block",
    "body",
    "border",
    "bottom",
    "br",
    "button",
    "center",
    "class",
    "color",
    "color",
    "disc",
    "display: block",
    "display:inline-block",
    "display",
    "div",
    "family",
    "fixed",
    "float",
    "font-family",
    "font-size",
    "font-style",
    "font",
    "footer",
    "footer",
    "form",
    "h1",
    "h1",
    "height",
    "height",
    "hover",
    "hr",
    "href",
    "id",
    "image",
    "img",
    "index",
    "inline-block",
    "input",
    "italic",
    "javascript",
    "justify",
    "language",
    "left",
    "li",
    "link",
    "list-style-type",
    "list",
    "liste",
    "margin-left",
    "margin-right",
    "margin-top",
    "margin",
    "margin",
    "max-width",
    "max",
    "name",
    "nav a",
    "nav ul",
    "nav",
    "nav",
    "none",
    "ol",
    "onclick",
    "option",
    "position:fixed",
    "position",
    "print",
    "rel",
    "right",
    "screen",
    "script",
    "select",
    "size",
    "source",
    "src",
    "strong",
    "style",
    "style",
    "stylesheet",
    "table",
    "target",
    "td",
    "text-align",
    "text",
    "top",
    "tr",
    "type",
    "type",
    "ul",
    "ul",
    "value",
    "video",
    "width",
    "width",
    "window",
    "z-index",
};

// A short initialiser list would leave empty entries at the end without a word from the compiler.
constexpr bool allFilled()
{
    for (std::string_view word : kWords) {
        if (word.empty())
            return false;
    }
    return true;
}
static_assert(allFilled(), "every vocabulary entry must be given");

}  // namespace

std::span<const std::string_view, kVocabularySize> vocabulary()
{
    return kWords;
}

}  // namespace qf::completion
