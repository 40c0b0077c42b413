/*
 * Walks a directory tree to pick out the pages to convert, and decides which names and paths a
 * wildcard pattern covers. The walk lists one directory, appends its matches to the caller's
 * vector and then calls itself for the subdirectories it kept, so a single summary gathers the
 * results and errors of the whole tree. A pattern without an inner slash is held against the last
 * name alone; one with a slash is split and compared part by part. A second, simpler walk only
 * deletes leftover temporary files.
 */
#include "charsets/core/ConversionListing.h"

#include "charsets/core/FileError.h"
#include "charsets/core/FileSystem.h"
#include "charsets/core/Paths.h"

#include <algorithm>
#include <utility>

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
        // The test against '*' keeps a star in the name from matching the pattern's star as an
        // ordinary character, which would lose its wildcard meaning.
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && lower(pattern[p]) == lower(name[n])))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // Lets the last star swallow one more character and tries again behind it. For "aab"
            // and "*ab", 'b' fails against the second 'a', so n goes back to 1 and "ab" then
            // matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "a*" covers "a".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

namespace {

// The pattern's parts between slashes, without a leading "./" or '/' and without empty parts.
std::vector<std::string_view> patternParts(std::string_view pattern)
{
    std::vector<std::string_view> parts;
    while (!pattern.empty()) {
        const std::size_t slash = pattern.find('/');
        const std::string_view part = pattern.substr(0, slash);
        // A "." is dropped only while no part has been kept: "./a" becomes "a", but "a/./b" keeps
        // its dot.
        if (!part.empty() && !(parts.empty() && part == "."))
            parts.push_back(part);
        if (slash == std::string_view::npos)
            break;
        pattern.remove_prefix(slash + 1);
    }
    return parts;
}

std::vector<std::string_view> pathParts(std::string_view path)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t slash = path.find('/');
        if (slash != 0)
            parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos)
            return parts;
        path.remove_prefix(slash + 1);
    }
}

// Part by part, "**" matching any run of parts: match[i][j] tells whether pattern parts from i on
// match path parts from j on.
bool matchesParts(const std::vector<std::string_view> &pattern, const std::vector<std::string_view> &path)
{
    const std::size_t np = pattern.size(), nq = path.size();
    // The extra row and column stand for a pattern or path that is used up.
    std::vector<char> match((np + 1) * (nq + 1), 0);
    const auto at = [&](std::size_t i, std::size_t j) -> char & { return match[i * (nq + 1) + j]; };
    at(np, nq) = 1;
    // Filled from the end, because each cell reads cells further on in the pattern or the path.
    for (std::size_t i = np; i-- > 0;) {
        for (std::size_t j = nq + 1; j-- > 0;) {
            if (pattern[i] == "**")
                at(i, j) = at(i + 1, j) || (j < nq && at(i, j + 1));
            else
                at(i, j) = j < nq && matchesPattern(path[j], pattern[i]) && at(i + 1, j + 1);
        }
    }
    return at(0, 0);
}

}  // namespace

bool matchesEntry(std::string_view relative, std::string_view pattern)
{
    while (pattern.ends_with('/'))
        pattern.remove_suffix(1);
    // Only a pattern without a slash applies at every depth; "/index.html" goes on to the
    // part-by-part match and so covers the top directory's page alone.
    if (pattern.find('/') == std::string_view::npos) {
        const std::size_t slash = relative.rfind('/');
        return !pattern.empty() &&
               matchesPattern(slash == std::string_view::npos ? relative : relative.substr(slash + 1), pattern);
    }
    const std::vector<std::string_view> parts = patternParts(pattern);
    return !parts.empty() && matchesParts(parts, pathParts(relative));
}

void listCandidates(FileSystem &fs, const std::string &dir, std::size_t root, const ConversionRequest &request,
                    bool removeLeftovers, ConversionSummary &summary, std::vector<Candidate> &out,
                    const std::string &relative)
{
    std::vector<DirectoryEntry> entries;
    if (int err = fs.listDirectory(dir, entries)) {
        summary.directoryErrors.push_back({dir, "Unable to open directory \"" + dir + "\": " + systemErrorText(err)});
        return;
    }
    // Sorted so that the order of the run does not depend on the file system.
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry &a, const DirectoryEntry &b) { return a.name < b.name; });
    const auto matchesAny = [](std::string_view rel, const std::vector<std::string> &patterns) {
        return std::any_of(patterns.begin(), patterns.end(),
                           [rel](const std::string &p) { return matchesEntry(rel, p); });
    };
    std::vector<std::pair<std::string, std::string>> subdirs;
    for (const DirectoryEntry &e : entries) {
        // Tested before the patterns, so that a leftover is never taken for a page, whatever
        // `include` says.
        if (isTemporaryName(e.name)) {
            if (!removeLeftovers)
                summary.leftoversFound.push_back(joinPath(dir, e.name));
            else if (fs.removeLeftover(joinPath(dir, e.name)) == 0)
                ++summary.leftoversRemoved;
            continue;
        }
        if (e.name == ".htaccess" && !e.isDirectory)
            summary.serverConfigs.push_back(joinPath(dir, e.name));  // looked at, never written
        const std::string rel = relative.empty() ? e.name : relative + '/' + e.name;
        if (request.recursive && e.isDirectory) {
            if (matchesAny(rel, request.exclude))
                summary.excludedFolders.push_back(joinPath(dir, e.name));
            else
                subdirs.emplace_back(joinPath(dir, e.name), rel);
            continue;
        }
        if (request.include.empty() ? !isHtmlName(e.name) : !matchesAny(rel, request.include))
            continue;
        std::string path = joinPath(dir, e.name);
        // Tested after `include`, so an exclusion wins and only files that would have been pages
        // are reported.
        if (matchesAny(rel, request.exclude)) {
            summary.excludedFiles.push_back(std::move(path));
            continue;
        }
        // Where the relative path starts within the full one, taken before the move empties
        // `path`: "site/docs/a.html" with "docs/a.html" gives 16 - 11 = 5.
        const std::size_t at = path.size() - rel.size();
        out.push_back({std::move(path), root, at});
    }
    for (const auto &[sub, rel] : subdirs)
        listCandidates(fs, sub, root, request, removeLeftovers, summary, out, rel);
}

// A directory that cannot be listed counts as zero and a failed removal is not counted; neither
// ends the walk.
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
