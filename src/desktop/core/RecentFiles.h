#pragma once
// The files the user opened or saved last, newest first, as the File menu and the welcome view list them.

#include <QString>
#include <QStringList>

#include <functional>

namespace qf::desktop {

class RecentFiles {
public:
    static constexpr int kLimit = 10;

    explicit RecentFiles(const QStringList &paths = {});

    // Puts `path` (made absolute and clean) first; an earlier entry of the same file goes, and the oldest
    // entries beyond the limit fall off.
    void add(const QString &path);
    void remove(const QString &path);
    void clear() { m_paths.clear(); }

    const QStringList &paths() const { return m_paths; }

    struct Entry {
        QString path;
        bool available;  // false: the file is gone or is no longer a regular file
    };
    // The entries with whether each file is still there; `exists` is replaceable for tests.
    QList<Entry> entries(const std::function<bool(const QString &)> &exists = {}) const;

private:
    QStringList m_paths;
};

// A menu caption for entry `index` (0-based) of the list: "&1 name  (folder)", numbered 1 to 9 then 0.
QString recentFileCaption(int index, const QString &path);

}  // namespace qf::desktop
