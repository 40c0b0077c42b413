#pragma once
// The files a browser preview shows. A saved, unmodified document is shown from its own file. A modified
// one is shown as it is in the editor: its text goes to a hidden temporary file beside it, so that
// relative links, images and style sheets resolve as they will once it is saved. A document never saved
// is written to a private temporary folder. Temporary copies go when the document previews again, when it
// closes, and when the editor ends.

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace qf::app {

class PreviewFiles {
public:
    // `scratchRoot` holds the private folder for documents that have no folder of their own; empty means
    // the system's temporary folder.
    explicit PreviewFiles(const QString &scratchRoot = {});
    ~PreviewFiles();
    PreviewFiles(const PreviewFiles &) = delete;
    PreviewFiles &operator=(const PreviewFiles &) = delete;

    struct Shown {
        QString file;         // what to hand to the browser
        bool besideDocument;  // a temporary copy sits in the document's folder (links resolve)
    };

    // The file that shows document `key` (`path` empty for a document never saved, `caption` its tab
    // caption, `bytes` its text). Throws CommandError when a needed copy cannot be written anywhere.
    Shown prepare(std::uint64_t key, const QString &path, const QString &caption, bool modified, QByteArrayView bytes);
    // Removes the temporary copy of document `key`, if any.
    void release(std::uint64_t key);
    // Removes every temporary copy.
    void releaseAll();

private:
    QString writeCopy(const QString &folder, const QString &name, QByteArrayView bytes);

    QString m_scratchRoot;
    std::unique_ptr<QTemporaryDir> m_scratch;
    QHash<std::uint64_t, QString> m_copies;
};

}  // namespace qf::app
