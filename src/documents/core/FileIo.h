#pragma once
// Whole-file and block-wise reading for the document commands.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

namespace qf::docs {

// The whole content of a file. Throws CommandError "Unable to open file ..." with the full path and the
// system's error text when it cannot be read (missing, no permission, a directory, a read error).
QByteArray readWholeFile(const QString &path);

// Reads a file in large blocks without holding it whole: `onOpen` learns the file's size once it is open,
// then `onBlock` gets each block in order (a view valid during the call only). Failures throw as above.
void readFileInBlocks(const QString &path, const std::function<void(qint64 size)> &onOpen,
                      const std::function<void(QByteArrayView block)> &onBlock, qsizetype blockSize = 1 << 20);

}  // namespace qf::docs
