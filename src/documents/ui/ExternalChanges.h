#pragma once
// Notices files another program changed or deleted while their documents are open: an unmodified document
// follows its file (with a notice), a modified one asks whether to reload, and a document whose file is
// gone has its tab marked. The files are watched, and checked again whenever check() runs (the window
// calls it when it becomes active again, since watches can miss a file replaced under a new name).

#include "files/FileRead.h"
#include "shell/core/Notices.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

#include <functional>
#include <map>

namespace qf::shell {
class CommandRegistry;
class Dialogs;
}  // namespace qf::shell
namespace qf::editor {
class DocumentEditor;
}

namespace qf::docs {

class FileCommands;
class Workspace;
struct Document;

class ExternalChanges : public QObject {
    Q_OBJECT
public:
    // Reload failures go to `registry`'s error reporter.
    ExternalChanges(Workspace &workspace, FileCommands &files, shell::CommandRegistry &registry,
                    shell::Dialogs &dialogs, shell::Notices &notices, QObject *parent = nullptr);

    // Compares every open document's file with the stamp it was read or saved with, and acts on the ones
    // that differ.
    void check();

private:
    void checkDocument(Document &document);
    void setMarked(Document &document, bool marked);
    void watchOpenFiles();

    Workspace &m_workspace;
    FileCommands &m_files;
    shell::CommandRegistry &m_registry;
    shell::Dialogs &m_dialogs;
    shell::Notices &m_notices;
    QFileSystemWatcher m_watcher;
    // The file's stamp the user already answered "keep mine" for, by editor: not asked again for it.
    std::map<const editor::DocumentEditor *, files::FileStamp> m_kept;
    // Editors whose file is gone and whose tab is marked.
    std::map<const editor::DocumentEditor *, bool> m_marked;
    bool m_checking = false;
};

}  // namespace qf::docs
