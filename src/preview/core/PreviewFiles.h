#pragma once
// The files a browser preview shows. A saved, unmodified document is shown from its own file. A modified
// one is shown as it is in the editor: its text goes to a hidden temporary file beside it, so that
// relative links, images and style sheets resolve as they will once it is saved. A document never saved
// is written to a private temporary folder. Temporary copies go when the document previews again, when it
// closes, and when the editor ends. Each copy beside a document is first recorded in a small list of the
// user's (0600), so that the copies of an editor that was killed are removed at the next start.

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace qf::preview {

// $XDG_STATE_HOME/quillforge/preview-copies: the copies made beside documents by running editors.
QString defaultPreviewRecord();

// Removes the copies that editors no longer running recorded in `recordFile` and forgets them. Only what
// is certainly such a copy goes: a regular file of this user's (not a link), named as a preview copy,
// at the very place recorded; a recorded folder that is now reached through a link is left alone. The
// entries of running editors stay. Returns how many copies were removed.
int removeLeftoverPreviewCopies(const QString &recordFile = defaultPreviewRecord());

class PreviewFiles {
public:
    // `scratchRoot` holds the private folder for documents that have no folder of their own; empty means
    // the system's temporary folder. Copies beside documents are recorded in `recordFile` (empty: not
    // recorded).
    explicit PreviewFiles(const QString &scratchRoot = {}, const QString &recordFile = defaultPreviewRecord());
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
    QString writeCopy(const QString &folder, const QString &name, QByteArrayView bytes, bool recorded);
    void removeCopy(const QString &copy);

    QString m_scratchRoot;
    QString m_recordFile;
    std::unique_ptr<QTemporaryDir> m_scratch;
    QHash<std::uint64_t, QString> m_copies;
};

}  // namespace qf::preview
