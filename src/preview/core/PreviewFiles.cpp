#include "preview/core/PreviewFiles.h"

#include "documents/core/AtomicFileWriter.h"
#include "documents/core/XdgPaths.h"
#include "files/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace qf::preview {

namespace {

// The record: one line per copy, the process id of the editor that made it and the copy's absolute path,
// percent-encoded. It is small; anything large is not one of ours.
constexpr qint64 kLargestRecord = 1024 * 1024;

struct RecordEntry {
    qint64 pid = 0;
    QString path;
};

// The file at `path` is a regular file of this user's, not a link.
bool isOwnRegularFile(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid();
}

// The names writeCopy() gives: ".NAME.XXXXXX.preview.EXT".
bool isPreviewCopyName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..*\\.[A-Za-z0-9_-]{6}\\.preview\\.[^./]+$"));
    return pattern.match(name).hasMatch();
}

// The entries of the record; none when it is missing, not the user's own regular file, or too large.
std::vector<RecordEntry> readRecord(const QString &recordFile)
{
    std::vector<RecordEntry> entries;
    if (!isOwnRegularFile(recordFile))
        return entries;
    QFile in(recordFile);
    if (in.size() > kLargestRecord || !in.open(QIODevice::ReadOnly))
        return entries;
    for (const QByteArray &line : in.readAll().split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space <= 0)
            continue;
        bool ok = false;
        const qint64 pid = line.first(space).toLongLong(&ok);
        const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(line.sliced(space + 1)));
        if (ok && pid > 0 && pid <= std::numeric_limits<pid_t>::max() && QDir::isAbsolutePath(path))
            entries.push_back({pid, path});
    }
    return entries;
}

// Rewrites the record (0600), or removes it when no entry is left. A record that is a link or someone
// else's is never written through.
void writeRecord(const QString &recordFile, const std::vector<RecordEntry> &entries)
{
    const QByteArray path = QFile::encodeName(recordFile);
    struct stat st {};
    const bool exists = ::lstat(path.constData(), &st) == 0;
    if (exists && (!S_ISREG(st.st_mode) || st.st_uid != ::getuid()))
        throw files::CommandError(files::createErrorText(recordFile, QStringLiteral("Not a file of this user")));
    if (entries.empty()) {
        if (exists)
            QFile::remove(recordFile);
        return;
    }
    QByteArray text;
    for (const RecordEntry &entry : entries)
        text += QByteArray::number(entry.pid) + ' ' + entry.path.toUtf8().toPercentEncoding("/") + '\n';
    if (exists && (st.st_mode & 077) != 0)
        ::chmod(path.constData(), 0600);
    docs::AtomicFileWriter writer(recordFile, files::FileSystem::system(), 0600);
    writer.write(text);
    writer.commit();
}

// Runs `change` on the record's entries under a lock, so that two editors never lose each other's.
template <typename Change>
void changeRecord(const QString &recordFile, Change change)
{
    const QString folder = QFileInfo(recordFile).absolutePath();
    if (!QDir().mkpath(folder))
        throw files::CommandError(files::createErrorText(recordFile, QStringLiteral("Cannot create the folder")));
    QLockFile lock(recordFile + QStringLiteral(".lock"));
    if (!lock.tryLock(5000))
        throw files::CommandError(files::createErrorText(recordFile, QStringLiteral("Cannot lock the file")));
    std::vector<RecordEntry> entries = readRecord(recordFile);
    if (change(entries))
        writeRecord(recordFile, entries);
}

bool isRunning(qint64 pid)
{
    // This process's own id in the record is left from an earlier editor that had the same id.
    if (pid == qint64(::getpid()))
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

QString defaultPreviewRecord()
{
    return docs::xdgStateHome() + QStringLiteral("/quillforge/preview-copies");
}

int removeLeftoverPreviewCopies(const QString &recordFile)
{
    if (!QFileInfo::exists(recordFile) && !QFileInfo(recordFile).isSymLink())
        return 0;
    int removed = 0;
    try {
        changeRecord(recordFile, [&](std::vector<RecordEntry> &entries) {
            const auto before = entries.size();
            std::erase_if(entries, [&](const RecordEntry &entry) {
                if (isRunning(entry.pid))
                    return false;
                const QFileInfo copy(entry.path);
                const QString folder = copy.absolutePath();
                // The folder as recorded, not another one a link now leads to.
                if (QFileInfo(folder).canonicalFilePath() == folder && isPreviewCopyName(copy.fileName()) &&
                    isOwnRegularFile(entry.path) && QFile::remove(entry.path))
                    ++removed;
                return true;
            });
            return entries.size() != before;
        });
    } catch (const files::CommandError &) {
        // A record that cannot be read or written: the leftovers stay, the editor starts all the same.
    }
    return removed;
}

PreviewFiles::PreviewFiles(const QString &scratchRoot, const QString &recordFile)
    : m_scratchRoot(scratchRoot),
      m_recordFile(recordFile)
{}

void PreviewFiles::removeCopy(const QString &copy)
{
    // The record names the copy by its canonical path.
    const QString canonical = QFileInfo(copy).canonicalFilePath();
    QFile::remove(copy);
    if (m_recordFile.isEmpty())
        return;
    try {
        changeRecord(m_recordFile, [&](std::vector<RecordEntry> &entries) {
            return std::erase_if(entries, [&](const RecordEntry &entry) {
                       return entry.pid == qint64(::getpid()) && entry.path == canonical;
                   }) > 0;
        });
    } catch (const files::CommandError &) {
        // Forgotten at the next start instead: the copy is gone, nothing matches its entry any more.
    }
}

PreviewFiles::~PreviewFiles()
{
    releaseAll();
}

void PreviewFiles::releaseAll()
{
    for (const QString &copy : std::as_const(m_copies))
        removeCopy(copy);
    m_copies.clear();
    m_scratch.reset();  // the private folder goes with what it held
}

void PreviewFiles::release(std::uint64_t key)
{
    if (const auto it = m_copies.constFind(key); it != m_copies.cend()) {
        removeCopy(*it);
        m_copies.erase(it);
    }
}

QString PreviewFiles::writeCopy(const QString &folder, const QString &name, QByteArrayView bytes, bool recorded)
{
    // ".page.Ab12Cd.preview.html": hidden, never the name of an existing file, and still ending in the
    // document's extension so that the browser reads it as the same kind of page.
    const QFileInfo info(name);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("html") : info.suffix();
    QTemporaryFile file(folder + QStringLiteral("/.") + info.completeBaseName() + QStringLiteral(".XXXXXX.preview.") +
                        suffix);
    file.setAutoRemove(false);
    if (!file.open())
        throw files::CommandError(files::createErrorText(folder + QLatin1Char('/') + name, file.errorString()));
    if (recorded && !m_recordFile.isEmpty()) {
        // Recorded before the text goes in; where no record can be kept the copy is still shown, and only
        // a kill before it is removed would leave it behind.
        const QString canonical = QFileInfo(file.fileName()).canonicalFilePath();
        try {
            changeRecord(m_recordFile, [&](std::vector<RecordEntry> &entries) {
                entries.push_back({qint64(::getpid()), canonical});
                return true;
            });
        } catch (const files::CommandError &) {
        }
    }
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush()) {
        const QString error = file.errorString();
        file.remove();
        throw files::CommandError(files::createErrorText(file.fileName(), error));
    }
    return file.fileName();
}

PreviewFiles::Shown PreviewFiles::prepare(std::uint64_t key, const QString &path, const QString &caption, bool modified,
                                          QByteArrayView bytes)
{
    release(key);
    if (!path.isEmpty() && !modified)
        return {path, false};
    if (!path.isEmpty()) {
        try {
            const QString copy = writeCopy(QFileInfo(path).absolutePath(), QFileInfo(path).fileName(), bytes, true);
            m_copies.insert(key, copy);
            return {copy, true};
        } catch (const files::CommandError &) {
            // A folder the user cannot write to: show it from the private folder instead.
        }
    }
    if (!m_scratch) {
        const QString root = m_scratchRoot.isEmpty() ? QDir::tempPath() : m_scratchRoot;
        m_scratch = std::make_unique<QTemporaryDir>(root + QStringLiteral("/quillforge-preview-XXXXXX"));
        if (!m_scratch->isValid()) {
            const QString error = m_scratch->errorString();
            m_scratch.reset();
            throw files::CommandError(files::createErrorText(root, error));
        }
    }
    const QString copy =
        writeCopy(m_scratch->path(), caption.isEmpty() ? QStringLiteral("page.html") : caption, bytes, false);
    m_copies.insert(key, copy);
    return {copy, false};
}

}  // namespace qf::preview
