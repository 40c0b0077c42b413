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
        {"SynCompletion1", &synCompletion1_, &CompletionProviders::SynCompletion1Execute},
        {"SynCompletion2", &synCompletion2_, &CompletionProviders::SynCompletion2Execute},
    };
    for (const auto &row : rows) {
        *row.slot = new Provider(QString::fromLatin1(row.objectName), this);
        (*row.slot)->setExecuteHandler([this, execute = row.execute] { (this->*execute)(); });
    }
}

void CompletionProviders::SynCompletion1Execute() { buildList(synCompletion1_->list()); }

void CompletionProviders::SynCompletion2Execute() { buildList(synCompletion2_->list()); }

void CompletionProviders::attach(QsciScintilla &editor, bool cssDocument)
{
    attachCompletion(editor, forDocument(cssDocument));
}

}  // namespace qf::completion
