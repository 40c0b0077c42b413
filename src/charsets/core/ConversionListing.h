#pragma once
// Finding the pages a conversion handles: the entries of each directory whose names match, in name
// order, and (when recursive) those of the real directories below it. Temporary files an interrupted
// run left are removed on the way.

#include "charsets/core/Conversion.h"

#include <string>
#include <string_view>
#include <vector>

namespace qf::charsets {

class FileSystem;

struct Candidate {
    std::string path;
    std::size_t root = 0;  // which directory argument it was found under
};

// "*.html" ignoring ASCII case, as the editor's other extension rules do.
bool isHtmlName(std::string_view name);
// A name pattern with * (any run of bytes) and ? (one byte), ASCII case ignored.
bool matchesPattern(std::string_view name, std::string_view pattern);

// Adds the candidates of `dir` to `out`: names matching one of `include`, "*.html" when it is empty. A
// directory that cannot be listed goes to the summary's directory errors. Temporary files of an
// interrupted run are removed, or, when `removeLeftovers` is false, listed in the summary.
void listCandidates(FileSystem &fs, const std::string &dir, std::size_t root, bool recursive, bool removeLeftovers,
                    const std::vector<std::string> &include, ConversionSummary &summary, std::vector<Candidate> &out);

// Removes the temporary files an interrupted run left in `dir` and the real directories below it;
// returns how many.
std::size_t removeLeftoversBelow(FileSystem &fs, const std::string &dir);

}  // namespace qf::charsets
