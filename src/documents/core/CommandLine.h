#pragma once
// The documents named on the command line, so that a shell and the desktop's "Open with" open files.

#include <QString>
#include <QStringList>

namespace qf::docs {

// The document paths among `arguments` (the program name excluded), made absolute against `startDir` (the
// working directory at start-up, before the program moves to its own folder). The options of the
// translation facility ("--lang fr", "-l fr", "--lang=fr") and of the debug logger ("--debug-log FILE",
// "--debug-log=FILE") are skipped with their values; after "--" every argument is a path; "file:" URLs
// become local paths.
QStringList documentPathsFromArguments(const QStringList &arguments, const QString &startDir);

}  // namespace qf::docs
