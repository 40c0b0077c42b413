/*
 * Updates a by-value copy of the history and returns it.
 */
#include "SearchHistory.h"

namespace qf::editing {

QStringList rememberEntry(QStringList history, const QString &entry, int length)
{
    if (entry.isEmpty())
        return history;
    history.removeAll(entry);
    history.prepend(entry);
    // A negative length counts as 0 and empties the list.
    if (history.size() > length)
        history.resize(std::max(length, 0));
    return history;
}

}  // namespace qf::editing
