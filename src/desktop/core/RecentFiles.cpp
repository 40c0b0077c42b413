/*
 * Keeps a list of distinct absolute paths, newest in front, and builds the menu captions for them.
 * Adding and removing share one normalising helper, so two spellings of a path meet as the same
 * entry. The disk is consulted only when entries() is asked for, so a vanished file keeps its
 * place in the list.
 */
#include "desktop/core/RecentFiles.h"

#include <QDir>
#include <QFileInfo>

namespace qf::desktop {

namespace {
QString normalised(const QString &path)
{
    // Works on the text alone: in /home/u, "a/../b.txt" becomes "/home/u/b.txt", while a symbolic
    // link and its target remain two entries.
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}
}  // namespace

RecentFiles::RecentFiles(const QStringList &paths)
{
    // Oldest first, so that each add() puts the newer one in front.
    for (auto it = paths.crbegin(); it != paths.crend(); ++it)
        if (!it->isEmpty())
            add(*it);
}

void RecentFiles::add(const QString &path)
{
    const QString clean = normalised(path);
    m_paths.removeAll(clean);
    m_paths.prepend(clean);
    while (m_paths.size() > kLimit)
        m_paths.removeLast();
}

void RecentFiles::remove(const QString &path)
{
    m_paths.removeAll(normalised(path));
}

QList<RecentFiles::Entry> RecentFiles::entries(const std::function<bool(const QString &)> &exists) const
{
    QList<Entry> result;
    for (const QString &path : m_paths)
        result.append({path, exists ? exists(path) : QFileInfo(path).isFile()});
    return result;
}

QString recentFileCaption(int index, const QString &path)
{
    const QFileInfo info(path);
    QString name = info.fileName();
    // A menu reads a single & as the mark of a shortcut letter; doubled, it shows as a plain one.
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QString folder = QDir::toNativeSeparators(info.path());
    folder.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // Index 0 gives "&1 " and index 9 gives "1&0 ", which shows 10 and answers to the 0 key.
    const QString number = index < 9    ? QStringLiteral("&%1 ").arg(index + 1)
                           : index == 9 ? QStringLiteral("1&0 ")
                                        : QString();
    return number + name + QStringLiteral("  (") + folder + QLatin1Char(')');
}

}  // namespace qf::desktop
