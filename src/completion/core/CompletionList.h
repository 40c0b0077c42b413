#pragma once
// What one completion provider holds between a request and its popup, and how its list is built.

#include <string>
#include <string_view>
#include <vector>

namespace qf::completion {

struct CompletionList {
    std::string currentString;          // the word before the caret when the list was requested (UTF-8)
    std::vector<std::string> itemList;  // entries on offer, in the order added, duplicates kept
};

// True when `entry` begins with `word`: ASCII letters compare without case, every other byte exactly.
// An empty word begins every entry.
bool beginsWith(std::string_view entry, std::string_view word);

// Replaces `list.itemList` with every vocabulary entry that begins with `list.currentString`, in
// vocabulary order.
void buildList(CompletionList &list);

}  // namespace qf::completion
