#pragma once
// Preview in the web browser: the active document as it is in the editor, saved or not, shown by the
// desktop's browser. The temporary copies it needs (see PreviewFiles) go when the document previews again,
// when it closes, and when the window ends.

#include "preview/core/PreviewFiles.h"
#include "shell/core/Notices.h"

#include "shell/core/CommandRegistry.h"

#include <QObject>
#include <QString>

#include <functional>

namespace qf::docs {
class Workspace;
}

namespace qf::preview {

class WebBrowser;

class BrowserPreview : public QObject {
    Q_OBJECT
public:
    // Registers the preview commands of PreviewCommandIds.h. `browser` shows the pages; `notices` writes to the
    // bottom strip; `scratchRoot` holds the private folder of never-saved documents (empty: the system's
    // temporary folder).
    BrowserPreview(shell::CommandRegistry &registry, docs::Workspace &workspace, WebBrowser &browser,
                   shell::Notices &notices, const QString &scratchRoot = {}, QObject *parent = nullptr);

    // Shows the active document; nothing without one. Throws CommandError when its copy cannot be written.
    void previewActive();
    // Removes every temporary copy at once (the program is about to end without running its destructors).
    void releaseAll();

private:
    docs::Workspace &m_workspace;
    WebBrowser &m_browser;
    shell::Notices &m_notices;
    PreviewFiles m_files;
};

}  // namespace qf::preview
