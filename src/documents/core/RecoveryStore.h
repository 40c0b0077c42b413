#pragma once
// Recovery copies of modified documents, so that a crash, a kill or a power cut loses nothing typed.
//
// Each running editor keeps its copies in a folder of its own inside the store, and holds a lock file
// there while it runs. A folder whose lock is free belongs to an editor that is no longer running: its
// copies are what the next start offers to restore. Two running editors therefore never touch each
// other's copies, and a copy is only ever replaced atomically, so a crash while writing leaves the
// previous copy whole.

#include "files/TextLines.h"

#include <QByteArray>
#include <QLockFile>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qf::docs {

// What is kept of one modified document.
struct RecoveryCopy {
    QString caption;              // the tab caption
    std::optional<QString> path;  // the file the document belongs to; none for a document never saved
    qint64 caret = 0;             // byte position of the caret
    QByteArray text;              // the document's bytes, as the editor holds them
    // How the document's file was written, so that saving the recovered document gives that form back.
    files::LineBreaks lineBreaks{};
    bool byteOrderMark = false;
    bool validUtf8 = true;
    QString legacyCharset{};    // empty when the file was read as UTF-8
    bool readAsIs = false;      // read byte for byte (dropped): a reload reads it so again
    bool oneEmptyLine = false;  // the file held a lone break: an empty text saves as that break

    friend bool operator==(const RecoveryCopy &, const RecoveryCopy &) = default;
};

// The copy's file format: a header line, "key: value" lines with percent-encoded values, an empty line,
// then the text bytes. The length is recorded, so a truncated file is recognised and refused. Fields an
// older copy lacks take their defaults (line feeds, no byte-order mark).
QByteArray encodeRecoveryCopy(const RecoveryCopy &copy);
// What precedes the text in the encoding: encodeRecoveryCopy() is this followed by the text.
QByteArray recoveryCopyHeader(const RecoveryCopy &copy);
// Null when `bytes` is not a whole, well-formed copy.
std::optional<RecoveryCopy> decodeRecoveryCopy(const QByteArray &bytes);

// $XDG_STATE_HOME/quillforge/recovery, or ~/.local/state/quillforge/recovery when the variable is unset
// or not an absolute path (as the freedesktop base directory rules say).
QString defaultRecoveryFolder();

// The copies one earlier editor left behind.
struct OrphanedCopies {
    QString folder;                    // that editor's folder in the store
    std::vector<RecoveryCopy> copies;  // in the order the documents were first copied
};

class RecoveryStore {
public:
    // Opens the store at `storeFolder` for this running editor: makes its own folder and locks it. The
    // copies hold what the user typed, so the store and its folders are the user's alone (0700, wider
    // modes are narrowed) and the copies 0600. Throws CommandError when a folder cannot be made or locked,
    // or when the store is not a folder of this user's (a link, or someone else's).
    explicit RecoveryStore(const QString &storeFolder);
    // Removes this editor's folder when no copy is left in it; copies that remain (for instance after
    // Abort in the error box) stay for the next start.
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    const QString &folder() const { return m_folder; }

    // Writes the copy of document `key` atomically, replacing the previous one. Safe to call from any
    // thread; calls for one key must not overlap (RecoveryWriter orders them). Throws CommandError.
    void write(std::uint64_t key, const RecoveryCopy &copy);
    // Removes the copy of document `key`, if there is one.
    void remove(std::uint64_t key);
    // The keys of the copies this editor holds.
    std::vector<std::uint64_t> keys() const;

    // The copies left by editors that are no longer running, oldest editor first. Each such folder is
    // locked by this editor from now on, so a second editor starting at the same time cannot offer the
    // same copies too. Unreadable copies are skipped and stay on disk.
    std::vector<OrphanedCopies> claimOrphans();
    // Deletes an orphaned folder once its copies were restored (and copied again by this editor) or
    // discarded on purpose.
    void discardOrphans(const OrphanedCopies &orphans);

private:
    QString copyPath(std::uint64_t key) const;

    QString m_store;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    std::vector<std::unique_ptr<QLockFile>> m_claimed;
};

// Writes copies in the background, one at a time and in the order asked, so that a large document's
// copy never holds up typing and a late write can never bring back a copy that was removed after it.
// A copy still waiting when a newer one of the same document arrives is dropped.
class RecoveryWriter {
public:
    using Failure = std::function<void(const QString &message)>;

    // `onFailure` runs on the writer's thread with the error text of a write that failed.
    explicit RecoveryWriter(RecoveryStore &store, Failure onFailure = {});
    // Finishes every write asked for, then stops.
    ~RecoveryWriter();

    void write(std::uint64_t key, RecoveryCopy copy);
    void remove(std::uint64_t key);
    // Returns once everything asked for before the call is on disk.
    void flush();

private:
    struct Job {
        std::uint64_t key;
        std::optional<RecoveryCopy> copy;  // none: remove
    };
    void run();
    void enqueue(Job job);

    RecoveryStore &m_store;
    Failure m_onFailure;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace qf::docs
