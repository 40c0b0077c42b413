#pragma once
// The one way files are read: documents, templates, legacy pages and the application's own text files.
// A path is checked before anything can block on it: it is opened without waiting, and only a regular
// file is read (a FIFO would wait for a writer forever, a device like /dev/zero never ends). A file is read
// up to the size it had when it was opened: another program appending to it cannot keep a read going.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

namespace qf::files {

// A fast hash of a byte stream, the same whatever pieces the bytes come in. It tells whether a file still
// holds the bytes the editor read or wrote; it is kept in memory only (Qt's hash is seeded per process),
// and guards against accidents, not against someone crafting a collision.
class ContentHash {
public:
    void add(QByteArrayView bytes);
    quint64 value() const;

private:
    static constexpr qsizetype kChunk = 64 * 1024;
    void addChunk(QByteArrayView chunk);

    size_t m_hash = 0x9E3779B97F4A7C15u;
    QByteArray m_partial;  // the bytes of a chunk not complete yet
};

// What a file was when it was last read or written, to notice later changes made by others.
struct FileStamp {
    qint64 size = -1;              // bytes; -1 when unknown
    qint64 changeTime = -1;        // last modification, in nanoseconds since the epoch; -1 when unknown
    qint64 statusChangeTime = -1;  // last change of content or status (ctime): no program can set it back
    quint64 device = 0;            // with the inode: which file it is; a file renamed over it is another one
    quint64 inode = 0;

    // Not part of the file's state, and not compared:
    std::optional<quint64> contentHash;  // ContentHash of the bytes read or written, when they were seen whole
    qint64 takenAt = -1;                 // when the stamp was taken, in nanoseconds since the epoch

    // The same file in the same state: same file, size and times. A change through this file updates its
    // status change time; one through a new file has another inode.
    bool operator==(const FileStamp &other) const
    {
        return size == other.size && changeTime == other.changeTime && statusChangeTime == other.statusChangeTime &&
               device == other.device && inode == other.inode;
    }

    // Whether a change could hide behind an equal stamp: file times advance in clock ticks (coarse on some
    // file systems, a second or two on others), so a write just before or after the stamp was taken may
    // leave every time as it was.
    bool mayHideAChange() const;
};

// The stamp of the file at `path` as it is now, without its content hash; the unknown stamp when it cannot
// be examined.
FileStamp stampOf(const QString &path);

// The whole content of a file, up to the size it had when opened. Throws FileError "Unable to open file
// ..." with the full path and the reason when it cannot be read: the system's error text (missing, no
// permission, a directory, a read error) or kNotRegularFile for a FIFO, socket or device. `stamp` gets the
// file's stamp with the hash of the bytes returned.
QByteArray readWholeFile(const QString &path, FileStamp *stamp = nullptr);

// What a read in blocks saw.
struct BlocksRead {
    FileStamp stamp;    // as opened, with the size and hash of the bytes actually handed over
    bool grew = false;  // the file had more bytes than when it was opened: they were left unread
};

// Reads a file in large blocks without holding it whole, up to the size it had when opened (less if it
// shrinks meanwhile): `onOpen` learns the file's stamp once it is open, then `onBlock` gets each block in
// order (a view valid during the call only). Failures throw as above.
BlocksRead readFileInBlocks(const QString &path, const std::function<void(const FileStamp &stamp)> &onOpen,
                            const std::function<void(QByteArrayView block)> &onBlock, qsizetype blockSize = 1 << 20);

// Whether the file at `path` still holds what `known` was taken of. When the stamps are equal and no change
// can hide behind them, the file is not read. Otherwise a `known` with a content hash has the file read and
// hashed: the same bytes mean only its status changed (touch, chmod, the same bytes written again), and
// `known` takes the file's new stamp, so that the next look is cheap again. False when the file differs or
// is gone, or when its stamp differs and `known` has no hash to compare with. A file that cannot be read
// holds what it did while it keeps its size, modification time and inode.
bool stillHolds(const QString &path, FileStamp &known);

}  // namespace qf::files
