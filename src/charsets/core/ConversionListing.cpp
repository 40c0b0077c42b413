#include "charsets/core/ConversionListing.h"

#include "charsets/core/FileError.h"
#include "charsets/core/FileSystem.h"
#include "charsets/core/Paths.h"

#include <algorithm>

namespace qf::charsets {

bool isHtmlName(std::string_view name)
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

bool matchesPattern(std::string_view name, std::string_view pattern)
{
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; };
    // Greedy match with one backtrack point: the last star seen.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && lower(pattern[p]) == lower(name[n])))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

void listCandidates(FileSystem &fs, const std::string &dir, std::size_t root, bool recursive, bool removeLeftovers,
                    const std::vector<std::string> &include, ConversionSummary &summary, std::vector<Candidate> &out)
{
    std::vector<DirectoryEntry> entries;
    if (int err = fs.listDirectory(dir, entries)) {
        summary.directoryErrors.push_back({dir, "Unable to open directory \"" + dir + "\": " + systemErrorText(err)});
        return;
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry &a, const DirectoryEntry &b) { return a.name < b.name; });
    std::vector<std::string> subdirs;
    for (const DirectoryEntry &e : entries) {
        if (isTemporaryName(e.name)) {
            if (!removeLeftovers)
                summary.leftoversFound.push_back(joinPath(dir, e.name));
            else if (fs.removeLeftover(joinPath(dir, e.name)) == 0)
                ++summary.leftoversRemoved;
            continue;
        }
        if (recursive && e.isDirectory)
            subdirs.push_back(joinPath(dir, e.name));
        else if (include.empty() ? isHtmlName(e.name)
                                 : std::any_of(include.begin(), include.end(),
                                               [&e](const std::string &p) { return matchesPattern(e.name, p); }))
            out.push_back({joinPath(dir, e.name), root});
    }
    for (const std::string &sub : subdirs)
        listCandidates(fs, sub, root, recursive, removeLeftovers, include, summary, out);
}

std::size_t removeLeftoversBelow(FileSystem &fs, const std::string &dir)
{
    std::vector<DirectoryEntry> entries;
    if (fs.listDirectory(dir, entries) != 0)
        return 0;
    std::size_t removed = 0;
    for (const DirectoryEntry &e : entries) {
        if (isTemporaryName(e.name))
            removed += fs.removeLeftover(joinPath(dir, e.name)) == 0;
        else if (e.isDirectory)
            removed += removeLeftoversBelow(fs, joinPath(dir, e.name));
    }
    return removed;
}

}  // namespace qf::charsets
