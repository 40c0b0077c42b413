/*
 * Finds the word by walking back from the caret until endsWord accepts the preceding byte or the
 * line starts.
 */
#include "completion/core/CurrentWord.h"

namespace qf::completion {

bool endsWord(unsigned char byte)
{
    return byte < 33 || kEndOfTokenChars.find(static_cast<char>(byte)) != std::string_view::npos;
}

std::string_view currentWord(std::string_view line, std::size_t caret)
{
    if (caret > line.size())
        return {};
    // For "<div cl" with the caret at 7, start stops at 5, giving "cl".
    std::size_t start = caret;
    while (start > 0 && !endsWord(static_cast<unsigned char>(line[start - 1])))
        --start;
    return line.substr(start, caret - start);
}

}  // namespace qf::completion
