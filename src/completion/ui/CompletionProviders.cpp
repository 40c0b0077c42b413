#include "completion/ui/CompletionProviders.h"

#include "completion/ui/EditorCompletion.h"

namespace qf::completion {

CompletionProviders::CompletionProviders(QObject *parent) : QObject(parent)
{
    // One row per provider: its name, where the window keeps it, and the handler that builds its list.
    const struct {
        const char *objectName;
        Provider **slot;
        void (CompletionProviders::*execute)();
    } rows[] = {
        {"SynCompletion1", &m_synCompletion1, &CompletionProviders::SynCompletion1Execute},
        {"SynCompletion2", &m_synCompletion2, &CompletionProviders::SynCompletion2Execute},
    };
    for (const auto &row : rows) {
        *row.slot = new Provider(QString::fromLatin1(row.objectName), this);
        (*row.slot)->setExecuteHandler([this, execute = row.execute] { (this->*execute)(); });
    }
}

void CompletionProviders::SynCompletion1Execute()
{
    buildList(m_synCompletion1->list());
}

void CompletionProviders::SynCompletion2Execute()
{
    buildList(m_synCompletion2->list());
}

void CompletionProviders::attach(QsciScintilla &editor, bool cssDocument)
{
    attachCompletion(editor, forDocument(cssDocument));
}

}  // namespace qf::completion
