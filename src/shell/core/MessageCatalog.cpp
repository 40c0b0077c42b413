/*
 * Turns gettext files into a table from context and source text to translation. loadCatalog reads
 * the file and hands its bytes to parsePo or parseMo; both gather RawEntry records still in the
 * file's charset, and buildCatalog then finds the header, decodes the entries and drops the
 * unusable ones. Failures leave through fail(), so a caller gets either a complete catalog or
 * nullopt with the reason.
 */
#include "shell/core/MessageCatalog.h"

#include <QFile>
#include <QStringDecoder>

#include <map>
#include <vector>

namespace qf::shell {

namespace {

// The byte that .mo files put between context and id. Using it in the hash keys too keeps context
// "a" with source "bc" apart from context "ab" with source "c".
constexpr char kContextSeparator = '\x04';

QString catalogKey(const QString &context, const QString &source)
{
    // An empty context and no context share the same key, the bare source, which is also what
    // find() falls back on.
    return context.isEmpty() ? source : context + QChar(kContextSeparator) + source;
}

// An entry as read, still in the file's bytes: the charset is known only once the header is read.
struct RawEntry {
    // Needed beside `context` because the header is recognised by having no context at all, which
    // an empty byte array alone cannot tell.
    bool hasContext = false;
    QByteArray context;
    // Tells the header's msgid "" from an entry where no msgid was seen yet; parsePo refuses a
    // msgstr in the second case.
    bool hasId = false;
    QByteArray id;
    QByteArray idPlural;
    // Keyed by plural index. The catalog takes index 0 only; the others are kept so that parsePo
    // can notice a repeated index.
    std::map<int, QByteArray> translations;
    bool fuzzy = false;
};

// "Content-Type: text/plain; charset=ISO-8859-1\n" -> "ISO-8859-1"; UTF-8 when unset or a placeholder.
QByteArray charsetOfHeader(const QByteArray &header)
{
    for (const QByteArray &line : header.split('\n')) {
        const QByteArray lower = line.toLower();
        if (!lower.startsWith("content-type:"))
            continue;
        // The search runs on the lowercase copy but the value is cut from `line`, so the charset
        // keeps its spelling. Lowercasing bytes does not change their number, so the offset fits
        // both; 8 is the length of "charset=".
        const qsizetype at = lower.indexOf("charset=");
        if (at < 0)
            break;
        QByteArray charset = line.mid(at + 8).trimmed();
        if (const qsizetype end = charset.indexOf(';'); end >= 0)
            charset.truncate(end);
        charset = charset.trimmed();
        if (!charset.isEmpty() && charset != "CHARSET")
            return charset;
    }
    return "UTF-8";
}

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // A negative result doubles as the "not a digit" test that ends the \x loop in appendQuoted.
    return -1;
}

// Parses the C-like quoted string starting at `pos` of `line` and appends its bytes to `out`.
bool appendQuoted(const QByteArray &line, qsizetype pos, QByteArray &out, QString &problem)
{
    // On failure `out` may already hold part of the string; the callers give up the whole parse
    // then, so the remains are never used.
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
    if (pos >= line.size() || line[pos] != '"') {
        problem = QStringLiteral("a quoted string is expected");
        return false;
    }
    ++pos;
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c == '"') {
            // `pos` is already past the closing quote, so only blanks may remain on the line.
            if (!line.mid(pos).trimmed().isEmpty()) {
                problem = QStringLiteral("unexpected text after the closing quote");
                return false;
            }
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last character leaves the loop and is reported as a missing closing
        // quote.
        if (pos >= line.size())
            break;
        const char e = line[pos++];
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'v':
            out += '\v';
            break;
        case '\\':
        case '"':
        case '\'':
        case '?':
            out += e;
            break;
        case 'x': {
            int value = 0, digits = 0;
            // At most two digits are taken, so the value fits a byte: "\x41B" gives 4 * 16 + 1 =
            // 65, an 'A', followed by a plain 'B'.
            while (pos < line.size() && hexValue(line[pos]) >= 0 && digits < 2) {
                value = value * 16 + hexValue(line[pos++]);
                ++digits;
            }
            if (digits == 0) {
                problem = QStringLiteral("\\x without hexadecimal digits");
                return false;
            }
            out += char(value);
            break;
        }
        default:
            if (isOctal(e)) {
                // The first digit was consumed as `e`, so up to two more follow: "\101" runs
                // through 1, 8 and 65, again an 'A'.
                int value = e - '0', digits = 1;
                while (pos < line.size() && isOctal(line[pos]) && digits < 3) {
                    value = value * 8 + (line[pos++] - '0');
                    ++digits;
                }
                // Three octal digits can exceed a byte: "\777" is 511, which the mask reduces to
                // 255.
                out += char(value & 0xff);
                break;
            }
            problem = QStringLiteral("unknown escape sequence \\%1").arg(QLatin1Char(e));
            return false;
        }
    }
    problem = QStringLiteral("the closing quote is missing");
    return false;
}

std::optional<MessageCatalog> fail(CatalogError *error, int line, const QString &message)
{
    // `error` may be null when the caller does not want the reason. Returning nullopt in the
    // parsers' own result type lets them write "return fail(...)".
    if (error)
        *error = {line, message};
    return std::nullopt;
}

// Decodes every entry with the header's charset and keeps the translated ones.
std::optional<MessageCatalog> buildCatalog(const std::vector<RawEntry> &entries, CatalogError *error)
{
    QByteArray charset = "UTF-8";
    // A pass of its own, because the charset must be settled before anything is decoded and the
    // header is not required to come first. Should several entries look like a header, the last
    // one counts. The fuzzy flag is not consulted here, so a fuzzy header still sets the charset.
    for (const RawEntry &e : entries) {
        if (!e.hasContext && e.id.isEmpty() && e.translations.count(0))
            charset = charsetOfHeader(e.translations.at(0));
    }
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return fail(error, 0, QStringLiteral("unsupported charset \"%1\"").arg(QString::fromLatin1(charset)));
    const auto decode = [&decoder](const QByteArray &bytes) { return QString(decoder.decode(bytes)); };

    MessageCatalog catalog;
    for (const RawEntry &e : entries) {
        // The empty id also drops the header, so its text can never come back as a translation.
        if (e.id.isEmpty() || e.fuzzy)
            continue;
        const auto first = e.translations.find(0);
        // An empty msgstr means not translated yet. Left out, it makes find() give a null string
        // instead of blanking the text.
        if (first == e.translations.end() || first->second.isEmpty())
            continue;
        catalog.insert(decode(e.context), decode(e.id), decode(first->second));
    }
    return catalog;
}

}  // namespace

void MessageCatalog::insert(const QString &context, const QString &source, const QString &translation)
{
    // A repeated key replaces the earlier translation, so the last entry inserted wins.
    m_entries.insert(catalogKey(context, source), translation);
}

QString MessageCatalog::find(const QString &context, const QString &source) const
{
    // Without a context the key is the source itself, so the lookup below already covers that
    // case.
    if (!context.isEmpty()) {
        if (const auto it = m_entries.constFind(catalogKey(context, source)); it != m_entries.cend())
            return *it;
    }
    return m_entries.value(source);
}

std::optional<MessageCatalog> parsePo(const QByteArray &bytes, CatalogError *error)
{
    // The keyword read last in the current entry. The order checks and the decision that a new
    // entry begins both rest on it.
    enum class Field { None, Context, Id, IdPlural, Translation };

    std::vector<RawEntry> entries;
    RawEntry current;
    bool started = false;
    Field last = Field::None;
    // The field that continuation lines add to. It points into `current`, so flush must clear it,
    // or a stray string would land in the next entry.
    QByteArray *target = nullptr;
    int lastLine = 0;  // the last line that held something

    const auto flush = [&] {
        // False only for the final call, when nothing has followed the last flush except comments
        // or blanks, or the input had no entry.
        if (started)
            entries.push_back(std::move(current));
        // Needed even after the move, since a moved-from entry has no guaranteed content and its
        // flags would stay set.
        current = RawEntry{};
        started = false;
        last = Field::None;
        target = nullptr;
    };

    QByteArray text = bytes;
    // A UTF-8 byte order mark would otherwise stick to the first line and make it an unknown
    // keyword or a misread comment.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i + 1);
        // Trimming also removes the carriage return of files with CRLF line ends.
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        lastLine = lineNumber;
        if (line.startsWith('#')) {
            // A comment after a translation starts the next entry; its flags belong to that entry.
            if (last == Field::Translation)
                flush();
            if (line.startsWith("#~")) {
                current.fuzzy = false;  // the flags belonged to the obsolete entry, which is dropped
            } else if (line.startsWith("#,") && line.contains("fuzzy")) {
                current.fuzzy = true;
            }
            continue;
        }
        QString problem;
        // A bare string continues the field opened last: msgid "" followed by "Hello " and "world"
        // gives the id "Hello world".
        if (line.startsWith('"')) {
            if (!target)
                return fail(error, lineNumber, QStringLiteral("a string without msgid or msgstr"));
            if (!appendQuoted(line, 0, *target, problem))
                return fail(error, lineNumber, problem);
            continue;
        }

        qsizetype end = 0;
        // The opening quote ends the keyword as well, so msgid"Open" is read without a blank
        // between.
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '"')
            ++end;
        const QByteArray keyword = line.left(end);
        if (keyword == "msgctxt") {
            // Entries need no blank line or comment between them. The flush resets `last` to None,
            // which lets the order check below pass for the new entry.
            if (last == Field::Translation)
                flush();
            if (last != Field::None)
                return fail(error, lineNumber, QStringLiteral("msgctxt must come first in an entry"));
            current.hasContext = true;
            target = &current.context;
            last = Field::Context;
        } else if (keyword == "msgid") {
            if (last == Field::Translation)
                flush();
            // A preceding msgctxt is fine here; only a second msgid before the msgstr is refused.
            if (last == Field::Id || last == Field::IdPlural)
                return fail(error, lineNumber, QStringLiteral("msgid repeated before msgstr"));
            current.hasId = true;
            target = &current.id;
            last = Field::Id;
        } else if (keyword == "msgid_plural") {
            if (last != Field::Id)
                return fail(error, lineNumber, QStringLiteral("msgid_plural must follow msgid"));
            target = &current.idPlural;
            last = Field::IdPlural;
        } else if (keyword.startsWith("msgstr")) {
            if (!current.hasId)
                return fail(error, lineNumber, QStringLiteral("msgstr without msgid"));
            // A plain msgstr counts as index 0 and "msgstr[2]" as 2, so msgstr and msgstr[0] in
            // one entry are a repetition.
            int index = 0;
            const QByteArray suffix = keyword.mid(6);
            if (!suffix.isEmpty()) {
                bool ok = suffix.startsWith('[') && suffix.endsWith(']');
                if (ok)
                    index = suffix.mid(1, suffix.size() - 2).toInt(&ok);
                if (!ok || index < 0)
                    return fail(error, lineNumber,
                                QStringLiteral("malformed plural index in %1").arg(QString::fromLatin1(keyword)));
            }
            // Must come before the operator[] below, which creates the index it is asked for.
            if (current.translations.count(index))
                return fail(error, lineNumber, QStringLiteral("msgstr repeated in one entry"));
            target = &current.translations[index];
            last = Field::Translation;
        } else {
            return fail(error, lineNumber, QStringLiteral("unknown keyword \"%1\"").arg(QString::fromUtf8(keyword)));
        }
        started = true;
        if (!appendQuoted(line, end, *target, problem))
            return fail(error, lineNumber, problem);
    }
    // An entry cut off at the end of the file has no later keyword to expose it, so it is checked
    // here, before flush would accept it.
    if (started && last != Field::Translation)
        return fail(error, lastLine, QStringLiteral("the last entry has no msgstr"));
    flush();
    return buildCatalog(entries, error);
}

std::optional<MessageCatalog> parseMo(const QByteArray &bytes, CatalogError *error)
{
    // Held in 64 bits so that the sums of 32-bit offsets and lengths compared with it below cannot
    // wrap around.
    const auto size = quint64(bytes.size());
    // The header is seven 32-bit words, 28 bytes; this check covers every fixed offset read below,
    // the furthest being word(16).
    if (size < 28)
        return fail(error, 0, QStringLiteral("too short for a .mo file"));
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    // Put together byte by byte as little-endian whatever the host is, so finding the reversed
    // magic number means that the file is big-endian.
    const quint32 magicLittle =
        quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16 | quint32(data[3]) << 24;
    bool bigEndian;
    if (magicLittle == 0x950412deu)
        bigEndian = false;
    else if (magicLittle == 0xde120495u)
        bigEndian = true;
    else
        return fail(error, 0, QStringLiteral("not a .mo file (wrong magic number)"));

    // Does no bounds check of its own: the four bytes at `offset` must already be known to lie
    // inside the file.
    const auto word = [&](quint64 offset) -> quint32 {
        const uchar *p = data + offset;
        return bigEndian ? quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]
                         : quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
    };
    // The major revision is in the upper 16 bits; 0 and 1 are accepted with any minor revision.
    if ((word(4) >> 16) > 1)
        return fail(error, 0, QStringLiteral("unsupported .mo file revision"));
    const quint64 count = word(8);
    const quint64 originals = word(12);
    const quint64 translations = word(16);
    // Each table row takes 8 bytes, a length and an offset. Three strings with a table at 28 fill
    // bytes 28 to 51, so the file needs at least 52. This also bounds `count` before it is used to
    // reserve memory.
    if (originals + count * 8 > size || translations + count * 8 > size)
        return fail(error, 0, QStringLiteral("the string tables lie outside the file"));

    const auto stringAt = [&](quint64 table, quint64 i, QByteArray &out) {
        const quint64 length = word(table + i * 8);
        const quint64 offset = word(table + i * 8 + 4);
        // The row itself was covered by the table check, but the place it points to comes from the
        // file and needs its own.
        if (offset + length > size)
            return false;
        out = QByteArray(bytes.constData() + offset, qsizetype(length));
        return true;
    };

    std::vector<RawEntry> entries;
    entries.reserve(count);
    for (quint64 i = 0; i < count; ++i) {
        QByteArray original, translation;
        if (!stringAt(originals, i, original) || !stringAt(translations, i, translation))
            return fail(error, 0, QStringLiteral("string %1 lies outside the file").arg(i));
        RawEntry e;
        e.hasId = true;
        // Plural forms follow the first one after a NUL; a context precedes the id after EOT.
        if (const qsizetype nul = original.indexOf('\0'); nul >= 0)
            original.truncate(nul);
        // "menu\x04Open" becomes context "menu" and id "Open"; the id is what remains after the
        // separator is removed too.
        if (const qsizetype eot = original.indexOf(kContextSeparator); eot >= 0) {
            e.hasContext = true;
            e.context = original.left(eot);
            original.remove(0, eot + 1);
        }
        if (const qsizetype nul = translation.indexOf('\0'); nul >= 0)
            translation.truncate(nul);
        e.id = original;
        e.translations[0] = translation;
        entries.push_back(std::move(e));
    }
    return buildCatalog(entries, error);
}

std::optional<MessageCatalog> loadCatalog(const QString &path, CatalogError *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, 0, file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so without this check a half-read file
    // could be parsed as if it were complete.
    if (file.error() != QFileDevice::NoError)
        return fail(error, 0, file.errorString());
    return path.endsWith(QStringLiteral(".mo"), Qt::CaseInsensitive) ? parseMo(bytes, error) : parsePo(bytes, error);
}

}  // namespace qf::shell
