#pragma once
// The one way files are read: documents, templates, legacy pages and the application's own text files.
// A path is checked before anything can block on it: it is opened without waiting, and only a regular
// file is read (a FIFO would wait for a writer forever, a device like /dev/zero never ends).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

namespace qf::files {

// What a file was when it was last read or written, to notice later changes made by others.
struct FileStamp {
    qint64 size = -1;        // bytes; -1 when unknown
    qint64 changeTime = -1;  // last modification, in nanoseconds since the epoch; -1 when unknown

    bool operator==(const FileStamp &) const = default;
};

// The stamp of the file at `path` as it is now; the unknown stamp when it cannot be examined.
FileStamp stampOf(const QString &path);

// The whole content of a file. Throws FileError "Unable to open file ..." with the full path and the
// reason when it cannot be read: the system's error text (missing, no permission, a directory, a read
// error) or kNotRegularFile for a FIFO, socket or device.
QByteArray readWholeFile(const QString &path, FileStamp *stamp = nullptr);

// Reads a file in large blocks without holding it whole: `onOpen` learns the file's stamp once it is open,
// then `onBlock` gets each block in order (a view valid during the call only). Failures throw as above.
void readFileInBlocks(const QString &path, const std::function<void(const FileStamp &stamp)> &onOpen,
                      const std::function<void(QByteArrayView block)> &onBlock, qsizetype blockSize = 1 << 20);

}  // namespace qf::files
