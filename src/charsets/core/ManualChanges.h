#pragma once
// What a conversion finds that still names a legacy charset but is not its to rewrite: a PHP script's
// Content-Type header, the server's own configuration in .htaccess files, and the server-side includes
// of a converted page (the included file may need converting too). Each is reported with its place and
// what to change; none is ever written.

#include "charsets/core/FileSystem.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qf::charsets {

struct ManualChange {
    std::string path;
    std::size_t line = 0;  // from 1
    std::string found;     // the text there, cut short when long
    std::string change;    // what to do: "make it charset=utf-8"
};

// header("Content-Type: ...; charset=X") calls of a file holding PHP (<?php or <?) whose X is a literal
// label other than UTF-8's.
void findPhpCharsetHeaders(std::string_view text, const std::string &path, std::vector<ManualChange> &out);

// The lines of an .htaccess file that make the server send a charset other than UTF-8: AddDefaultCharset
// (On means ISO-8859-1), AddCharset and php_value default_charset. Comments are skipped.
void findServerCharsets(std::string_view text, const std::string &path, std::vector<ManualChange> &out);

// A server-side include directive of a page: <!--#include virtual="..." --> or file="...".
struct IncludeDirective {
    std::size_t line = 0;
    std::string directive;  // as written, cut short when long
    std::string target;     // the value of virtual= or file=
    bool isVirtual = false;
};
std::vector<IncludeDirective> findIncludeDirectives(std::string_view text);

// The file an include directive of `page` names, as a path like the run's own: file= and a relative
// virtual= from the page's directory, an absolute virtual= from `documentRoot`; a query is dropped.
std::string includedPath(const IncludeDirective &d, const std::string &page, const std::string &documentRoot);

// Reads a small regular file (at most `limit` bytes are looked at); false when it cannot be read, or when
// `path` is a symbolic link, or becomes one while it is opened: a link may lead out of the directories
// the run was given, into files that are not the run's to read.
bool readSmallFile(FileSystem &fs, const std::string &path, std::string &out, std::size_t limit = 1 << 20);

}  // namespace qf::charsets
