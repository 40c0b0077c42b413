/*
 * Chooses the file a browser gets for a document and keeps track of the copies made for it.
 * prepare() first drops the document's previous copy, then returns its own file, a copy beside it,
 * or a copy in a private folder made on first need. m_copies holds at most one path per key, which
 * is how release() and releaseAll() find what to delete.
 */
#include "PreviewFiles.h"

#include "files/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace qf::app {

PreviewFiles::PreviewFiles(const QString &scratchRoot) : m_scratchRoot(scratchRoot) {}

PreviewFiles::~PreviewFiles()
{
    releaseAll();
}

void PreviewFiles::releaseAll()
{
    for (const QString &copy : std::as_const(m_copies))
        QFile::remove(copy);
    m_copies.clear();
    m_scratch.reset();  // the private folder goes with what it held
}

void PreviewFiles::release(std::uint64_t key)
{
    if (const auto it = m_copies.constFind(key); it != m_copies.cend()) {
        // The path lives in the map entry, so the file goes before the entry does.
        QFile::remove(*it);
        m_copies.erase(it);
    }
}

QString PreviewFiles::writeCopy(const QString &folder, const QString &name, QByteArrayView bytes)
{
    // ".page.Ab12Cd.preview.html": hidden, never the name of an existing file, and still ending in the
    // document's extension so that the browser reads it as the same kind of page.
    const QFileInfo info(name);
    // "report.v2.htm" gives ".report.v2.", six random characters and ".preview.htm".
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("html") : info.suffix();
    QTemporaryFile file(folder + QStringLiteral("/.") + info.completeBaseName() + QStringLiteral(".XXXXXX.preview.") +
                        suffix);
    // Otherwise the file would vanish when this method returns, before the browser could read it.
    file.setAutoRemove(false);
    if (!file.open())
        throw files::CommandError(files::createErrorText(folder + QLatin1Char('/') + name, file.errorString()));
    // Flushing brings out a failure, such as a full disk, that buffering would hide until later.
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
            const QString copy = writeCopy(QFileInfo(path).absolutePath(), QFileInfo(path).fileName(), bytes);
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
            // With the failed folder dropped, the next call tries again to make one.
            m_scratch.reset();
            throw files::CommandError(files::createErrorText(root, error));
        }
    }
    // A failure here is not caught: no other place is left to try.
    const QString copy = writeCopy(m_scratch->path(), caption.isEmpty() ? QStringLiteral("page.html") : caption, bytes);
    m_copies.insert(key, copy);
    return {copy, false};
}

}  // namespace qf::app
