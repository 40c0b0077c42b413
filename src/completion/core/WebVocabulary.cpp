/*
 * Loads three word lists from disk and answers lookups by caret context. For each file, load gets
 * the data lines from readLines, parses them into a local container and moves that into the
 * vocabulary only at the end, so a bad line in one file leaves the other two untouched. The lists
 * are sorted and freed of duplicates, and candidates hands out copies of them, merging two lists
 * for attribute names.
 */
#include "completion/core/WebVocabulary.h"

#include <QFile>
#include <QStringList>

#include <optional>

#include <algorithm>
#include <cctype>
#include <set>

namespace qf::completion {

namespace {

constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;  // the generated files are tens of kilobytes

std::string lower(std::string s)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 0x7f may give.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool isPlainEntry(const QByteArray &word)
{
    if (word.isEmpty())
        return false;
    // Rejects spaces, tabs and control characters; bytes from 0x80 up pass, so UTF-8 text is
    // accepted.
    return std::all_of(word.begin(), word.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u != 0x7f;
    });
}

// The data lines of a file, or nothing with a reason in `errors`.
std::optional<std::vector<QByteArray>> readLines(const QString &path, QStringList *errors)
{
    // Reports only if the caller gave a list; the empty optional makes load skip the file, leaving
    // its lists empty.
    auto fail = [&](const QString &why) -> std::optional<std::vector<QByteArray>> {
        if (errors)
            errors->append(QStringLiteral("%1: %2").arg(path, why));
        return std::nullopt;
    };
    QFile file(path);
    if (!file.exists())
        return fail(QStringLiteral("the file is missing"));
    // Tested before readAll, so an oversized file is not pulled into memory.
    if (file.size() > kMaxFileSize)
        return fail(QStringLiteral("the file is too large to be a word list"));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("the file cannot be read (%1)").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    if (bytes.contains('\0'))
        return fail(QStringLiteral("the file is not a text file"));
    std::vector<QByteArray> lines;
    for (QByteArray line : bytes.split('\n')) {
        // Must precede the empty test: a blank line ending in CRLF would otherwise count as data
        // and fail isPlainEntry on the carriage return.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        lines.push_back(line);
    }
    return lines;
}

void sortUnique(std::vector<std::string> &v)
{
    std::sort(v.begin(), v.end());
    // std::unique drops only adjacent equals, hence the sort first.
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace

WebVocabulary WebVocabulary::load(const QString &folder, QStringList *errors)
{
    WebVocabulary vocabulary;
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');

    auto damaged = [&](const QString &file, int lineNo) {
        if (errors)
            errors->append(QStringLiteral("%1: line %2 is damaged; the file was ignored").arg(base + file).arg(lineNo));
    };

    if (auto lines = readLines(base + QStringLiteral("html-elements.txt"), errors)) {
        std::vector<std::string> elements;
        int n = 0;
        for (const QByteArray &line : *lines) {
            ++n;
            if (!isPlainEntry(line)) {
                damaged(QStringLiteral("html-elements.txt"), n);
                // Discards what was read before the bad line too, so a damaged file adds no
                // partial list.
                elements.clear();
                break;
            }
            elements.push_back(line.toStdString());
        }
        sortUnique(elements);
        vocabulary.m_elements = std::move(elements);
    }

    if (auto lines = readLines(base + QStringLiteral("html-attributes.txt"), errors)) {
        std::map<std::string, std::vector<std::string>> attributes;
        int n = 0;
        for (const QByteArray &line : *lines) {
            ++n;
            const QList<QByteArray> fields = line.split('\t');
            // The size test comes first, so fields[1] is read only when it exists.
            if (fields.size() != 2 || !isPlainEntry(fields[0]) || !isPlainEntry(fields[1])) {
                damaged(QStringLiteral("html-attributes.txt"), n);
                attributes.clear();
                break;
            }
            // The key is folded to match the lookup in candidates: lines for "DIV" and "div" fill
            // one list.
            attributes[lower(fields[0].toStdString())].push_back(fields[1].toStdString());
        }
        for (auto &[element, names] : attributes)
            sortUnique(names);
        vocabulary.m_attributes = std::move(attributes);
    }

    if (auto lines = readLines(base + QStringLiteral("css-properties.txt"), errors)) {
        std::vector<std::string> properties;
        std::map<std::string, std::vector<std::string>> values;
        int n = 0;
        for (const QByteArray &line : *lines) {
            ++n;
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() > 2 || !isPlainEntry(fields[0])) {
                damaged(QStringLiteral("css-properties.txt"), n);
                properties.clear();
                values.clear();
                break;
            }
            properties.push_back(fields[0].toStdString());
            // A property without a value field gets no entry in `values`; candidates then returns
            // an empty list for it.
            if (fields.size() == 2) {
                // Lines repeating a property add to the same list.
                auto &list = values[fields[0].toStdString()];
                // Splitting "a  b" at single spaces yields an empty middle piece, which is
                // skipped.
                for (const QByteArray &value : fields[1].split(' '))
                    if (!value.isEmpty())
                        list.push_back(value.toStdString());
                sortUnique(list);
            }
        }
        sortUnique(properties);
        vocabulary.m_properties = std::move(properties);
        vocabulary.m_values = std::move(values);
    }
    return vocabulary;
}

std::vector<std::string> WebVocabulary::candidates(const WebContext &context) const
{
    switch (context.slot) {
    case WebSlot::ElementName:
        return m_elements;
    case WebSlot::AttributeName: {
        std::vector<std::string> names;
        // Two passes: "*" fetches the global attributes, and the empty string stands for the
        // context's own element. An element without an entry still gets the global ones.
        for (const char *key : {"*", ""}) {
            const std::string element = *key ? std::string(key) : lower(context.element);
            if (const auto it = m_attributes.find(element); it != m_attributes.end())
                names.insert(names.end(), it->second.begin(), it->second.end());
        }
        // A name listed both globally and for the element is offered once.
        sortUnique(names);
        return names;
    }
    case WebSlot::CssProperty:
        return m_properties;
    case WebSlot::CssValue: {
        const auto it = m_values.find(lower(context.property));
        return it == m_values.end() ? std::vector<std::string>{} : it->second;
    }
    case WebSlot::None:
        break;
    }
    return {};
}

}  // namespace qf::completion
