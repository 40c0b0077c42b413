#include "ExternalChanges.h"

#include "DocumentEditor.h"
#include "DocumentMessages.h"
#include "FileCommands.h"
#include "Workspace.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/Dialogs.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QTabWidget>
#include <QTimer>

namespace qf::docs {

ExternalChanges::ExternalChanges(Workspace &workspace, FileCommands &files, shell::CommandRegistry &registry,
                                 shell::Dialogs &dialogs, shell::Notices &notices, QObject *parent)
    : QObject(parent),
      m_workspace(workspace),
      m_files(files),
      m_registry(registry),
      m_dialogs(dialogs),
      m_notices(notices)
{
    // Several writes in a row arrive as several signals: one check once they have settled.
    auto *settle = new QTimer(this);
    settle->setSingleShot(true);
    settle->setInterval(200);
    connect(settle, &QTimer::timeout, this, &ExternalChanges::check);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, settle, qOverload<>(&QTimer::start));
    // Opened or saved documents get their files watched once the command is through.
    connect(&m_workspace, &Workspace::editorCreated, this, [this, settle](editor::DocumentEditor *editor) {
        connect(editor, &QObject::destroyed, this, [this, editor] {
            m_kept.erase(editor);
            m_marked.erase(editor);
        });
        settle->start();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            check();
    });
}

void ExternalChanges::watchOpenFiles()
{
    QSet<QString> wanted;
    for (Document *document : m_workspace.documents())
        if (document->path)
            wanted.insert(*document->path);
    // A file replaced by a rename (as most editors save) is no longer the one watched under its name: every
    // name is watched afresh, which follows the new file.
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    for (const QString &path : wanted)
        if (QFileInfo::exists(path))
            m_watcher.addPath(path);
}

void ExternalChanges::check()
{
    // A question is modal: a change signalled while it is open waits for the next check.
    if (m_checking)
        return;
    m_checking = true;
    for (Document *document : m_workspace.documents())
        if (document->path)
            checkDocument(*document);
    watchOpenFiles();
    m_checking = false;
}

void ExternalChanges::setMarked(Document &document, bool marked)
{
    const bool was = m_marked.count(document.editor) != 0;
    if (was == marked)
        return;
    if (marked)
        m_marked[document.editor] = true;
    else
        m_marked.erase(document.editor);
    const int index = m_workspace.pageControl()->indexOf(document.sheet);
    if (index >= 0)
        m_workspace.pageControl()->setTabText(index, marked ? deletedTabText(document.caption) : document.caption);
}

void ExternalChanges::checkDocument(Document &document)
{
    const files::FileStamp now = files::stampOf(*document.path);
    if (now.size < 0) {
        // Gone: the text stays, and Save writes it back.
        if (!m_marked.count(document.editor))
            m_notices.tell(deletedNoticeText(document.caption));
        setMarked(document, true);
        return;
    }
    setMarked(document, false);
    const auto kept = m_kept.find(document.editor);
    if (kept != m_kept.end() && kept->second == now)
        return;
    // Same size and modification time prove nothing (another program may restore both); the stamp's other
    // parts and, when they differ, the hash of the bytes tell. A touch or a chmod changes nothing here.
    if (files::stillHolds(*document.path, document.stamp))
        return;
    if (document.editor->isDocumentModified()) {
        if (m_dialogs.question(changedOnDiskReloadText(document.caption)) != shell::Dialogs::Button::Yes) {
            m_kept[document.editor] = now;
            return;
        }
    }
    m_kept.erase(document.editor);
    const bool modified = document.editor->isDocumentModified();
    if (m_registry.guard([&] { m_files.reload(document); }) && !modified)
        m_notices.tell(reloadedNoticeText(document.caption));
}

}  // namespace qf::docs
