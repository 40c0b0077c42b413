#pragma once
// Reading a legacy-encoded file for editing: the whole file decoded, its declaration left as it is.

#include "charsets/core/LegacyCharset.h"

#include <string>

namespace qf::charsets {

class FileSystem;

// Reads the whole file at `path` and returns it decoded to UTF-8 (not rewritten). Throws FileError with
// "Unable to open file "<path>": <system error text>" when the file cannot be opened or read (missing,
// no permission, a directory, not a regular file).
std::string ReadLegacyFile(LegacyCharset charset, const std::string &path);
std::string ReadLegacyFile(LegacyCharset charset, const std::string &path, FileSystem &fs);

}  // namespace qf::charsets
