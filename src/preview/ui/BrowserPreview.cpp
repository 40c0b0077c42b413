/*
 * Turns a preview command into a page in the browser. The active document's path, caption,
 * modified state and text go to PreviewFiles, which answers with the file to show, and that file's
 * URL goes to the browser. Copies are keyed by the address of the document's editor, so the
 * editor's destruction is what releases them.
 */
#include "preview/ui/BrowserPreview.h"

#include "documents/ui/Workspace.h"
#include "editor/DocumentEditor.h"
#include "preview/core/PreviewCommandIds.h"
#include "preview/ui/WebBrowser.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

namespace qf::preview {

namespace {
// A document's copies are filed under its editor, which lives exactly as long as its tab.
std::uint64_t keyOf(const editor::DocumentEditor *editor)
{
    return std::uint64_t(reinterpret_cast<quintptr>(editor));
}
}  // namespace

// Build this before the workspace creates editors: one created earlier is not connected here, so
// closing its document would not release its copy.
BrowserPreview::BrowserPreview(shell::CommandRegistry &registry, docs::Workspace &workspace, WebBrowser &browser,
                               shell::Notices &notices, const QString &scratchRoot, QObject *parent)
    : QObject(parent),
      m_workspace(workspace),
      m_browser(browser),
      m_notices(notices),
      m_files(scratchRoot)
{
    registry.add(command::btnApercuClick, [this](QObject *) { previewActive(); });
    registry.add(command::ApercuNavigateurClick, [this](QObject *) { previewActive(); });
    // Closing a document takes its copy away with it.
    connect(&m_workspace, &docs::Workspace::editorCreated, this, [this](editor::DocumentEditor *editor) {
        const std::uint64_t key = keyOf(editor);
        // The key is captured as a number because destroyed() comes when the editor is already
        // being torn down; nothing here reads the editor.
        connect(editor, &QObject::destroyed, this, [this, key] { m_files.release(key); });
    });
}

void BrowserPreview::previewActive()
{
    const docs::Document *document = m_workspace.activeDocument();
    if (!document)
        return;
    const editor::DocumentEditor &editor = *document->editor;
    const PreviewFiles::Shown shown =
        m_files.prepare(keyOf(&editor), document->path.value_or(QString()), document->caption,
                        editor.isDocumentModified(), editor.textView());
    // An unmodified document comes back as its own path and a never-saved one has no path, so
    // neither gets the notice.
    if (document->path && shown.file != *document->path && !shown.besideDocument)
        m_notices.tell(QCoreApplication::translate("Messages",
                                                   "The folder of %1 cannot be written: the preview is shown "
                                                   "from a temporary folder, where its relative links may "
                                                   "not lead anywhere.")
                           .arg(QDir::toNativeSeparators(*document->path)));
    QString error;
    if (!m_browser.show(QUrl::fromLocalFile(shown.file), &error))
        m_notices.tell(error);
}

void BrowserPreview::releaseAll()
{
    m_files.releaseAll();
}

}  // namespace qf::preview
