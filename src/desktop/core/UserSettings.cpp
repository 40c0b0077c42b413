#include "desktop/core/UserSettings.h"

#include "documents/core/XdgPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qf::desktop {

QString defaultSettingsFile()
{
    return docs::xdgConfigHome() + QStringLiteral("/quillforge/quillforge.conf");
}

namespace {
// Qt reads much damage leniently; a file cut short or zero-filled by a crash holds NUL bytes, which no
// settings file of ours does.
bool holdsNul(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains('\0');
}

// Whether saving can write `path`: the file itself when it is there, else the nearest folder above it
// that exists (the missing ones are made when saving).
bool canWrite(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.isFile() && info.isWritable();
    QFileInfo folder(info.absolutePath());
    while (!folder.exists() && folder.absoluteFilePath() != folder.absolutePath())
        folder = QFileInfo(folder.absolutePath());
    return folder.isDir() && folder.isWritable();
}
}  // namespace

UserSettings::UserSettings(const QString &file) : m_file(file)
{
    m_settings = std::make_unique<QSettings>(m_file, QSettings::IniFormat);
    const QSettings::Status status = m_settings->status();
    if (status == QSettings::AccessError) {
        // Unreadable, perhaps for this run only: leave it as it is and go on with the defaults.
        m_problem = QCoreApplication::translate("Messages", "The settings file %1 could not be read; the editor "
                                                            "starts with its default settings.")
                        .arg(QDir::toNativeSeparators(m_file));
        return;
    }
    if (status == QSettings::NoError && !holdsNul(m_file)) {
        // Said at the start, while the user can still do something about it, not when the window closes.
        if (!canWrite(m_file))
            m_problem = QCoreApplication::translate("Messages", "The settings file %1 cannot be written; settings "
                                                                "changed in this run will not be kept.")
                            .arg(QDir::toNativeSeparators(m_file));
        return;
    }
    // Damaged: start afresh, keeping the file's bytes beside it rather than overwriting them.
    m_settings.reset();
    const QString aside = m_file + QStringLiteral(".damaged");
    QFile::remove(aside);
    const bool kept = QFile::rename(m_file, aside);
    m_problem = kept ? QCoreApplication::translate("Messages", "The settings file %1 was damaged and was kept as "
                                                               "%2; the editor starts with its default settings.")
                           .arg(QDir::toNativeSeparators(m_file), QDir::toNativeSeparators(aside))
                     : QCoreApplication::translate("Messages", "The settings file %1 was damaged; the editor "
                                                               "starts with its default settings.")
                           .arg(QDir::toNativeSeparators(m_file));
    m_settings = std::make_unique<QSettings>(m_file, QSettings::IniFormat);
    if (!kept)
        m_settings->clear();  // the damaged file could not be moved: defaults, and saving replaces it
}

QVariant UserSettings::value(const char *key, const QVariant &fallback) const
{
    return m_settings->value(QLatin1String(key), fallback);
}

void UserSettings::setValue(const char *key, const QVariant &value)
{
    m_settings->setValue(QLatin1String(key), value);
}

bool UserSettings::sync()
{
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return true;
    m_problem = QCoreApplication::translate("Messages", "The settings could not be saved to %1.")
                    .arg(QDir::toNativeSeparators(m_file));
    return false;
}

}  // namespace qf::desktop
