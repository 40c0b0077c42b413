/*
 * Composes the messages of file errors and keeps each path beside its message as native bytes. Two
 * constructors encode the path and word the message through the functions below; the third takes
 * both ready-made.
 */
#include "files/Errors.h"

#include <QCoreApplication>
#include <QFile>

#include <cstring>

namespace qf::files {

namespace {
QString actionText(FileError::Action action, const QString &path, const QString &reason)
{
    return action == FileError::Action::Open ? openErrorText(path, reason) : createErrorText(path, reason);
}
}  // namespace

FileError::FileError(Action action, const QString &path, int systemError)
    : CommandError(actionText(action, path, systemErrorText(systemError))),
      m_nativePath(QFile::encodeName(path).toStdString()),
      m_systemError(systemError)
{}

FileError::FileError(Action action, const QString &path, const QString &reason)
    : CommandError(actionText(action, path, reason)),
      m_nativePath(QFile::encodeName(path).toStdString())
{}

// The message is decoded as UTF-8, but the path bytes are kept untouched, so a name that is not
// valid text survives.
FileError::FileError(const std::string &nativePath, const std::string &message)
    : CommandError(QString::fromStdString(message)),
      m_nativePath(nativePath)
{}

QString FileError::pathText() const
{
    return QFile::decodeName(QByteArray::fromStdString(m_nativePath));
}

QString openErrorText(const QString &path, const QString &reason)
{
    // Both places are filled in one call: with chained calls, a "%2" inside the path would be
    // replaced by the reason.
    return QCoreApplication::translate("Messages", "Unable to open file \"%1\": %2").arg(path, reason);
}

QString createErrorText(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("Messages", "Unable to create file \"%1\": %2").arg(path, reason);
}

QString systemErrorText(int systemError)
{
    return QString::fromLocal8Bit(std::strerror(systemError));
}

}  // namespace qf::files
