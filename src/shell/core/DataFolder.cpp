/*
 * Looks for a ressources directory on disk and always returns a path, even when neither place has
 * one, so the result does not prove that the data exists.
 */
#include "shell/core/DataFolder.h"

#include <QDir>
#include <QFileInfo>

namespace qf::shell {

QString resolveDataFolder(const QString &programDir)
{
    const QDir beside(programDir);
    if (QFileInfo(beside.filePath(QStringLiteral("ressources"))).isDir())
        return beside.absolutePath();
    const QString installed = QDir::cleanPath(beside.absoluteFilePath(QStringLiteral("../share/quillforge")));
    if (QFileInfo(installed + QStringLiteral("/ressources")).isDir())
        return installed;
    return beside.absolutePath();
}

}  // namespace qf::shell
