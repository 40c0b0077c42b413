#pragma once
// Translations read from gettext files: ".po" (text) and ".mo" (binary). Only what the window needs:
// contexts, singular messages (a plural entry contributes its first form), the header's charset.
// Fuzzy and obsolete entries are left out, as gettext's own tools do.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace qf::shell {

class MessageCatalog {
public:
    void insert(const QString &context, const QString &source, const QString &translation);

    // The translation of `source` in `context`, falling back on an entry without context; a null
    // string when the catalog has none.
    QString find(const QString &context, const QString &source) const;

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    QHash<QString, QString> m_entries;  // key: context + '\x04' + source, or source alone
};

struct CatalogError {
    int line = 0;  // 1-based line of a ".po" file; 0 for ".mo" files
    QString message;
};

// Parse a ".po" file's bytes. A malformed file gives an error naming the line, never a partial catalog.
std::optional<MessageCatalog> parsePo(const QByteArray &bytes, CatalogError *error = nullptr);

// Parse a ".mo" file's bytes (either byte order); a truncated or corrupt file gives an error.
std::optional<MessageCatalog> parseMo(const QByteArray &bytes, CatalogError *error = nullptr);

// Reads `path` and parses it by its extension (".mo", anything else as ".po").
std::optional<MessageCatalog> loadCatalog(const QString &path, CatalogError *error = nullptr);

}  // namespace qf::shell
