#pragma once
// The window's two completion providers and their list builders. Both offer the same vocabulary; the CSS
// completion list serves style sheets and the markup completion list every other document editor.

#include "completion/ui/Provider.h"

#include <QObject>

class QsciScintilla;

namespace qf::completion {

class CompletionProviders : public QObject {
    Q_OBJECT
public:
    explicit CompletionProviders(QObject *parent = nullptr);

    // The markup completion list's provider (object name SynCompletion1) and the CSS one's (SynCompletion2).
    Provider &markup() { return *m_markup; }
    Provider &css() { return *m_css; }

    // List builders, run by their provider on each request: each reads only its own provider's
    // currentString and fills only that provider's itemList.
    void buildMarkupList();
    void buildCssList();

    // The provider for a document editor.
    Provider &forDocument(bool cssDocument) { return cssDocument ? *m_css : *m_markup; }

    // Attaches the right provider to a new document editor (see attachCompletion).
    void attach(QsciScintilla &editor, bool cssDocument);

private:
    Provider *m_markup = nullptr;
    Provider *m_css = nullptr;
};

}  // namespace qf::completion
