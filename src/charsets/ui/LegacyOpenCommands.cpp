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

#include <QFile>

namespace qf::charsets {

const std::array<LegacyOpenCommand, 3> &legacyOpenCommands()
{
    static const std::array<LegacyOpenCommand, 3> commands{{
        {LegacyCharset::Windows1252, "MenuOpenWin", command::MenuOpenWinClick},
        {LegacyCharset::Iso8859_1, "MenuOpenIso1", command::MenuOpenIso1Click},
        {LegacyCharset::Iso8859_15, "MenuOpenIso15", command::MenuOpenIso15Click},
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

void readLegacyInto(docs::Document &document, LegacyCharset charset, const QString &path)
{
    const std::string text = readLegacyFile(charset, QFile::encodeName(path).toStdString());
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
    const std::string_view name = charsetName(charset);
    document.legacyCharset = QString::fromLatin1(name.data(), qsizetype(name.size()));
    document.stamp = files::stampOf(path);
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
