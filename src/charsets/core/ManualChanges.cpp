/*
 * Scans PHP scripts, server configuration and pages for places that name a charset or pull in
 * another file, and hands them back as text for a person to act on. The two charset scans append
 * to the caller's list and share the lower-casing and the UTF-8 label test. Includes take two
 * steps: a directive found in a page becomes a path by string work alone, without touching the
 * disk, and a separate reader loads a file under a size limit.
 */
#include "charsets/core/ManualChanges.h"

#include "charsets/core/AnyCharset.h"
#include "charsets/core/AsciiText.h"
#include "charsets/core/FileSystem.h"
#include "charsets/core/Paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace qf::charsets {
namespace {

using ascii::isSpace;
using ascii::lower;
using ascii::startsWithNoCase;

constexpr std::size_t kShownLength = 120;

std::size_t lineAt(std::string_view text, std::size_t pos)
{
    // Counts from the start of the text on each call, so it is called only for a place being
    // reported.
    return std::size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(pos), '\n')) + 1;
}

std::string shown(std::string_view text)
{
    if (text.size() <= kShownLength)
        return std::string(text);
    return std::string(text.substr(0, kShownLength)) + "...";
}

bool isLabelByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == ':';
}

bool isUtf8Label(std::string_view label)
{
    // A label that names no known encoding gives false here, so the callers report it like a
    // legacy one.
    const std::optional<WebEncoding> e = webEncodingForLabel(label);
    return e && *e == WebEncoding::Utf8;
}

// Changes byte for byte, so an offset found in the copy is valid in the original too.
std::string lowered(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = lower(c);
    return out;
}

// The words of one configuration line, quotes removed.
std::vector<std::string_view> words(std::string_view line)
{
    // The words are views into `line` and must not outlive its text.
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && isSpace(line[pos]))
            ++pos;
        if (pos >= line.size())
            break;
        if (line[pos] == '"' || line[pos] == '\'') {
            const std::size_t close = line.find(line[pos], pos + 1);
            // An unclosed quote takes the rest of the line as one word; an empty pair of quotes
            // gives an empty word.
            const std::size_t end = close == std::string_view::npos ? line.size() : close;
            out.push_back(line.substr(pos + 1, end - pos - 1));
            pos = end + 1;
            continue;
        }
        const std::size_t start = pos;
        while (pos < line.size() && !isSpace(line[pos]))
            ++pos;
        out.push_back(line.substr(start, pos - start));
    }
    return out;
}

}  // namespace

void findPhpCharsetHeaders(std::string_view text, const std::string &path, std::vector<ManualChange> &out)
{
    if (text.find("<?") == std::string_view::npos)
        return;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A name that merely ends in "header", such as sendheader, and the variable $header are no
        // call.
        if (!startsWithNoCase(text, at, "header") || (at > 0 && (isLabelByte(text[at - 1]) || text[at - 1] == '$')))
            continue;
        std::size_t pos = at + 6;
        while (pos < text.size() && isSpace(text[pos]))
            ++pos;
        if (pos >= text.size() || text[pos] != '(')
            continue;
        // The call's text, up to its closing parenthesis outside quotes, or the end of its line.
        std::size_t end = pos + 1;
        // A parenthesis inside quotes does not end the call, and a backslash in quotes skips the
        // byte after it, so \" does not close the string.
        for (char quote = 0; end < text.size() && text[end] != '\n'; ++end) {
            if (quote) {
                if (text[end] == '\\')
                    ++end;
                else if (text[end] == quote)
                    quote = 0;
            } else if (text[end] == '"' || text[end] == '\'') {
                quote = text[end];
            } else if (text[end] == ')') {
                ++end;
                break;
            }
        }
        // A backslash as the last byte of the text moves `end` one past the size.
        end = std::min(end, text.size());
        const std::string_view call = text.substr(at, end - at);
        const std::string folded = lowered(call);
        const std::size_t type = folded.find("content-type");
        // Searched only from the Content-Type on; without one the search starts at the end and
        // finds nothing.
        const std::size_t charset = folded.find("charset=", type == std::string::npos ? folded.size() : type);
        if (type == std::string::npos || charset == std::string::npos)
            continue;
        std::size_t labelEnd = charset + 8;
        while (labelEnd < call.size() && isLabelByte(call[labelEnd]))
            ++labelEnd;
        // Cut from the original, not the folded copy, so the report keeps the label's own case:
        // charset=ISO-8859-1") gives ISO-8859-1, ended by the quote.
        const std::string_view label = call.substr(charset + 8, labelEnd - charset - 8);
        // A variable or an expression is not a label to judge.
        const bool literal = labelEnd >= call.size() || call[labelEnd] == '"' || call[labelEnd] == '\'' ||
                             call[labelEnd] == ';' || isSpace(call[labelEnd]);
        if (!label.empty() && literal && !isUtf8Label(label))
            out.push_back(
                {path, lineAt(text, at), shown(call), "send charset=utf-8 instead of charset=" + std::string(label)});
        // The loop's ++at then goes on at `end`, just behind this call.
        at = end > at ? end - 1 : at;
    }
}

void findServerCharsets(std::string_view text, const std::string &path, std::vector<ManualChange> &out)
{
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Moved on before any `continue` below, as is the line number, so skipped lines still
        // count and the loop always advances.
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::vector<std::string_view> w = words(line);
        if (w.size() < 2 || w[0].starts_with('#'))
            continue;
        const std::string directive = lowered(w[0]);
        std::string_view label;
        std::string change;
        if (directive == "adddefaultcharset") {
            const std::string value = lowered(w[1]);
            // Off names no charset, so there is nothing to change.
            if (value == "off")
                continue;
            label = value == "on" ? std::string_view("iso-8859-1") : w[1];
            change = "AddDefaultCharset utf-8";
        } else if (directive == "addcharset") {
            label = w[1];
            change = "AddCharset utf-8";
            // The extensions are kept: "AddCharset iso-8859-1 .html .htm" becomes "AddCharset
            // utf-8 .html .htm".
            for (std::size_t i = 2; i < w.size(); ++i)
                change += " " + std::string(w[i]);
        } else if (directive == "php_value" && w.size() >= 3 && lowered(w[1]) == "default_charset") {
            label = w[2];
            change = "php_value default_charset utf-8";
        } else {
            continue;
        }
        if (!isUtf8Label(label))
            out.push_back({path, number, shown(line), "make it " + change});
    }
}

std::vector<IncludeDirective> findIncludeDirectives(std::string_view text)
{
    std::vector<IncludeDirective> out;
    for (std::size_t at = text.find("<!--#"); at != std::string_view::npos; at = text.find("<!--#", at + 5)) {
        std::size_t pos = at + 5;
        // White space must follow the 7 letters of "include", so a longer word starting with them
        // is passed over.
        if (!startsWithNoCase(text, pos, "include") || pos + 7 >= text.size() || !isSpace(text[pos + 7]))
            continue;
        const std::size_t close = text.find("-->", pos);
        // A directive that is never closed runs to the end of the text.
        const std::size_t end = close == std::string_view::npos ? text.size() : close + 3;
        const std::vector<std::string_view> w = words(text.substr(pos + 7, end - pos - 7));
        for (std::string_view word : w) {
            const std::size_t eq = word.find('=');
            if (eq == std::string_view::npos)
                continue;
            const std::string name = lowered(word.substr(0, eq));
            if (name != "virtual" && name != "file")
                continue;
            std::string_view value = word.substr(eq + 1);
            if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
                // words() only strips quotes that open a word: virtual="..." keeps them.
                const char quote = value.front();
                // `value` is a view into `text`, so the pointer difference is its offset there.
                // The closing quote is looked for in `text` because words() splits at spaces:
                // virtual="my page.html" arrives here as virtual="my.
                const std::size_t q = text.find(quote, std::size_t(value.data() - text.data()) + 1);
                value = text.substr(std::size_t(value.data() - text.data()) + 1,
                                    (q == std::string_view::npos ? end : q) -
                                        (std::size_t(value.data() - text.data()) + 1));
            }
            if (!value.empty())
                out.push_back(
                    {lineAt(text, at), shown(text.substr(at, end - at)), std::string(value), name == "virtual"});
            // The first virtual= or file= settles the directive, even when its value is empty.
            break;
        }
        // The loop searches from at + 5, which is then exactly `end`.
        at = end > 5 ? end - 5 : at;
    }
    return out;
}

std::string includedPath(const IncludeDirective &d, const std::string &page, const std::string &documentRoot)
{
    std::string target = d.target;
    // Only virtual= is a URL with a query; in file= a question mark stays part of the name.
    if (const std::size_t query = target.find('?'); d.isVirtual && query != std::string::npos)
        target.erase(query);
    std::filesystem::path p;
    if (d.isVirtual && target.starts_with('/'))
        p = std::filesystem::path(documentRoot) / target.substr(1);
    else
        p = std::filesystem::path(dirName(page)) / target;
    return p.lexically_normal().string();
}

bool readSmallFile(FileSystem &fs, const std::string &path, std::string &out, std::size_t limit)
{
    struct stat named;
    // The link itself is looked at, not what it points to, so a symbolic link is no regular file
    // here.
    if (fs.linkStatus(path, named) != 0 || !S_ISREG(named.st_mode))
        return false;
    int fd = -1;
    if (fs.openForReading(path, fd) != 0)
        return false;
    struct stat st;
    // The same device and inode show that the opened file is the one checked by name above; a path
    // swapped in between fails here.
    bool ok = fs.status(fd, st) == 0 && S_ISREG(st.st_mode) && st.st_dev == named.st_dev && st.st_ino == named.st_ino;
    out.clear();
    char buffer[1 << 14];
    // A file longer than `limit` is no failure: `out` then holds its first `limit` bytes and the
    // result is true. After a read error `out` may hold a part, so use it only on true.
    while (ok && out.size() < limit) {
        std::size_t got = 0;
        if (fs.read(fd, buffer, std::min(sizeof buffer, limit - out.size()), got) != 0)
            ok = false;
        else if (got == 0)
            break;
        else
            out.append(buffer, got);
    }
    // Reached on success and failure alike, since nothing returns once the file is open.
    fs.close(fd);
    return ok;
}

}  // namespace qf::charsets
