#pragma once
// Finding the pages a conversion handles: the entries of each directory whose names match, in name
// order, and (when recursive) those of the real directories below it. Temporary files an interrupted
// run left are removed on the way.

#include "charsets/core/Conversion.h"

#include <string>
#include <string_view>
#include <vector>

namespace qf::charsets {

struct Candidate {
    std::string path;
    std::size_t root = 0;        // which directory argument it was found under
    std::size_t relativeAt = 0;  // where in `path` its path below that directory starts

    std::string_view relative() const { return std::string_view(path).substr(relativeAt); }
};

// "*.html" ignoring ASCII case, as the editor's other extension rules do.
bool isHtmlName(std::string_view name);
// A name pattern with * (any run of bytes) and ? (one byte), ASCII case ignored.
bool matchesPattern(std::string_view name, std::string_view pattern);
// Whether the entry at `relative` (its path below a directory argument, "sub/a.html") matches a pattern
// of --include, --exclude or --charset-for. A pattern without '/' is matched against the entry's name
// alone, in any folder; one with '/' against the whole relative path, where * and ? stay within one
// folder's name and a "**" part stands for any number of folders, none included ("**/a.html",
// "old/**/*.htm"). A leading "./" or '/' and trailing '/' are ignored ("/old/" is "old"). ASCII case
// ignored.
bool matchesEntry(std::string_view relative, std::string_view pattern);

// Adds the candidates of `dir` to `out`: the files matching one of `request.include` ("*.html" when it
// is empty) and none of `request.exclude`; with `request.recursive`, those of the directories below it
// that no exclude pattern matches (an excluded directory is not entered). What the exclude patterns
// skipped is counted in the summary. A directory that cannot be listed goes to the summary's directory
// errors. Temporary files of an interrupted run are removed, or, when `removeLeftovers` is false, listed
// in the summary. `relative` is `dir`'s path below the directory argument, empty for the argument.
void listCandidates(FileSystem &fs, const std::string &dir, std::size_t root, const ConversionRequest &request,
                    bool removeLeftovers, ConversionSummary &summary, std::vector<Candidate> &out,
                    const std::string &relative = {});

// Removes the temporary files an interrupted run left in `dir` and the real directories below it;
// returns how many.
std::size_t removeLeftoversBelow(FileSystem &fs, const std::string &dir);

}  // namespace qf::charsets
