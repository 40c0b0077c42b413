/*
 * Creates both providers and ties each to the method that builds its list. A request runs the
 * provider's handler, which calls that method on this object, and buildList then refills the
 * provider's own list.
 */
#include "completion/ui/CompletionProviders.h"

#include "completion/ui/EditorCompletion.h"

namespace qf::completion {

CompletionProviders::CompletionProviders(QObject *parent) : QObject(parent)
{
    // One row per provider: its name, where the window keeps it, and the handler that builds its list.
    const struct {
        const char *objectName;
        // Address of the member to fill, letting one loop set both m_markup and m_css.
        Provider **slot;
        void (CompletionProviders::*execute)();
    } rows[] = {
        {"SynCompletion1", &m_markup, &CompletionProviders::buildMarkupList},
        {"SynCompletion2", &m_css, &CompletionProviders::buildCssList},
    };
    // The handler copies `execute` because `rows` is gone once the constructor returns.
    for (const auto &row : rows) {
        *row.slot = new Provider(QString::fromLatin1(row.objectName), this);
        (*row.slot)->setExecuteHandler([this, execute = row.execute] { (this->*execute)(); });
    }
}

void CompletionProviders::buildMarkupList()
{
    buildList(m_markup->list());
}

void CompletionProviders::buildCssList()
{
    buildList(m_css->list());
}

void CompletionProviders::attach(QsciScintilla &editor, bool cssDocument)
{
    attachCompletion(editor, forDocument(cssDocument));
}

}  // namespace qf::completion
