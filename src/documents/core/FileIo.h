#pragma once
// Whole-file reading for the document commands.

#include <QByteArray>
#include <QString>

namespace qf::docs {

// The whole content of a file. Throws CommandError "Unable to open file ..." with the full path and the
// system's error text when it cannot be read (missing, no permission, a directory, a read error).
QByteArray readWholeFile(const QString &path);

}  // namespace qf::docs
