#pragma once
// Document kinds and the file-extension rules that choose a document's colouring.

#include <QString>
#include <QStringView>
#include <optional>

namespace qf::files {

enum class DocumentKind { Html, Xhtml, Css, Xml, JavaScript };

// ASCII letters lower-cased, every other character kept: extensions are compared this way everywhere.
QString asciiLower(QStringView text);

// The extension of a path's file name, with its dot ("Page.HTML" -> ".HTML"); empty when there is none.
QString extensionOf(QStringView path);

// The file name part of a path: the text after the last separator.
QString fileNameOf(QStringView path);

// The directory part of a path, with its final separator ("/a/b.html" -> "/a/"); empty for a bare name.
QString directoryOf(QStringView path);

// The kind whose colouring an extension (with its dot) asks for, ASCII case ignored:
// ".html" and ".xhtml" are HTML-coloured, ".css", ".xml", ".js"; anything else (".htm" too) has none.
std::optional<DocumentKind> kindForExtension(QStringView extension);

// The highlighter family of a kind: XHTML documents share the HTML colouring.
enum class Highlighting { Html, Css, Xml, JavaScript };
Highlighting highlightingFor(DocumentKind kind);

}  // namespace qf::files
