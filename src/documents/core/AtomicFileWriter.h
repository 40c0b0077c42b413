#pragma once
// Replaces a file's content so that the old content stays intact until the new one is safely on disk:
// the bytes go to a temporary file beside the target, which is flushed to disk and then renamed over the
// target. The target keeps its permissions, owner, group and extended attributes, and a target reached
// through symbolic links is updated where it lies, the links staying links.
//
// Links are followed by the writer itself, one path component at a time, with the rule the kernel applies
// with fs.protected_symlinks whatever the system's setting: in a sticky folder that everybody may write
// (/tmp), a link is followed, and an existing file written, only when the saver or the folder's owner owns
// it. A link planted there by another user is refused with "Permission denied".
//
// Where a rename would break what the file is, the new bytes are copied over the target in place instead:
// a file with several hard links, and a file whose owner or group the new file could not be given. The
// temporary file is written and flushed first, so a failure while copying leaves the new text in it and the
// error says where. A writable file in a folder that takes no new file is written in place from memory, its
// old bytes read first so that a failure part way puts them back.

#include "files/FileSystem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <sys/types.h>

namespace qf::docs {

class AtomicFileWriter {
public:
    // Creates the temporary file for replacing `path`. Every failure, here and later, throws FileError
    // "Unable to create file ..." with `path` made absolute and the system's error text; the target is then
    // untouched and no temporary file is left behind, except the new text's copy named in the message when
    // copying in place failed part way. A file that does not exist yet is created with `newFileMode` less
    // the process's umask (0600 for files only their owner may read).
    //
    // The steps that can fail once the temporary file exists go through `fs`, which tests replace to make a
    // save fail at a chosen step, for faults (full disk, I/O error) that cannot be produced on demand:
    // writeSome() and sync() serve both the temporary file and, when copying in place, the target;
    // renameIn() renames within the target's folder.
    explicit AtomicFileWriter(const QString &path, files::FileSystem &fs = files::FileSystem::system(),
                              mode_t newFileMode = 0666);
    // Without commit() the temporary file is removed and the target stays as it was.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    void write(QByteArrayView bytes);
    // Flushes the new content to disk and puts it in the target's place.
    void commit();

private:
    [[noreturn]] void fail(int err);
    // A failure after the target's bytes were touched: the flushed temporary file is kept and named, or,
    // without one, the old bytes read beforehand are put back.
    [[noreturn]] void failAfterTouchingTarget(int err);
    void readOldBytes();
    void restoreOldBytes();
    void discard();
    int openTemporary();
    void openTargetForWriting();
    int writeAll(int fd, const char *data, qsizetype size);
    void commitByRename();
    void commitInPlace();

    QString m_displayPath;
    QByteArray m_dirPath;  // the target's folder, links resolved ("" for the root)
    QByteArray m_name;     // the target's name in that folder
    QByteArray m_tempName;
    files::FileSystem &m_fs;
    int m_dirFd = -1;     // the target's folder, opened while resolving the path
    int m_fileFd = -1;    // the existing target, opened as a path only
    int m_fd = -1;        // the temporary file
    int m_targetFd = -1;  // the target opened for writing, when it is written in place
    bool m_exists = false;
    bool m_inPlace = false;
    mode_t m_oldMode = 0;
    uid_t m_oldUid = 0;
    gid_t m_oldGid = 0;
    dev_t m_oldDev = 0;
    ino_t m_oldIno = 0;
    qint64 m_size = 0;
    QByteArray m_buffer;    // the new bytes, when there is no temporary file
    QByteArray m_oldBytes;  // the old bytes then, to put back if writing fails part way
    bool m_haveOldBytes = false;
    mode_t m_newFileMode = 0666;
};

// Writes `bytes` as the whole new content of `path` with an AtomicFileWriter.
void writeFileAtomically(const QString &path, QByteArrayView bytes,
                         files::FileSystem &fs = files::FileSystem::system());

}  // namespace qf::docs
