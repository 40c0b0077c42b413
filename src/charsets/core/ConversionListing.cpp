#include "charsets/core/ConversionListing.h"

#include "charsets/core/FileError.h"
#include "charsets/core/FileSystem.h"
#include "charsets/core/Paths.h"

#include <algorithm>

namespace qf::charsets {

bool IsHtmlName(std::string_view name)
{
    constexpr std::string_view ext = ".html";
    if (name.size() < ext.size())
        return false;
    const std::string_view tail = name.substr(name.size() - ext.size());
    for (std::size_t i = 0; i < ext.size(); ++i) {
        const char c = tail[i];
        const char lower = (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
        if (lower != ext[i])
            return false;
    }
    return true;
}

void ListCandidates(FileSystem &fs, const std::string &dir, std::size_t root, bool recursive, bool removeLeftovers,
                    ConversionSummary &summary, std::vector<Candidate> &out)
{
    std::vector<DirectoryEntry> entries;
    if (int err = fs.listDirectory(dir, entries)) {
        summary.directoryErrors.push_back(
            {dir, "Unable to open directory \"" + dir + "\": " + SystemErrorText(err)});
        return;
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry &a, const DirectoryEntry &b) { return a.name < b.name; });
    std::vector<std::string> subdirs;
    for (const DirectoryEntry &e : entries) {
        if (IsTemporaryName(e.name)) {
            if (removeLeftovers && fs.removeLeftover(JoinPath(dir, e.name)) == 0)
                ++summary.leftoversRemoved;
            continue;
        }
        if (recursive && e.isDirectory)
            subdirs.push_back(JoinPath(dir, e.name));
        else if (IsHtmlName(e.name))
            out.push_back({JoinPath(dir, e.name), root});
    }
    for (const std::string &sub : subdirs)
        ListCandidates(fs, sub, root, recursive, removeLeftovers, summary, out);
}

}  // namespace qf::charsets
