#include "NewDocumentCommands.h"

#include "CommandRegistry.h"
#include "Dialogs.h"
#include "DocumentEditor.h"
#include "files/FileRead.h"
#include "Highlighters.h"
#include "files/TextLines.h"
#include "Workspace.h"

#include <QFileInfo>
#include <QLocale>

namespace qf::docs {

// Files, lines and kinds come from the file layer.
using namespace files;

const std::array<NewDocumentCommand, 10> &newDocumentCommands()
{
    static const std::array<NewDocumentCommand, 10> commands{{
        {DocumentKind::Html, NewTrigger::Menu, "NouveauHTMLClick"},
        {DocumentKind::Xhtml, NewTrigger::Menu, "NouveauXHTMLClick"},
        {DocumentKind::Css, NewTrigger::Menu, "NouveauCSSClick"},
        {DocumentKind::Xml, NewTrigger::Menu, "NouceauXMLClick"},
        {DocumentKind::JavaScript, NewTrigger::Menu, "MenuItem2Click"},
        {DocumentKind::Html, NewTrigger::Button, "btnNouveauHtmlClick"},
        {DocumentKind::Xhtml, NewTrigger::Button, "btnNouveauXHtmlClick"},
        {DocumentKind::Css, NewTrigger::Button, "btnNouveauCssClick"},
        {DocumentKind::Xml, NewTrigger::Button, "btnNouveauXmlClick"},
        {DocumentKind::JavaScript, NewTrigger::Button, "btnJSClick"},
    }};
    return commands;
}

void createNewDocument(Workspace &workspace, Dialogs &dialogs, DocumentKind kind, NewTrigger trigger, const Clock &clock)
{
    const NewDocumentSpec &spec = newDocumentSpec(kind);
    const QString path = QString::fromLatin1(spec.templatePath);
    // A link to an existing file counts; a folder of that name does not.
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        dialogs.message(QStringLiteral("Pas de fichier de référence."));
        return;
    }

    Workspace::NewTab tab;
    tab.caption = QString::fromLatin1(spec.caption);
    tab.kind = kind;
    tab.colouring.lexer = workspace.highlighters().forKind(kind);
    // Templates are taken byte for byte: a byte-order mark stays where it is.
    tab.load = [path] { return editorTextFromFile(readWholeFile(path)); };
    const int index = creationLineIndex(spec, trigger);
    tab.afterLoad = [&spec, index, &clock](editor::DocumentEditor &editor) {
        const QString when = creationDateText(clock(), QLocale());
        editor.insertLineWithoutUndo(index, creationDateLine(spec, when));
    };
    editor::DocumentEditor *editor = workspace.openInNewTab(tab).editor;

    if (trigger == NewTrigger::Button) {
        editor->setFocus();
        editor->setCaretLineColumn(1 + spec.buttonCaretDown, 1);
    }
}

void registerNewDocumentCommands(CommandRegistry &registry, Workspace &workspace, Dialogs &dialogs, Clock clock)
{
    auto sharedClock = std::make_shared<Clock>(std::move(clock));
    for (const NewDocumentCommand &c : newDocumentCommands()) {
        registry.add(QString::fromLatin1(c.handler), [&workspace, &dialogs, c, sharedClock](QObject *) {
            createNewDocument(workspace, dialogs, c.kind, c.trigger, *sharedClock);
        });
    }
}

}  // namespace qf::docs
