#pragma once
// Opening a page in the user's web browser. The browser is the application registered for http links,
// not the one registered for HTML files: once this editor is installed, that one may well be the editor
// itself. Its desktop entry's Exec line gives the command, which is started without a shell.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace qf::preview {

// The Exec line of a desktop entry's [Desktop Entry] group (localised keys and other groups ignored);
// empty when there is none.
QString desktopEntryExec(const QByteArray &desktopFile);

// Splits an Exec line into a program and its arguments as the desktop entry rules say (double quotes,
// backslash escapes inside them), putting `url` where %u, %U, %f or %F stands (a local path for %f/%F),
// dropping the other field codes, and adding `url` at the end when the line names no field for it.
// Null for a line that cannot be parsed (an unclosed quote, nothing to run).
std::optional<QStringList> browserCommand(const QString &exec, const QUrl &url);

// The desktop entry file for `desktopId` ("firefox-esr.desktop") in the user's and the system's
// application folders ($XDG_DATA_HOME, $XDG_DATA_DIRS), or empty.
QString findDesktopEntry(const QString &desktopId);

}  // namespace qf::preview
