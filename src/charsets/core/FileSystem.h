#pragma once
// The conversion works through the files module's file-system seam, the one the editor's save uses too.

#include "files/FileSystem.h"

namespace qf::charsets {

using files::DirectoryEntry;
using files::FileSystem;
using files::isTemporaryName;

}  // namespace qf::charsets
