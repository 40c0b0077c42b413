#pragma once
// The word a completion request works on: the run of bytes just before the caret on its line.

#include <cstddef>
#include <string_view>

namespace qf::completion {

// Characters besides controls and the space that end a word. Brackets and the dot separate calls and
// selectors; the markup characters let a tag name, a closing tag or an attribute value complete on its own.
inline constexpr std::string_view kEndOfTokenChars = "()[].<>/=\"'{};";

// True for a byte that cannot belong to a word: a control character, the space, or an end-of-token character.
bool endsWord(unsigned char byte);

// The word before the caret. `line` is the caret's line (bytes, UTF-8; it may stop at the caret) and
// `caret` the caret's byte offset in it. A caret past the end of the line (in virtual space) has no word.
// The result is a view into `line`, ending at the caret; it never splits a multi-byte character,
// since only ASCII bytes end a word.
std::string_view currentWord(std::string_view line, std::size_t caret);

}  // namespace qf::completion
