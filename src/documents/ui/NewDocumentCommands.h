#pragma once
// The ten commands that start a new document from a template: a File-menu item and a file-panel button
// for each kind.

#include "NewDocuments.h"

#include "shell/core/CommandRegistry.h"
#include "shell/ui/Dialogs.h"

#include <QDateTime>
#include <QDir>
#include <functional>

namespace qf::docs {

class Workspace;

struct NewDocumentCommand {
    DocumentKind kind;
    NewTrigger trigger;
    shell::CommandId command;
};

const std::array<NewDocumentCommand, 10> &newDocumentCommands();

// The clock the creation-date line reads; tests pass a fixed one.
using Clock = std::function<QDateTime()>;

// What the new-document commands work with. `dataDir` is the program's data folder, which holds the
// templates.
struct NewDocumentContext {
    Workspace &workspace;
    shell::Dialogs &dialogs;
    QDir dataDir;
    Clock clock;
};

// Creates a new document of `kind` from its template, as the menu item or the button does.
void createNewDocument(const NewDocumentContext &context, DocumentKind kind, NewTrigger trigger);

// Registers the ten commands of DocumentCommandIds.h that start a new document.
void registerNewDocumentCommands(shell::CommandRegistry &registry, NewDocumentContext context);

}  // namespace qf::docs
