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

    Provider &synCompletion1() { return *m_synCompletion1; }
    Provider &synCompletion2() { return *m_synCompletion2; }

    // List builders, run by their provider on each request: each reads only its own provider's
    // currentString and fills only that provider's itemList.
    void SynCompletion1Execute();
    void SynCompletion2Execute();

    // The provider for a document editor.
    Provider &forDocument(bool cssDocument) { return cssDocument ? *m_synCompletion2 : *m_synCompletion1; }

    // Attaches the right provider to a new document editor (see attachCompletion).
    void attach(QsciScintilla &editor, bool cssDocument);

private:
    Provider *m_synCompletion1 = nullptr;
    Provider *m_synCompletion2 = nullptr;
};

}  // namespace qf::completion
