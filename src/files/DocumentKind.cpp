/*
 * Splits a path at its last slash and maps an extension to a document kind, then a kind to its
 * highlighter family. The three path functions share one search, so directory and file name joined
 * give back the path. They work on the text alone and never look at the disk.
 */
#include "files/DocumentKind.h"

namespace qf::files {

QString asciiLower(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return out;
}

namespace {
qsizetype lastSeparator(QStringView path)
{
    // On this system only the slash separates directories: a backslash is an ordinary character of a name.
    return path.lastIndexOf(u'/');
}
}  // namespace

QString fileNameOf(QStringView path)
{
    // Without a slash the search gives -1, so the cut falls at 0 and the whole path is the name;
    // "/a/" gives an empty name.
    return path.sliced(lastSeparator(path) + 1).toString();
}

QString directoryOf(QStringView path)
{
    return path.first(lastSeparator(path) + 1).toString();
}

QString extensionOf(QStringView path)
{
    // The dot is sought in the name only, so "/a.b/c" has no extension, while ".html" is all
    // extension.
    const QStringView name = path.sliced(lastSeparator(path) + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.sliced(dot).toString();
}

std::optional<DocumentKind> kindForExtension(QStringView extension)
{
    struct Entry {
        const char16_t *extension;
        DocumentKind kind;
    };
    // Compared in this order; the first match decides.
    static constexpr Entry table[] = {
        {u".html", DocumentKind::Html}, {u".xhtml", DocumentKind::Xhtml},   {u".css", DocumentKind::Css},
        {u".xml", DocumentKind::Xml},   {u".js", DocumentKind::JavaScript},
    };
    const QString lower = asciiLower(extension);
    for (const Entry &e : table) {
        if (lower == QStringView(e.extension))
            return e.kind;
    }
    return std::nullopt;
}

Highlighting highlightingFor(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Html:
    case DocumentKind::Xhtml:
        return Highlighting::Html;
    case DocumentKind::Css:
        return Highlighting::Css;
    case DocumentKind::Xml:
        return Highlighting::Xml;
    case DocumentKind::JavaScript:
        return Highlighting::JavaScript;
    }
    // Reached only by a value outside the enumerators.
    return Highlighting::Html;
}

}  // namespace qf::files
