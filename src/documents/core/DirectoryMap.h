#pragma once
// The directory each document came from, keyed by its tab caption, with name=value list semantics:
// names compared ignoring letter case, a name ends at its first "=", setting an existing name overwrites
// its value, entries are never removed. A caption holding "=" therefore never finds its own entry.

#include <QString>
#include <QStringList>

namespace qf::docs {

class DirectoryMap {
public:
    // The value stored under `name`, or the empty text.
    QString value(const QString &name) const;
    void setValue(const QString &name, const QString &directory);
    // The raw "name=value" entries, in the order they were first added.
    const QStringList &entries() const { return m_entries; }

private:
    qsizetype indexOfName(const QString &name) const;
    QStringList m_entries;
};

}  // namespace qf::docs
