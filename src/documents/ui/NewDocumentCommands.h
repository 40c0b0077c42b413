#pragma once
// The ten commands that start a new document from a template: a File-menu item and a file-panel button
// for each kind.

#include "NewDocuments.h"

#include <QDateTime>
#include <functional>

namespace qf::docs {

class CommandRegistry;
class Dialogs;
class Workspace;

struct NewDocumentCommand {
    DocumentKind kind;
    NewTrigger trigger;
    const char *handler;  // the handler name the window's tables use
};

const std::array<NewDocumentCommand, 10> &newDocumentCommands();

// The clock the creation-date line reads; tests pass a fixed one.
using Clock = std::function<QDateTime()>;

// Creates a new document of `kind` from its template, as the menu item or the button does.
void createNewDocument(Workspace &workspace, Dialogs &dialogs, DocumentKind kind, NewTrigger trigger, const Clock &clock);

// Registers the ten handlers ("NouveauHTMLClick", "btnNouveauHtmlClick", ...).
void registerNewDocumentCommands(CommandRegistry &registry, Workspace &workspace, Dialogs &dialogs, Clock clock);

}  // namespace qf::docs
