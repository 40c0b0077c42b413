/*
 * Turns a registered command into a filled editor tab. A table row ties a command id to a kind and
 * a trigger, registration wraps the row in a handler, and the handler calls createNewDocument.
 * That function checks the template file, describes the tab and hands it to the workspace, which
 * runs the load and date-line callbacks before openInNewTab returns.
 */
#include "NewDocumentCommands.h"

#include "DocumentEditor.h"
#include "Highlighters.h"
#include "Workspace.h"
#include "documents/core/DocumentCommandIds.h"
#include "files/FileRead.h"
#include "files/TextLines.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

namespace qf::docs {

// Files, lines and kinds come from the file layer.
using namespace files;

const std::array<NewDocumentCommand, 10> &newDocumentCommands()
{
    static const std::array<NewDocumentCommand, 10> commands{{
        {DocumentKind::Html, NewTrigger::Menu, command::NouveauHTMLClick},
        {DocumentKind::Xhtml, NewTrigger::Menu, command::NouveauXHTMLClick},
        {DocumentKind::Css, NewTrigger::Menu, command::NouveauCSSClick},
        {DocumentKind::Xml, NewTrigger::Menu, command::NouceauXMLClick},
        {DocumentKind::JavaScript, NewTrigger::Menu, command::MenuItem2Click},
        {DocumentKind::Html, NewTrigger::Button, command::btnNouveauHtmlClick},
        {DocumentKind::Xhtml, NewTrigger::Button, command::btnNouveauXHtmlClick},
        {DocumentKind::Css, NewTrigger::Button, command::btnNouveauCssClick},
        {DocumentKind::Xml, NewTrigger::Button, command::btnNouveauXmlClick},
        {DocumentKind::JavaScript, NewTrigger::Button, command::btnJSClick},
    }};
    return commands;
}

void createNewDocument(const NewDocumentContext &context, DocumentKind kind, NewTrigger trigger)
{
    const DocumentTemplate &templ = documentTemplate(kind);
    const QString path = context.dataDir.filePath(QString::fromLatin1(templ.templatePath));
    // A link to an existing file counts; a folder of that name does not.
    const QFileInfo info(path);
    // Checked before the tab is described, so a missing template ends in a message and no tab.
    if (!info.exists() || info.isDir()) {
        context.dialogs.message(QCoreApplication::translate("Messages", "Pas de fichier de référence."));
        return;
    }

    // Path and directory stay unset, so openInNewTab reports no used file and records no directory
    // for the caption.
    Workspace::NewTab tab;
    tab.caption = QString::fromLatin1(templ.caption);
    tab.kind = kind;
    tab.colouring.lexer = context.workspace.highlighters().forKind(kind);
    // Templates are taken byte for byte: a byte-order mark stays where it is.
    tab.load = [path] { return editorTextFromFile(readWholeFile(path)); };
    const int index = creationLineIndex(templ, trigger);
    // References suffice because the callback runs inside openInNewTab, after the template is
    // loaded; index therefore counts lines of the loaded text.
    tab.afterLoad = [&templ, index, &context](editor::DocumentEditor &editor) {
        const QString when = creationDateText(context.clock(), QLocale());
        editor.insertLineWithoutUndo(index, creationDateLine(templ, when));
    };
    editor::DocumentEditor *editor = context.workspace.openInNewTab(tab).editor;

    if (trigger == NewTrigger::Button) {
        editor->setFocus();
        editor->setCaretLineColumn(1 + templ.buttonCaretDown, 1);
    }
}

void registerNewDocumentCommands(shell::CommandRegistry &registry, NewDocumentContext context)
{
    // The handlers share one context, kept alive by their copies of the pointer; the workspace and
    // dialogs it refers to must outlive them.
    auto shared = std::make_shared<NewDocumentContext>(std::move(context));
    for (const NewDocumentCommand &c : newDocumentCommands())
        registry.add(c.command, [shared, c](QObject *) { createNewDocument(*shared, c.kind, c.trigger); });
}

}  // namespace qf::docs
