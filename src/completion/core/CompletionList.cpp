/*
 * Filters the fixed vocabulary by the word stored in the list: buildList drops the previous items,
 * then copies in the entries that beginsWith accepts, so repeated requests do not pile up results.
 */
#include "completion/core/CompletionList.h"

#include "completion/core/Vocabulary.h"

namespace qf::completion {
namespace {

// Only a-z fold: locale-aware folding would make bytes of UTF-8 sequences match letters.
constexpr unsigned char foldAscii(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
}

}  // namespace

bool beginsWith(std::string_view entry, std::string_view word)
{
    // Keeps entry[i] within bounds in the loop below; "alts" cannot begin "alt".
    if (entry.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (foldAscii(static_cast<unsigned char>(entry[i])) != foldAscii(static_cast<unsigned char>(word[i])))
            return false;
    }
    return true;
}

void buildList(CompletionList &list)
{
    list.itemList.clear();
    for (std::string_view entry : vocabulary()) {
        if (beginsWith(entry, list.currentString))
            list.itemList.emplace_back(entry);
    }
}

}  // namespace qf::completion
