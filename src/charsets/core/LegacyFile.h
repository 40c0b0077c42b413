#pragma once
// Reading a legacy-encoded file for editing: the whole file decoded, its declaration left as it is.

#include "charsets/core/LegacyCharset.h"

#include <string>

namespace qf::charsets {

// Reads the whole file at `path` (native bytes) and returns it decoded to UTF-8 (not rewritten). Throws
// FileError with "Unable to open file "<path>": <reason>" when the file cannot be opened or read (missing,
// no permission, a directory, not a regular file).
std::string readLegacyFile(LegacyCharset charset, const std::string &path);

}  // namespace qf::charsets
