#include "charsets/ui/LegacyOpenCommands.h"

#include "charsets/core/CharsetCommandIds.h"
#include "charsets/core/FileError.h"
#include "charsets/core/LegacyFile.h"

#include "DocumentKind.h"
#include "Errors.h"
#include "Highlighters.h"
#include "TextLines.h"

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
    const QString extension = docs::asciiLower(docs::extensionOf(path));
    docs::Workspace::Colouring colouring;
    if (extension == u".html" || extension == u".htm")
        colouring.lexer = highlighters.html();
    else
        colouring.plain = true;
    return colouring;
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
    tab.caption = docs::fileNameOf(path);
    tab.directory = docs::directoryOf(path);
    tab.colouring = legacyColouring(workspace.highlighters(), path);
    tab.load = [charset, path] {
        try {
            const std::string text = ReadLegacyFile(charset, QFile::encodeName(path).toStdString());
            return docs::editorTextFromFile(QByteArray(text.data(), qsizetype(text.size())));
        } catch (const FileError &e) {
            throw docs::CommandError(QString::fromUtf8(e.what()));
        }
    };
    workspace.openInNewTab(tab);
}

}  // namespace qf::charsets
