/*
 * Keeps a list of "name=value" texts and finds entries by a linear search; reading and setting
 * share that search, so both agree on which entry a name means.
 */
#include "DirectoryMap.h"

namespace qf::docs {

qsizetype DirectoryMap::indexOfName(const QString &name) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const QString &entry = m_entries[i];
        const qsizetype eq = entry.indexOf(u'=');
        // An entry without "=" is all name, while "a.html=/srv" yields "a.html".
        const QStringView entryName = eq < 0 ? QStringView(entry) : QStringView(entry).first(eq);
        if (entryName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString DirectoryMap::value(const QString &name) const
{
    const qsizetype i = indexOfName(name);
    if (i < 0)
        return {};
    const QString &entry = m_entries[i];
    // Only the first "=" separates, so "a.html=/x=y" gives back "/x=y".
    const qsizetype eq = entry.indexOf(u'=');
    return eq < 0 ? QString() : entry.sliced(eq + 1);
}

void DirectoryMap::setValue(const QString &name, const QString &directory)
{
    const QString entry = name + u'=' + directory;
    const qsizetype i = indexOfName(name);
    if (i < 0)
        m_entries.append(entry);
    else
        m_entries[i] = entry;
}

}  // namespace qf::docs
