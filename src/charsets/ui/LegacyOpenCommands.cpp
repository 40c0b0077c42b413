#include "charsets/ui/LegacyOpenCommands.h"

#include "charsets/core/CharsetCommandIds.h"
#include "charsets/core/LegacyFile.h"

#include "DocumentEditor.h"
#include "Highlighters.h"
#include "files/DocumentKind.h"
#include "files/EditorTextStream.h"
#include "files/Errors.h"
#include "files/FileRead.h"

#include <Qsci/qscilexerhtml.h>

#include <QCoreApplication>
#include <QFile>

namespace qf::charsets {

const std::array<LegacyOpenCommand, 3> &legacyOpenCommands()
{
    static const std::array<LegacyOpenCommand, 3> commands{{
        {LegacyCharset::Windows1252, "MenuOpenWin", command::openWindows1252},
        {LegacyCharset::Iso8859_1, "MenuOpenIso1", command::openIso8859_1},
        {LegacyCharset::Iso8859_15, "MenuOpenIso15", command::openIso8859_15},
    }};
    return commands;
}

docs::Workspace::Colouring legacyColouring(const editor::Highlighters &highlighters, QStringView path)
{
    // Unlike the ordinary Open, ".htm" counts as HTML here and the other web kinds get no colouring of
    // their own: legacy pages are what these commands are for.
    const QString extension = files::asciiLower(files::extensionOf(path));
    docs::Workspace::Colouring colouring;
    if (extension == u".html" || extension == u".htm")
        colouring.lexer = highlighters.html();
    else
        colouring.plain = true;
    return colouring;
}

namespace {

// Fills `document`'s editor with `text`, a file decoded to UTF-8 from `charset` (each line keeps its own
// break), and records how it was read: valid UTF-8 from now on, no byte-order mark (one of the encoding
// itself was dropped: the file saved from here is UTF-8 without one), the charset's name, the stamp.
void loadDecoded(docs::Document &document, const std::string &text, QString charset, files::FileStamp stamp)
{
    editor::DocumentEditor &editor = *document.editor;
    editor.loadPieces(qint64(text.size()), [&](const editor::DocumentEditor::TextSink &sink) {
        files::EditorTextStream stream(false, sink);
        stream.add(QByteArrayView(text.data(), qsizetype(text.size())));
        stream.finish();
        document.lineBreaks = stream.lineBreaks();
        // A lone break saves back as itself, as with any opened file.
        document.oneEmptyLine = stream.size() == 0 && document.lineBreaks.final.has_value();
    });
    editor.setLineBreak(document.lineBreaks.usual);
    document.validUtf8 = true;
    document.byteOrderMark = false;
    document.legacyCharset = std::move(charset);
    document.stamp = std::move(stamp);
}

}  // namespace

void readLegacyInto(docs::Document &document, LegacyCharset charset, const QString &path)
{
    const std::string text = readLegacyFile(charset, QFile::encodeName(path).toStdString());
    const std::string_view name = charsetName(charset);
    loadDecoded(document, text, QString::fromLatin1(name.data(), qsizetype(name.size())), files::stampOf(path));
}

ReadCharset westernWherePossible(ReadCharset charset)
{
    if (const WebEncoding *encoding = std::get_if<WebEncoding>(&charset)) {
        if (*encoding == WebEncoding::Windows1252)
            return LegacyCharset::Windows1252;
        if (*encoding == WebEncoding::Iso8859_15)
            return LegacyCharset::Iso8859_15;
    }
    return charset;
}

QString readCharsetName(ReadCharset charset)
{
    const std::string_view name = std::holds_alternative<LegacyCharset>(charset)
                                      ? charsetName(std::get<LegacyCharset>(charset))
                                      : webEncodingName(std::get<WebEncoding>(charset));
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

std::optional<ReadCharset> readCharsetNamed(const QString &name)
{
    const std::string latin1 = name.toLatin1().toStdString();
    if (const std::optional<LegacyCharset> western = charsetFromName(latin1))
        return *western;
    if (const std::optional<WebEncoding> encoding = webEncodingForLabel(latin1))
        return westernWherePossible(*encoding);
    return std::nullopt;
}

void readCharsetInto(docs::Document &document, ReadCharset charset, const QString &path)
{
    charset = westernWherePossible(charset);
    if (const LegacyCharset *western = std::get_if<LegacyCharset>(&charset))
        return readLegacyInto(document, *western, path);
    const WebEncoding encoding = std::get<WebEncoding>(charset);
    files::FileStamp stamp;
    const QByteArray bytes = files::readWholeFile(path, &stamp);
    const AnyDecoding decoded = decodeAny(encoding, std::string_view(bytes.constData(), std::size_t(bytes.size())), 1);
    const QString name = readCharsetName(charset);
    if (decoded.unavailable)
        throw files::CommandError(
            QCoreApplication::translate("Messages", "This system cannot decode %1: %2 was not read again.")
                .arg(name, files::fileNameOf(path)));
    if (!decoded.clean())
        throw files::CommandError(QCoreApplication::translate("Messages", "%1 is not %2: its byte at offset %3 is "
                                                                          "no character in %2. The text was not "
                                                                          "read again.")
                                      .arg(files::fileNameOf(path), name)
                                      .arg(qulonglong(decoded.invalidOffsets.at(0))));
    loadDecoded(document, decoded.text, encoding == WebEncoding::Utf8 ? QString() : name, std::move(stamp));
}

void openLegacyFile(docs::Workspace &workspace, shell::Dialogs &dialogs, LegacyCharset charset)
{
    shell::FileDialogRequest request;
    request.filter = QString::fromLatin1(kLegacyOpenFilter);
    request.filterIndex = 1;
    request.mustExist = true;
    const QString path = dialogs.openFile(request);
    if (path.isEmpty())
        return;

    docs::Workspace::NewTab tab;
    tab.caption = files::fileNameOf(path);
    tab.directory = files::directoryOf(path);
    tab.path = path;
    tab.colouring = legacyColouring(workspace.highlighters(), path);
    if (tab.colouring.lexer)
        tab.kind = files::DocumentKind::Html;
    // A file that cannot be read throws FileError, which ends the command like any CommandError. The
    // decoded text keeps each line's own break, as any opened document does.
    // A file that cannot be read throws FileError, which ends the command like any CommandError.
    tab.loadInto = [charset, path](docs::Document &document) { readLegacyInto(document, charset, path); };
    workspace.openInNewTab(tab);
}

}  // namespace qf::charsets
