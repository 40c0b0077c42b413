/*
 * Splits and joins slash-separated paths as plain text, and escapes names for one-line display.
 * Nothing here touches the file system, so "..", symbolic links and repeated slashes are not
 * resolved. The escaping and unescaping functions are a pair: an escape added to one needs its
 * counterpart in the other.
 */
#include "charsets/core/Paths.h"

namespace qf::charsets {

std::string joinPath(const std::string &dir, const std::string &name)
{
    if (!dir.empty() && dir.back() == '/')
        return dir + name;
    return dir + '/' + name;
}

std::string dirName(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    // An empty string would not do for a bare name, because joinPath would turn it into "/name".
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseName(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isInside(std::string_view path, std::string_view root)
{
    // Stops at one character so that the root directory "/" survives.
    while (root.size() > 1 && root.back() == '/')
        root.remove_suffix(1);
    if (root == "/")
        return path.size() > 1 && path.front() == '/';
    // The slash check keeps "/a/bc" out of "/a/b", and the length check excludes the root itself,
    // even written as "/a/b/".
    return path.size() > root.size() + 1 && path.starts_with(root) && path[root.size()] == '/';
}

std::string escapedName(std::string_view name)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(name.size());
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        // Backslash must be escaped too, or a name holding a literal backslash and n would read
        // back as a line break.
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
    return out;
}

std::string unescapedName(std::string_view shown)
{
    const auto hex = [](char c) { return c >= 'a' ? c - 'a' + 10 : c >= 'A' ? c - 'A' + 10 : c - '0'; };
    std::string out;
    out.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != '\\' || i + 1 >= shown.size()) {
            out += shown[i];
            continue;
        }
        const char c = shown[++i];
        if (c == 'n')
            out += '\n';
        else if (c == 'r')
            out += '\r';
        else if (c == 't')
            out += '\t';
        else if (c == 'x' && i + 2 < shown.size()) {
            // Expects two hex digits, as escapedName writes them: "1b" gives 1 * 16 + 11 = 27.
            out += char(hex(shown[i + 1]) * 16 + hex(shown[i + 2]));
            i += 2;
        } else
            out += c;
    }
    return out;
}

}  // namespace qf::charsets
