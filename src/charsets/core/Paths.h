#pragma once
// Path pieces as the conversion joins and splits them, and names made safe to print on one line.

#include <string>
#include <string_view>

namespace qf::charsets {

std::string joinPath(const std::string &dir, const std::string &name);
// "." for a bare name, "/" for a name in the root.
std::string dirName(const std::string &path);
std::string baseName(const std::string &path);
// Whether `path` lies inside the directory `root` (both absolute, without symbolic links).
bool isInside(std::string_view path, std::string_view root);

// A file name printed on one line of a summary: a backslash becomes \\, control characters (line
// breaks, escape sequences) become \n, \r, \t or \xNN, so a name cannot break a line or forge another.
std::string escapedName(std::string_view name);
// Undoes EscapedName.
std::string unescapedName(std::string_view shown);

}  // namespace qf::charsets
