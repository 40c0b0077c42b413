/*
 * Keeps recovery copies of open documents on disk, so that a later editor can offer what a stopped
 * one left behind. Each running editor owns one locked folder inside a common store, with one file
 * per document key: a text header, a blank line, then the raw text. A folder whose lock can be
 * taken has no living owner, and its copies are orphans to claim and later discard. The writer
 * queues writes and removals for a single background thread, so callers don't wait for the disk;
 * the store must outlive it.
 */
#include "RecoveryStore.h"

#include "AtomicFileWriter.h"
#include "XdgPaths.h"
#include "files/Errors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace qf::docs {

using files::CommandError;
using files::createErrorText;

namespace {

constexpr char kMagic[] = "QUILLFORGE-RECOVERY 1";
constexpr char kLockName[] = "lock";
constexpr char kCopyPrefix[] = "doc-";
constexpr char kCopySuffix[] = ".qfr";

// The value must not hold a line feed, because the decoder ends a field there; free text is
// therefore percent-encoded by the caller.
QByteArray field(const char *name, const QByteArray &value)
{
    return QByteArray(name) + ": " + value + '\n';
}

using files::LineBreak;

// These spellings are part of the file format and must stay in step with lineBreakNamed(), which
// reads them back.
QByteArray lineBreakName(LineBreak lineBreak)
{
    switch (lineBreak) {
    case LineBreak::CrLf:
        return "crlf";
    case LineBreak::Cr:
        return "cr";
    case LineBreak::Lf:
        break;
    }
    return "lf";
}

std::optional<LineBreak> lineBreakNamed(const QByteArray &name)
{
    if (name == "lf")
        return LineBreak::Lf;
    if (name == "crlf")
        return LineBreak::CrLf;
    if (name == "cr")
        return LineBreak::Cr;
    return std::nullopt;
}

// Anything but "1" or "0" gives no value, which makes the decoder refuse the whole copy rather
// than guess.
std::optional<bool> flagNamed(const QByteArray &value)
{
    if (value == "1")
        return true;
    if (value == "0")
        return false;
    return std::nullopt;
}

QString notPrivateText(const QString &folder)
{
    return QCoreApplication::translate("Messages", "the folder %1 is not a private folder of this user").arg(folder);
}

// Makes `folder` if it is missing, 0700, and checks that it is a folder of this user's, not a link;
// narrows a wider mode. Throws CommandError otherwise.
void makePrivateFolder(const QString &folder, bool withParents)
{
    const QByteArray path = QFile::encodeName(folder);
    if (withParents) {
        // Only the parents are made here; the folder itself is left to mkdir() below, so that it
        // starts out as 0700.
        const QString parent = QFileInfo(folder).absolutePath();
        if (!QDir().mkpath(parent))
            throw CommandError(createErrorText(folder, QStringLiteral("Cannot create the folder")));
    }
    // EEXIST is no failure yet: what already stands there is judged by the checks that follow.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw CommandError(createErrorText(folder, QString::fromLocal8Bit(std::strerror(errno))));
    // lstat() looks at the name itself, so a symbolic link fails the S_ISDIR test even when it
    // points to a folder.
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        throw CommandError(notPrivateText(folder));
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        throw CommandError(notPrivateText(folder));
}

// Narrows an existing file or folder of ours to its owner's bits (a copy 0600, a folder 0700): those kept
// by an older editor may be open to others.
void makePrivate(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    struct stat st {};
    // Missing files, links and other users' files are left alone. The mask only takes bits away:
    // 0644 becomes 0600 and 0755 becomes 0700.
    if (::lstat(path.constData(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) &&
        st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::chmod(path.constData(), st.st_mode & 0700);
}

// The key of a copy's file name, or none for any other file.
std::optional<std::uint64_t> keyOfCopyName(const QString &name)
{
    if (!name.startsWith(QLatin1String(kCopyPrefix)) || !name.endsWith(QLatin1String(kCopySuffix)))
        return std::nullopt;
    // sizeof counts the terminating zero of the array, hence the -1: both the prefix and the
    // suffix are 4 characters long.
    const qsizetype prefix = qsizetype(sizeof kCopyPrefix) - 1;
    const qsizetype suffix = qsizetype(sizeof kCopySuffix) - 1;
    const QString digits = name.mid(prefix, name.size() - prefix - suffix);
    bool ok = false;
    const qulonglong key = digits.toULongLong(&ok);
    // Exactly 20 digits are required, as copyName() writes them, so "doc-7.qfr" is not taken for a
    // copy and removeFolder() will not delete it.
    if (!ok || digits.size() != 20)
        return std::nullopt;
    return key;
}

// Sorted by number, since the order of the directory listing is not relied on; a missing folder
// gives an empty list.
std::vector<std::uint64_t> copyKeys(const QString &folder)
{
    std::vector<std::uint64_t> keys;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        if (auto key = keyOfCopyName(name))
            keys.push_back(*key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Twenty digits hold the largest 64-bit key, 18446744073709551615. Key 7 becomes
// "doc-00000000000000000007.qfr".
QString copyName(std::uint64_t key)
{
    return QLatin1String(kCopyPrefix) + QStringLiteral("%1").arg(qulonglong(key), 20, 10, QLatin1Char('0')) +
           QLatin1String(kCopySuffix);
}

std::unique_ptr<QLockFile> makeLock(const QString &folder)
{
    auto lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + QLatin1String(kLockName));
    // Only a dead owner makes a lock stale: a long-running editor never touches its lock file again.
    lock->setStaleLockTime(0);
    return lock;
}

// The caller unlocks first. Only copies and the lock file are removed, so this must be called only
// when the copies are no longer wanted.
void removeFolder(const QString &folder)
{
    QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        if (keyOfCopyName(name) || name == QLatin1String(kLockName))
            dir.remove(name);
    // Anything else in the folder is not ours to delete: the folder then stays.
    QDir().rmdir(folder);
}

}  // namespace

QByteArray recoveryCopyHeader(const RecoveryCopy &copy)
{
    QByteArray out = QByteArray(kMagic) + '\n';
    // Percent-encoding keeps the header line-based whatever the caption holds: "a b" is stored as
    // "a%20b", and a line feed as "%0A".
    out += field("caption", copy.caption.toUtf8().toPercentEncoding());
    // The line is left out for a document without a path, so the decoder can tell that from any
    // stored path.
    if (copy.path)
        out += field("path", copy.path->toUtf8().toPercentEncoding());
    out += field("caret", QByteArray::number(copy.caret));
    out += field("line-break", lineBreakName(copy.lineBreaks.usual));
    out += field("mixed-breaks", copy.lineBreaks.mixed ? "1" : "0");
    out += field("final-break", copy.lineBreaks.final ? lineBreakName(*copy.lineBreaks.final) : "none");
    out += field("byte-order-mark", copy.byteOrderMark ? "1" : "0");
    out += field("valid-utf8", copy.validUtf8 ? "1" : "0");
    out += field("read-as-is", copy.readAsIs ? "1" : "0");
    out += field("one-empty-line", copy.oneEmptyLine ? "1" : "0");
    if (!copy.legacyCharset.isEmpty())
        out += field("legacy-charset", copy.legacyCharset.toUtf8().toPercentEncoding());
    // The size is in bytes, not characters, and lets the decoder notice a text that was cut short.
    out += field("length", QByteArray::number(copy.text.size()));
    out += '\n';
    return out;
}

QByteArray encodeRecoveryCopy(const RecoveryCopy &copy)
{
    return recoveryCopyHeader(copy) + copy.text;
}

// Reads the fields in any order up to the blank line and takes the rest as text. One malformed
// known field refuses the whole copy; unknown names are skipped, so new fields can be added
// without changing the first line.
std::optional<RecoveryCopy> decodeRecoveryCopy(const QByteArray &bytes)
{
    qsizetype at = 0;
    auto nextLine = [&]() -> std::optional<QByteArray> {
        // A last line without its line feed counts as missing, so a header cut off in the middle
        // is refused.
        const qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            return std::nullopt;
        QByteArray line = bytes.sliced(at, end - at);
        at = end + 1;
        return line;
    };
    if (nextLine() != QByteArray(kMagic))
        return std::nullopt;
    RecoveryCopy copy;
    std::optional<qint64> length;
    bool haveCaption = false;
    for (;;) {
        const std::optional<QByteArray> line = nextLine();
        if (!line)
            return std::nullopt;
        if (line->isEmpty())
            break;
        // Refuses both a line without a separator (-1) and one with an empty name (0).
        const qsizetype colon = line->indexOf(": ");
        if (colon <= 0)
            return std::nullopt;
        const QByteArray name = line->first(colon);
        const QByteArray value = line->sliced(colon + 2);
        bool ok = true;
        if (name == "caption") {
            copy.caption = QString::fromUtf8(QByteArray::fromPercentEncoding(value));
            haveCaption = true;
        } else if (name == "path") {
            copy.path = QString::fromUtf8(QByteArray::fromPercentEncoding(value));
        } else if (name == "caret") {
            copy.caret = value.toLongLong(&ok);
        } else if (name == "length") {
            length = value.toLongLong(&ok);
        } else if (name == "line-break") {
            const std::optional<LineBreak> lineBreak = lineBreakNamed(value);
            ok = lineBreak.has_value();
            copy.lineBreaks.usual = lineBreak.value_or(LineBreak::Lf);
        } else if (name == "final-break") {
            // "none" also yields no value here, so the next line tells that valid case from an
            // unknown name.
            copy.lineBreaks.final = lineBreakNamed(value);
            ok = value == "none" || copy.lineBreaks.final.has_value();
        } else if (name == "mixed-breaks" || name == "byte-order-mark" || name == "valid-utf8" ||
                   name == "read-as-is" || name == "one-empty-line") {
            const std::optional<bool> flag = flagNamed(value);
            ok = flag.has_value();
            // validUtf8 is the fallback of this chain: a new flag has to be added both to the
            // condition above and here, or it would overwrite that one.
            bool &target = name == "mixed-breaks"      ? copy.lineBreaks.mixed
                           : name == "byte-order-mark" ? copy.byteOrderMark
                           : name == "read-as-is"      ? copy.readAsIs
                           : name == "one-empty-line"  ? copy.oneEmptyLine
                                                       : copy.validUtf8;
            target = flag.value_or(target);
        } else if (name == "legacy-charset") {
            copy.legacyCharset = QString::fromUtf8(QByteArray::fromPercentEncoding(value));
        }  // fields of later versions are passed over
        if (!ok)
            return std::nullopt;
    }
    // `at` now points just past the blank line. With a header of 200 bytes and a length of 50, the
    // file must have exactly 250 bytes; 249 or 251 are refused.
    if (!haveCaption || !length || *length < 0 || *length != bytes.size() - at)
        return std::nullopt;
    copy.text = bytes.sliced(at);
    // A caret outside the text is pulled in rather than refused: 80 in a text of 50 bytes becomes
    // 50.
    copy.caret = std::clamp<qint64>(copy.caret, 0, copy.text.size());
    return copy;
}

QString defaultRecoveryFolder()
{
    return xdgStateHome() + QStringLiteral("/quillforge/recovery");
}

RecoveryStore::RecoveryStore(const QString &storeFolder) : m_store(QDir::cleanPath(storeFolder))
{
    // The folder name starts with the time, so that orphans sort oldest first; the process id and a
    // random part keep two editors started in the same millisecond apart.
    const QString name = QStringLiteral("%1-%2-%3")
                             .arg(QDateTime::currentMSecsSinceEpoch(), 16, 10, QLatin1Char('0'))
                             .arg(qint64(::getpid()))
                             .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    // An example name is "0001700000000000-4242-0000beef". Sixteen padded digits make the order by
    // name the order by time.
    m_folder = m_store + QLatin1Char('/') + name;
    // The store comes first, because the second call does not make parents. The lock file needs
    // the finished folder to lie in.
    makePrivateFolder(m_store, true);
    makePrivateFolder(m_folder, false);
    m_lock = makeLock(m_folder);
    if (!m_lock->tryLock(0))
        throw CommandError(createErrorText(m_folder + QLatin1Char('/') + QLatin1String(kLockName),
                                           QStringLiteral("Cannot lock the recovery folder")));
    makePrivate(m_lock->fileName());
}

RecoveryStore::~RecoveryStore()
{
    // A folder still holding copies is kept for a later editor to claim, as are the claimed
    // folders that were not discarded; unlocking makes them claimable.
    const bool empty = copyKeys(m_folder).empty();
    m_lock->unlock();
    if (empty)
        removeFolder(m_folder);
    for (auto &claimed : m_claimed)
        claimed->unlock();
}

QString RecoveryStore::copyPath(std::uint64_t key) const
{
    return m_folder + QLatin1Char('/') + copyName(key);
}

void RecoveryStore::write(std::uint64_t key, const RecoveryCopy &copy)
{
    // The header and the text go out one after the other: joined first, a long document's copy would
    // hold its text twice in memory.
    const QString path = copyPath(key);
    // The writer keeps an existing copy's mode: narrowed first, so the new copy is private too.
    makePrivate(path);
    // The header must go first: the decoder finds the start of the text by reading through it.
    AtomicFileWriter writer(path, files::FileSystem::system(), 0600);
    writer.write(recoveryCopyHeader(copy));
    writer.write(copy.text);
    writer.commit();
}

void RecoveryStore::remove(std::uint64_t key)
{
    // The result is ignored, so removing a key that never had a copy is harmless.
    QFile::remove(copyPath(key));
}

std::vector<std::uint64_t> RecoveryStore::keys() const
{
    return copyKeys(m_folder);
}

// Returns only folders not handed out before, oldest first. Their locks stay in m_claimed, so no
// other editor can claim them until they are discarded or this store is destroyed.
std::vector<OrphanedCopies> RecoveryStore::claimOrphans()
{
    std::vector<OrphanedCopies> found;
    // Links are passed over: an editor's folder is always a real folder inside the store.
    QStringList names =
        QDir(m_store).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : names) {
        const QString folder = m_store + QLatin1Char('/') + name;
        // The comparison works because both paths are built from the same cleaned m_store.
        if (folder == m_folder)
            continue;
        bool alreadyClaimed = false;
        for (const auto &claimed : m_claimed)
            alreadyClaimed |= claimed->fileName() == folder + QLatin1Char('/') + QLatin1String(kLockName);
        if (alreadyClaimed)
            continue;
        auto lock = makeLock(folder);
        if (!lock->tryLock(0))
            continue;  // its editor is running
        OrphanedCopies orphans{folder, {}};
        makePrivate(folder);
        for (std::uint64_t key : copyKeys(folder)) {
            makePrivate(folder + QLatin1Char('/') + copyName(key));
            QFile file(folder + QLatin1Char('/') + copyName(key));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            if (auto copy = decodeRecoveryCopy(file.readAll()))
                orphans.copies.push_back(std::move(*copy));
        }
        // Checks the files as well as the decoded copies: a folder whose copies could not be read
        // is kept and returned with an empty list, not deleted.
        if (orphans.copies.empty() && copyKeys(folder).empty()) {
            lock->unlock();
            removeFolder(folder);  // left empty by an editor that stopped between making and using it
            continue;
        }
        m_claimed.push_back(std::move(lock));
        found.push_back(std::move(orphans));
    }
    return found;
}

void RecoveryStore::discardOrphans(const OrphanedCopies &orphans)
{
    // Must be spelled as makeLock() builds it, so `orphans.folder` has to come unchanged from
    // claimOrphans().
    const QString lockName = orphans.folder + QLatin1Char('/') + QLatin1String(kLockName);
    auto it = std::find_if(m_claimed.begin(), m_claimed.end(),
                           [&](const auto &lock) { return lock->fileName() == lockName; });
    if (it == m_claimed.end())
        return;  // not claimed by this editor: not ours to delete
    (*it)->unlock();
    m_claimed.erase(it);
    removeFolder(orphans.folder);
}

// The thread enters run() at once, so the mutex, the conditions and the queue must be declared
// before m_thread in the class.
RecoveryWriter::RecoveryWriter(RecoveryStore &store, Failure onFailure)
    : m_store(store),
      m_onFailure(std::move(onFailure)),
      m_thread([this] { run(); })
{}

// Jobs still waiting are carried out before join() returns, since run() looks at m_stop only when
// the queue is empty.
RecoveryWriter::~RecoveryWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

// With jobs for 5 and 7 waiting, a new one for 5 leaves 7, 5. A removal thus replaces a waiting
// write, and runs after one already in progress.
void RecoveryWriter::enqueue(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        // A waiting job of the same document is superseded; the one being written is not in the queue.
        std::erase_if(m_jobs, [&](const Job &waiting) { return waiting.key == job.key; });
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void RecoveryWriter::write(std::uint64_t key, RecoveryCopy copy)
{
    enqueue({key, std::move(copy)});
}

void RecoveryWriter::remove(std::uint64_t key)
{
    enqueue({key, std::nullopt});
}

// Blocks until the queue is empty and no job is in hand. Called from the failure callback it would
// never return, because m_busy is still set there.
void RecoveryWriter::flush()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void RecoveryWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_jobs.empty()) {
            if (m_stop)
                return;
            continue;
        }
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Set under the same lock as the pop, so flush() never sees an empty queue while this job
        // is still unaccounted for.
        m_busy = true;
        // The disk work runs unlocked so that enqueue() does not wait for it.
        lock.unlock();
        try {
            if (job.copy)
                m_store.write(job.key, *job.copy);
            else
                m_store.remove(job.key);
        } catch (const CommandError &error) {
            // Runs on the writer's thread with the mutex free, so the callback may queue another
            // job but must not assume the caller's thread.
            if (m_onFailure)
                m_onFailure(error.message());
        }
        lock.lock();
        m_busy = false;
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}

}  // namespace qf::docs
