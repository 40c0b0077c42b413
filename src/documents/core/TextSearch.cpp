#include "TextSearch.h"

#include "files/Utf8.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qf::docs {

// Files, lines and kinds come from the file layer.
using namespace files;

namespace {

// Full lower-case forms of every code point that has one different from itself, and the reverse: for each
// code point, those whose lower-case form contains it. Built once from Qt's Unicode tables (about 10 ms).
class CaseFolding {
public:
    static const CaseFolding &instance()
    {
        static const CaseFolding folding;
        return folding;
    }

    // The lower-case form of a unit; a raw byte stays itself.
    std::u32string_view lower(const char32_t &unit) const
    {
        if (unit < 0x80)
            return {&m_ascii[unit], 1};
        const auto it = m_lower.find(unit);
        return it == m_lower.end() ? std::u32string_view(&unit, 1) : std::u32string_view(it->second);
    }

    // Every code point whose lower-case form contains `c`, `c` itself included when lower-casing keeps it.
    std::vector<char32_t> sourcesOf(char32_t c) const
    {
        std::vector<char32_t> out;
        const std::u32string_view own = lower(c);
        if (own.find(c) != std::u32string_view::npos)
            out.push_back(c);
        const auto it = m_sources.find(c);
        if (it != m_sources.end())
            out.insert(out.end(), it->second.begin(), it->second.end());
        return out;
    }

private:
    CaseFolding()
    {
        for (char32_t c = 0; c < 0x80; ++c)
            m_ascii[c] = (c >= 'A' && c <= 'Z') ? c + 32 : c;
        for (char32_t c = 0x80; c < 0x110000; ++c) {
            if (c >= 0xD800 && c < 0xE000)
                continue;
            // The per-character table misses full mappings such as U+0130's, but those letters are upper case.
            if (QChar::toLower(c) == c && !QChar::isUpper(c) && !QChar::isTitleCase(c))
                continue;
            const QString lowered = QString::fromUcs4(&c, 1).toLower();
            std::u32string units;
            for (qsizetype i = 0; i < lowered.size(); ++i) {
                char32_t u = lowered[i].unicode();
                if (QChar::isHighSurrogate(u) && i + 1 < lowered.size()) {
                    u = QChar::surrogateToUcs4(lowered[i].unicode(), lowered[i + 1].unicode());
                    ++i;
                }
                units.push_back(u);
            }
            if (units.size() == 1 && units[0] == c)
                continue;
            for (char32_t u : units) {
                std::vector<char32_t> &list = m_sources[u];
                if (std::find(list.begin(), list.end(), c) == list.end())
                    list.push_back(c);
            }
            m_lower.emplace(c, std::move(units));
        }
        for (char32_t c = 'A'; c <= 'Z'; ++c)
            m_sources[c + 32].push_back(c);
    }

    std::array<char32_t, 0x80> m_ascii{};
    std::unordered_map<char32_t, std::u32string> m_lower;
    std::unordered_map<char32_t, std::vector<char32_t>> m_sources;
};

std::u32string codePointsOf(QStringView text)
{
    std::u32string out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = QChar::ReplacementCharacter;
        }
        out.push_back(c);
    }
    return out;
}

unsigned char firstUtf8Byte(char32_t c)
{
    std::string bytes;
    appendUtf8(bytes, c);
    return static_cast<unsigned char>(bytes.front());
}

void addUnique(std::vector<unsigned char> &set, unsigned char b)
{
    if (std::find(set.begin(), set.end(), b) == set.end())
        set.push_back(b);
}

bool contains(const std::vector<unsigned char> &set, unsigned char b)
{
    return std::find(set.begin(), set.end(), b) != set.end();
}

// The first position i in [pos, limit) whose byte is in `first` and, when `second` is not empty, whose next
// byte is in `second`; `limit` when there is none. The caller keeps i + 1 inside the text when `second` is
// used. This is the whole cost of a search that finds nothing, so it looks at 16 bytes at a time.
qsizetype scanCandidates(const unsigned char *data, qsizetype pos, qsizetype limit,
                         const std::vector<unsigned char> &first, const std::vector<unsigned char> &second)
{
#if defined(__SSE2__)
    if (first.size() <= 4 && second.size() <= 4) {
        __m128i firstSet[4];
        __m128i secondSet[4];
        for (size_t k = 0; k < first.size(); ++k)
            firstSet[k] = _mm_set1_epi8(static_cast<char>(first[k]));
        for (size_t k = 0; k < second.size(); ++k)
            secondSet[k] = _mm_set1_epi8(static_cast<char>(second[k]));
        const int firstCount = int(first.size());
        const int secondCount = int(second.size());
        // With a second set the load at i + 1 reads one byte further, which the limit already allows for.
        while (limit - pos >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + pos));
            __m128i hit = _mm_cmpeq_epi8(v, firstSet[0]);
            for (int k = 1; k < firstCount; ++k)
                hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, firstSet[k]));
            if (secondCount > 0) {
                const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + pos + 1));
                __m128i next = _mm_cmpeq_epi8(w, secondSet[0]);
                for (int k = 1; k < secondCount; ++k)
                    next = _mm_or_si128(next, _mm_cmpeq_epi8(w, secondSet[k]));
                hit = _mm_and_si128(hit, next);
            }
            const int mask = _mm_movemask_epi8(hit);
            if (mask != 0)
                return pos + __builtin_ctz(unsigned(mask));
            pos += 16;
        }
    }
#endif
    for (; pos < limit; ++pos) {
        if (contains(first, data[pos]) && (second.empty() || contains(second, data[pos + 1])))
            return pos;
    }
    return limit;
}

bool isWordUnit(char32_t u)
{
    return u < kRawByteBase && (u == '_' || QChar::isLetterOrNumber(u) || QChar::isMark(u));
}

// The unit that ends just before byte `pos` (which is greater than 0).
Utf8Unit unitBefore(QByteArrayView text, qsizetype pos)
{
    for (qsizetype start = pos - 1; start >= 0 && start >= pos - 4; --start) {
        const auto b = static_cast<unsigned char>(text[start]);
        if ((b & 0xC0) != 0x80) {
            const Utf8Unit u = decodeUtf8At(text, start);
            if (start + u.length == pos)
                return u;
            break;
        }
    }
    return {kRawByteBase + static_cast<unsigned char>(text[pos - 1]), 1};
}

}  // namespace

TextSearch::TextSearch(QStringView needle, SearchOptions options) : m_options(options)
{
    if (needle.isEmpty())
        return;
    if (options.matchCase) {
        const QByteArray utf8 = needle.toUtf8();
        m_bytes.assign(utf8.constData(), size_t(utf8.size()));
        return;
    }
    const CaseFolding &folding = CaseFolding::instance();
    for (char32_t c : codePointsOf(needle)) {
        const std::u32string_view lowered = folding.lower(c);
        m_units.append(lowered.begin(), lowered.end());
    }
    // A match starts at a character whose lower-case form holds the needle's first unit.
    bool singleByteStarts = true;
    for (char32_t source : folding.sourcesOf(m_units[0])) {
        addUnique(m_firstBytes, firstUtf8Byte(source));
        singleByteStarts = singleByteStarts && source < 0x80;
    }
    // A one-byte start lowers to exactly one unit, so the next character begins at the next byte and must
    // lower to something starting with the second unit: checking that byte as well makes false starts rare.
    if (singleByteStarts && m_units.size() >= 2) {
        for (char32_t source : folding.sourcesOf(m_units[1])) {
            if (folding.lower(source).front() != m_units[1])
                continue;
            if (source >= 0x80) {
                m_secondBytes.clear();
                break;
            }
            addUnique(m_secondBytes, static_cast<unsigned char>(source));
        }
    }
}

std::optional<qsizetype> TextSearch::foldedMatchEnd(QByteArrayView text, qsizetype pos) const
{
    const CaseFolding &folding = CaseFolding::instance();
    Utf8Unit unit = decodeUtf8At(text, pos);
    const std::u32string_view first = folding.lower(unit.value);
    // The needle may begin anywhere inside the first character's lower-case form.
    for (size_t offset = 0; offset < first.size(); ++offset) {
        if (first[offset] != m_units[0])
            continue;
        qsizetype p = pos;
        Utf8Unit current = unit;
        std::u32string_view lowered = first.substr(offset);
        size_t k = 0;
        for (;;) {
            const size_t n = std::min(lowered.size(), m_units.size() - k);
            if (lowered.substr(0, n) != std::u32string_view(m_units).substr(k, n))
                break;
            k += n;
            if (k == m_units.size())
                return p + current.length;  // the whole last character is part of the match
            p += current.length;
            if (p >= text.size())
                break;
            current = decodeUtf8At(text, p);
            lowered = folding.lower(current.value);
        }
    }
    return std::nullopt;
}

std::optional<TextRange> TextSearch::findFolded(QByteArrayView text, qsizetype from, qsizetype startLimit) const
{
    const auto *data = reinterpret_cast<const unsigned char *>(text.data());
    // With a second byte to check, a start needs a byte after it.
    const qsizetype limit = m_secondBytes.empty() ? startLimit : std::min(startLimit, text.size() - 1);
    for (qsizetype pos = from; pos < limit; ++pos) {
        pos = scanCandidates(data, pos, limit, m_firstBytes, m_secondBytes);
        if (pos >= limit)
            break;
        if (const auto end = foldedMatchEnd(text, pos))
            return TextRange{pos, *end};
    }
    return std::nullopt;
}

std::optional<TextRange> TextSearch::findRaw(QByteArrayView text, qsizetype from, qsizetype startLimit) const
{
    if (!m_options.matchCase)
        return findFolded(text, from, startLimit);
    const qsizetype n = qsizetype(m_bytes.size());
    if (from >= startLimit || text.size() - from < n)
        return std::nullopt;
    // A match must start before the limit, so nothing past the limit's last possible match is read.
    const qsizetype end = std::min(text.size(), startLimit - 1 + n);
    const void *hit = ::memmem(text.data() + from, size_t(end - from), m_bytes.data(), m_bytes.size());
    if (!hit)
        return std::nullopt;
    const qsizetype start = static_cast<const char *>(hit) - text.data();
    if (start >= startLimit)
        return std::nullopt;
    return TextRange{start, start + n};
}

bool isWholeWordRange(QByteArrayView text, TextRange range)
{
    // Only a word character at an edge of the match can be continued by the text around it.
    const bool startsWord = isWordUnit(decodeUtf8At(text, range.start).value);
    if (startsWord && range.start > 0 && isWordUnit(unitBefore(text, range.start).value))
        return false;
    const bool endsWord = isWordUnit(unitBefore(text, range.end).value);
    if (endsWord && range.end < text.size() && isWordUnit(decodeUtf8At(text, range.end).value))
        return false;
    return true;
}

std::optional<TextRange> TextSearch::findForward(QByteArrayView text, qsizetype from) const
{
    if (isEmpty())
        return std::nullopt;
    for (qsizetype pos = std::max<qsizetype>(from, 0); pos < text.size();) {
        const auto match = findRaw(text, pos, text.size());
        if (!match || !m_options.wholeWord || isWholeWordRange(text, *match))
            return match;
        pos = match->start + 1;
    }
    return std::nullopt;
}

std::optional<TextRange> TextSearch::findBackward(QByteArrayView text, qsizetype before) const
{
    if (isEmpty())
        return std::nullopt;
    before = std::min(before, text.size());
    std::optional<TextRange> best;
    for (qsizetype pos = 0; pos < before;) {
        const auto match = findRaw(text, pos, before);
        if (!match)
            break;
        if (match->end <= before && (!m_options.wholeWord || isWholeWordRange(text, *match)))
            best = match;
        pos = match->start + 1;
    }
    return best;
}

}  // namespace qf::docs
