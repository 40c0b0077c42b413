#include "SearchReplace.h"

#include "files/Errors.h"
#include "files/Utf8.h"

#include <QCoreApplication>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>

#include <sys/mman.h>

namespace qf::editing {

namespace {

using files::decodeUtf8At;

// The UTF-16 position in `typed` of byte `offset` of its UTF-8 form.
qsizetype utf16Offset(QStringView typed, qsizetype offset)
{
    const QByteArray utf8 = typed.toUtf8();
    return QString::fromUtf8(utf8.first(std::clamp<qsizetype>(offset, 0, utf8.size()))).size();
}

// The position after the character (or stray byte) at `pos`.
qsizetype nextUnit(QByteArrayView text, qsizetype pos)
{
    return pos < text.size() ? pos + decodeUtf8At(text, pos).length : pos + 1;
}

// A new buffer of a hundred megabytes costs a page fault per 4 KiB as it is first written, which on a
// virtual machine takes longer than the search itself: ask for large pages (512 times fewer faults) and
// for the pages to be mapped in one call. Both are hints; where the system refuses, nothing changes.
void adviseLargePages(QByteArray &buffer)
{
    constexpr quintptr kLarge = 2 * 1024 * 1024;
    if (buffer.capacity() < qsizetype(4 * kLarge))
        return;
    const auto begin = (reinterpret_cast<quintptr>(buffer.data()) + kLarge - 1) & ~(kLarge - 1);
    const auto end = (reinterpret_cast<quintptr>(buffer.data()) + quintptr(buffer.capacity())) & ~(kLarge - 1);
    if (end <= begin)
        return;
#if defined(MADV_HUGEPAGE)
    ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#endif
#if defined(MADV_POPULATE_WRITE)
    ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
}

bool wholeWordOk(QByteArrayView text, TextRange range)
{
    return range.start == range.end || docs::isWholeWordRange(text, range);
}

}  // namespace

// The compiled pattern, its JIT code and the scratch a match needs. Matching is const for callers, but
// PCRE2 wants writable match data: one Finder is used by one thread at a time.
struct Finder::Regex {
    pcre2_code *code = nullptr;
    pcre2_match_data *data = nullptr;
    pcre2_match_context *context = nullptr;
    pcre2_jit_stack *stack = nullptr;

    ~Regex()
    {
        pcre2_jit_stack_free(stack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
};

Finder::Finder(QStringView typed, FindOptions options) : m_options(options)
{
    if (typed.isEmpty())
        return;
    if (!options.regex) {
        // Whole words are checked here against the whole text, not against a scope cut short.
        m_plain.emplace(typed, docs::SearchOptions{options.matchCase, false});
        return;
    }
    const QByteArray pattern = typed.toUtf8();
    pcre2_compile_context *compileContext = pcre2_compile_context_create(nullptr);
    // The editor's lines end at LF, but a pasted text may hold CR LF or CR: $ must stop before either.
    pcre2_set_newline(compileContext, PCRE2_NEWLINE_ANYCRLF);
    uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_UCP | PCRE2_MULTILINE;
    if (!options.matchCase)
        flags |= PCRE2_CASELESS;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.constData()), PCRE2_SIZE(pattern.size()),
                                     flags, &errorCode, &errorOffset, compileContext);
    pcre2_compile_context_free(compileContext);
    if (!code) {
        PCRE2_UCHAR buffer[256];
        pcre2_get_error_message(errorCode, buffer, sizeof buffer);
        m_error = PatternError{QString::fromUtf8(reinterpret_cast<const char *>(buffer)),
                               utf16Offset(typed, qsizetype(errorOffset))};
        return;
    }
    m_regex = std::make_unique<Regex>();
    m_regex->code = code;
    // Without JIT (a platform without it) the interpreter gives the same matches, only slower.
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    m_regex->data = pcre2_match_data_create_from_pattern(code, nullptr);
    m_regex->context = pcre2_match_context_create(nullptr);
    // The default 32 KiB JIT stack is too small for a repeated group over a long line.
    m_regex->stack = pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr);
    pcre2_jit_stack_assign(m_regex->context, nullptr, m_regex->stack);
    uint32_t captures = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
    m_groupCount = int(captures);
}

Finder::~Finder() = default;
Finder::Finder(Finder &&) noexcept = default;
Finder &Finder::operator=(Finder &&) noexcept = default;

bool Finder::isUsable() const
{
    return m_regex || (m_plain && !m_plain->isEmpty());
}

std::optional<TextRange> Finder::rawForward(QByteArrayView text, qsizetype from, qsizetype limit, bool notEmptyAtFrom,
                                            MatchGroups *groups) const
{
    if (from > limit)
        return std::nullopt;
    if (m_plain) {
        const auto found = m_plain->findForward(text.first(limit), from);
        if (found && groups) {
            groups->count = 1;
            groups->group[0] = *found;
        }
        return found;
    }
    if (!m_regex)
        return std::nullopt;
    const int rc =
        pcre2_match(m_regex->code, reinterpret_cast<PCRE2_SPTR>(text.data() ? text.data() : ""), PCRE2_SIZE(limit),
                    PCRE2_SIZE(from), notEmptyAtFrom ? PCRE2_NOTEMPTY_ATSTART : 0, m_regex->data, m_regex->context);
    if (rc == PCRE2_ERROR_NOMATCH)
        return std::nullopt;
    if (rc < 0) {
        PCRE2_UCHAR buffer[256];
        pcre2_get_error_message(rc, buffer, sizeof buffer);
        throw files::CommandError(
            QCoreApplication::translate("Messages", "The regular expression could not be matched: %1")
                .arg(QString::fromUtf8(reinterpret_cast<const char *>(buffer))));
    }
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(m_regex->data);
    const TextRange whole{qsizetype(ovector[0]), qsizetype(ovector[1])};
    if (groups) {
        groups->count = std::min(MatchGroups::kMax, m_groupCount + 1);
        for (int i = 0; i < groups->count; ++i) {
            if (i < rc && ovector[2 * i] != PCRE2_UNSET)
                groups->group[i] = {qsizetype(ovector[2 * i]), qsizetype(ovector[2 * i + 1])};
            else
                groups->group[i] = {-1, -1};
        }
    }
    return whole;
}

std::optional<TextRange> Finder::nextMatch(QByteArrayView text, qsizetype from, TextRange scope, bool notEmptyAtFrom,
                                           MatchGroups *groups) const
{
    for (qsizetype pos = from; pos <= scope.end;) {
        auto found = rawForward(text, pos, scope.end, notEmptyAtFrom && pos == from, groups);
        if (!found)
            return std::nullopt;
        // \K or a lookbehind can put a match's start before the position it was looked for from.
        if (found->start >= scope.start && (!m_options.wholeWord || wholeWordOk(text, *found)))
            return found;
        pos = nextUnit(text, found->start);
    }
    return std::nullopt;
}

std::optional<TextRange> Finder::findForward(QByteArrayView text, qsizetype from, TextRange scope) const
{
    if (!isUsable())
        return std::nullopt;
    scope.start = std::clamp<qsizetype>(scope.start, 0, text.size());
    scope.end = std::clamp<qsizetype>(scope.end, scope.start, text.size());
    from = std::clamp(from, scope.start, scope.end);
    return nextMatch(text, from, scope, true, nullptr);
}

std::optional<TextRange> Finder::findBackward(QByteArrayView text, qsizetype before, TextRange scope) const
{
    if (!isUsable())
        return std::nullopt;
    scope.start = std::clamp<qsizetype>(scope.start, 0, text.size());
    scope.end = std::clamp<qsizetype>(scope.end, scope.start, text.size());
    before = std::clamp(before, scope.start, scope.end);
    // Matches are only found going forward, so look through windows ending at `before`, each four times
    // longer than the last: a match close to the caret costs little even in a long document. The first
    // window takes starts up to `before`, each later one the starts before the previous window.
    qsizetype windowEnd = before;
    qsizetype length = 4096;
    for (bool first = true;; first = false) {
        qsizetype windowStart = std::max(scope.start, windowEnd - length);
        while (windowStart > scope.start && (static_cast<unsigned char>(text[windowStart]) & 0xC0) == 0x80)
            --windowStart;  // start on a character
        std::optional<TextRange> best;
        for (qsizetype pos = windowStart; pos <= before;) {
            const auto found = rawForward(text, pos, scope.end, false, nullptr);
            if (!found || found->start > before || (!first && found->start >= windowEnd))
                break;
            const bool emptyAtCaret = found->start == found->end && found->start == before;
            if (found->start >= scope.start && found->end <= before && !emptyAtCaret &&
                (!m_options.wholeWord || wholeWordOk(text, *found)))
                best = found;
            pos = nextUnit(text, found->start);
        }
        if (best)
            return best;
        if (windowStart <= scope.start)
            return std::nullopt;
        windowEnd = windowStart;
        length *= 4;
    }
}

std::optional<FoundMatch> Finder::findNext(QByteArrayView text, qsizetype caret, TextRange scope,
                                           Direction direction) const
{
    scope.start = std::clamp<qsizetype>(scope.start, 0, text.size());
    scope.end = std::clamp<qsizetype>(scope.end, scope.start, text.size());
    if (direction == Direction::Forward) {
        if (auto found = findForward(text, caret, scope))
            return FoundMatch{*found, false};
        if (m_options.wrapAround)
            if (auto found = findForward(text, scope.start, scope); found && found->start < caret)
                return FoundMatch{*found, true};
        return std::nullopt;
    }
    if (auto found = findBackward(text, caret, scope))
        return FoundMatch{*found, false};
    if (m_options.wrapAround)
        if (auto found = findBackward(text, scope.end, scope); found && found->end >= caret)
            return FoundMatch{*found, true};
    return std::nullopt;
}

std::optional<MatchGroups> Finder::matchAt(QByteArrayView text, TextRange range, TextRange scope) const
{
    if (!isUsable() || range.start < 0 || range.end > text.size() || range.start > range.end)
        return std::nullopt;
    scope.start = std::clamp<qsizetype>(scope.start, 0, text.size());
    scope.end = std::clamp<qsizetype>(scope.end, scope.start, text.size());
    if (range.start < scope.start || range.end > scope.end)
        return std::nullopt;
    // The match a find from the range's start gives: a regex may match longer or shorter there.
    MatchGroups groups;
    const auto found = rawForward(text, range.start, scope.end, false, &groups);
    if (found && *found == range && (!m_options.wholeWord || wholeWordOk(text, *found)))
        return groups;
    return std::nullopt;
}

Replacement::Replacement(QStringView typed, const Finder &finder)
{
    const QByteArray bytes = typed.toUtf8();
    const auto literal = [this](QByteArrayView piece) {
        if (m_pieces.empty() || m_pieces.back().group >= 0)
            m_pieces.push_back({-1, {}});
        m_pieces.back().bytes += piece;
    };
    if (!finder.options().regex) {
        literal(bytes);
        return;
    }
    const auto group = [&](int n, qsizetype at) {
        if (n > finder.groupCount() && !m_error)
            m_error = PatternError{
                QCoreApplication::translate("Messages", "There is no group %1 in the regular expression").arg(n),
                utf16Offset(typed, at)};
        m_pieces.push_back({n, {}});
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const char next = i + 1 < bytes.size() ? bytes[i + 1] : '\0';
        if (c == '\\' && next >= '0' && next <= '9') {
            group(next - '0', i);
            ++i;
        } else if (c == '\\' && (next == 'n' || next == 'r' || next == 't' || next == '\\')) {
            literal(next == 'n' ? "\n" : next == 'r' ? "\r" : next == 't' ? "\t" : "\\");
            ++i;
        } else if (c == '$' && next >= '0' && next <= '9') {
            group(next - '0', i);
            ++i;
        } else if (c == '$' && next == '$') {
            literal("$");
            ++i;
        } else if (c == '$' && next == '{') {
            qsizetype end = i + 2;
            int n = 0;
            while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9' && n < 100)
                n = n * 10 + (bytes[end++] - '0');
            if (end < bytes.size() && bytes[end] == '}' && end > i + 2) {
                group(n, i);
                i = end;
            } else {
                literal("$");
            }
        } else {
            literal(QByteArrayView(&bytes.constData()[i], 1));
        }
    }
}

void Replacement::appendTo(QByteArray &out, QByteArrayView text, const MatchGroups &groups) const
{
    for (const Piece &piece : m_pieces) {
        if (piece.group < 0) {
            out += piece.bytes;
        } else if (piece.group < groups.count && groups.group[piece.group].start >= 0) {
            const TextRange g = groups.group[piece.group];
            out += text.sliced(g.start, g.end - g.start);
        }
    }
}

QByteArray Replacement::expand(QByteArrayView text, const MatchGroups &groups) const
{
    QByteArray out;
    appendTo(out, text, groups);
    return out;
}

bool Replacement::isConstant() const
{
    return std::all_of(m_pieces.begin(), m_pieces.end(), [](const Piece &p) { return p.group < 0; });
}

namespace {

// Calls `onMatch(range, groups)` for every match replace-all replaces, in order, telling `progress` (when
// given) how far it has got and stopping when it says so.
template <typename OnMatch>
void forEachReplaced(const Finder &finder, QByteArrayView text, TextRange scope, OnMatch onMatch,
                     SearchProgress *progress = nullptr)
{
    scope.start = std::clamp<qsizetype>(scope.start, 0, text.size());
    scope.end = std::clamp<qsizetype>(scope.end, scope.start, text.size());
    MatchGroups groups;
    qsizetype pos = scope.start;
    bool afterEmpty = false;
    while (pos <= scope.end) {
        const auto found = finder.nextMatch(text, pos, scope, afterEmpty, &groups);
        if (!found)
            break;
        onMatch(*found, groups);
        // After an empty match the next one may start at the same place only if it is not empty, so that
        // "x*" over "ab" gives one match before each letter and one at the end, as sed does.
        afterEmpty = found->start == found->end;
        pos = found->end;
        if (progress) {
            progress->reached.store(pos, std::memory_order_relaxed);
            if (progress->stop.load(std::memory_order_relaxed))
                return;
        }
    }
    if (progress)
        progress->reached.store(scope.end, std::memory_order_relaxed);
}

}  // namespace

ReplaceEdits replaceAllEdits(const Finder &finder, const Replacement &replacement, QByteArrayView text, TextRange scope,
                             SearchProgress *progress)
{
    ReplaceEdits result;
    if (!finder.isUsable() || replacement.error())
        return result;
    const bool constant = replacement.isConstant();
    if (constant)
        replacement.appendTo(result.bytes, text, MatchGroups{});
    forEachReplaced(
        finder, text, scope,
        [&](TextRange range, const MatchGroups &groups) {
            if (constant) {
                result.edits.push_back({range, 0, result.bytes.size()});
                return;
            }
            const qsizetype offset = result.bytes.size();
            replacement.appendTo(result.bytes, text, groups);
            result.edits.push_back({range, offset, result.bytes.size() - offset});
        },
        progress);
    return result;
}

ReplaceAllResult replaceAll(const Finder &finder, const Replacement &replacement, QByteArrayView text, TextRange scope)
{
    ReplaceAllResult result;
    if (!finder.isUsable() || replacement.error())
        return result;
    qsizetype copied = 0;  // bytes before this are in the result already
    forEachReplaced(finder, text, scope, [&](TextRange found, const MatchGroups &groups) {
        if (result.count == 0) {
            result.span.start = found.start;
            copied = found.start;
            result.bytes.reserve(text.size() - found.start + 64);
            adviseLargePages(result.bytes);
        }
        result.bytes.append(text.sliced(copied, found.start - copied));
        replacement.appendTo(result.bytes, text, groups);
        copied = found.end;
        ++result.count;
    });
    result.span.end = result.count ? copied : 0;
    return result;
}

std::vector<Hit> findAllHits(const Finder &finder, QByteArrayView text, qsizetype limit)
{
    std::vector<Hit> hits;
    if (!finder.isUsable())
        return hits;
    qsizetype line = 0;
    qsizetype lineStart = 0;  // start of `line`
    qsizetype counted = 0;    // line breaks before this are counted
    const auto advanceTo = [&](qsizetype target) {
        for (qsizetype i = counted; i < target; ++i) {
            const char c = text[i];
            if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
                ++line;
                lineStart = i + 1;
            }
        }
        counted = target;
    };
    const TextRange scope{0, text.size()};
    qsizetype pos = 0;
    bool afterEmpty = false;
    while (qsizetype(hits.size()) < limit) {
        const auto found = finder.nextMatch(text, pos, scope, afterEmpty, nullptr);
        if (!found)
            break;
        advanceTo(found->start);
        qsizetype lineEnd = lineStart;
        while (lineEnd < text.size() && text[lineEnd] != '\n' && text[lineEnd] != '\r' &&
               lineEnd - lineStart < 4 * kMaxLineText)
            ++lineEnd;
        QString shown = QString::fromUtf8(text.sliced(lineStart, lineEnd - lineStart));
        if (shown.size() > kMaxLineText)
            shown.truncate(kMaxLineText);
        hits.push_back({*found, line, found->start - lineStart, shown});
        afterEmpty = found->start == found->end;
        pos = found->end;
    }
    return hits;
}

}  // namespace qf::editing
