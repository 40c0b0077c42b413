#pragma once
// Find and replace over a document's bytes, in place. The text is the editor's UTF-8 buffer handed over as
// one view (the component gives a contiguous pointer to its buffer without a copy); it may hold bytes that
// are not UTF-8, which are never matched by a character and always come out of a replacement unchanged.
//
// Offsets are byte offsets into that view. A scope limits a search to a range (the selection): matches lie
// wholly inside it, and a regular expression sees the scope's end as the end of the text.
//
// Plain texts are found with TextSearch (full Unicode lower-casing without "match case"); regular
// expressions are PCRE2 patterns compiled for UTF-8 with JIT, multi-line (^ and $ at every line), with
// Unicode classes (\w, \b know accented letters). A match failing a limit of the regular-expression engine
// throws files::CommandError rather than passing for "not found".

#include "TextSearch.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace qf::editing {

using docs::TextRange;

struct FindOptions {
    bool matchCase = false;
    bool wholeWord = false;   // a match may not continue a word on either side
    bool regex = false;       // the typed text is a regular expression
    bool wrapAround = false;  // findNext goes on from the other end of the scope
};

// Why a typed pattern or replacement cannot be used, and where: `offset` counts UTF-16 units of the typed
// text (a QLineEdit cursor position), so the dialog can put the caret on the fault.
struct PatternError {
    QString message;
    qsizetype offset = 0;
    bool operator==(const PatternError &) const = default;
};

enum class Direction { Forward, Backward };

// The search Find next and Find previous repeat: what a find dialog looked for last, and how.
struct RepeatSearch {
    QString text;
    FindOptions options;
};

struct FoundMatch {
    TextRange range;
    bool wrapped = false;  // found only after going round the scope's end (or start)
};

// The capture groups of one match: byte ranges, {-1, -1} for a group that took no part.
struct MatchGroups {
    static constexpr int kMax = 100;  // \0 .. \9 and ${10} .. ${99}
    TextRange group[kMax]{};
    int count = 0;  // groups filled, \0 included
};

class Finder {
public:
    Finder(QStringView typed, FindOptions options);
    ~Finder();
    Finder(Finder &&) noexcept;
    Finder &operator=(Finder &&) noexcept;

    const FindOptions &options() const { return m_options; }
    // Nothing to find: an empty text, or a pattern that does not compile.
    bool isUsable() const;
    // The compile error of a regular expression; nullopt when the pattern is fine (or not a regex).
    const std::optional<PatternError> &error() const { return m_error; }
    // Capture groups in the pattern (0 for a plain text).
    int groupCount() const { return m_groupCount; }

    // The first match starting at `from` or later, inside `scope`. An empty match at `from` itself is
    // skipped, so that repeating a find from the end of the last one moves on.
    std::optional<TextRange> findForward(QByteArrayView text, qsizetype from, TextRange scope) const;
    std::optional<TextRange> findForward(QByteArrayView text, qsizetype from) const
    {
        return findForward(text, from, {0, text.size()});
    }
    // The match starting last among those ending at `before` or earlier, inside `scope`. An empty match
    // at `before` itself is skipped.
    std::optional<TextRange> findBackward(QByteArrayView text, qsizetype before, TextRange scope) const;
    std::optional<TextRange> findBackward(QByteArrayView text, qsizetype before) const
    {
        return findBackward(text, before, {0, text.size()});
    }
    // Find next / previous from the caret, going round the scope when the options say so.
    std::optional<FoundMatch> findNext(QByteArrayView text, qsizetype caret, TextRange scope,
                                       Direction direction) const;

    // When `range` is exactly a match (the selection left by a find), its groups; this is what Replace
    // checks before replacing the selection.
    std::optional<MatchGroups> matchAt(QByteArrayView text, TextRange range, TextRange scope) const;

    // For loops over every match: the first match from `from` in a clamped `scope`, empty at `from` only
    // when `notEmptyAtFrom` is false, with its groups when `groups` is given.
    std::optional<TextRange> nextMatch(QByteArrayView text, qsizetype from, TextRange scope, bool notEmptyAtFrom,
                                       MatchGroups *groups) const;

private:
    struct Regex;
    // The first match starting in [from, limit) of text.first(limit), whole words not yet checked.
    std::optional<TextRange> rawForward(QByteArrayView text, qsizetype from, qsizetype limit, bool notEmptyAtFrom,
                                        MatchGroups *groups) const;

    FindOptions m_options;
    std::optional<docs::TextSearch> m_plain;
    std::unique_ptr<Regex> m_regex;
    std::optional<PatternError> m_error;
    int m_groupCount = 0;
};

// A typed replacement. For a regular expression: \0 to \9, $0 to $9 and ${0} to ${99} insert a group, \n \r \t
// a line feed, carriage return or tab, \\ and $$ a backslash and a dollar; any other backslash stays as
// typed. For a plain search the text is inserted as typed.
class Replacement {
public:
    Replacement(QStringView typed, const Finder &finder);
    // A reference to a group the pattern does not have.
    const std::optional<PatternError> &error() const { return m_error; }
    // Appends the replacement of one match to `out`.
    void appendTo(QByteArray &out, QByteArrayView text, const MatchGroups &groups) const;
    QByteArray expand(QByteArrayView text, const MatchGroups &groups) const;
    // The same bytes for every match: no group is referenced.
    bool isConstant() const;

private:
    struct Piece {
        int group;  // -1: literal bytes
        QByteArray bytes;
    };
    std::vector<Piece> m_pieces;
    std::optional<PatternError> m_error;
};

// Replace all: the new bytes of the span from the first match's start to the last match's end, so the
// editor replaces that one range in one undo step; the text itself is not changed. `count` 0 leaves
// `span` empty and `bytes` empty.
struct ReplaceAllResult {
    qsizetype count = 0;
    TextRange span{0, 0};
    QByteArray bytes;
};
ReplaceAllResult replaceAll(const Finder &finder, const Replacement &replacement, QByteArrayView text, TextRange scope);
inline ReplaceAllResult replaceAll(const Finder &finder, const Replacement &replacement, QByteArrayView text)
{
    return replaceAll(finder, replacement, text, {0, text.size()});
}

// Replace all as a list of edits, for an editor that applies them one by one in one undo action: each
// match's range in the text as it was, and its new bytes (`bytes.mid(offset, length)`). A replacement
// without group references is stored once and shared by every edit. Edits are in text order and do not
// overlap; applied from the last to the first, each range is still where it was. Much less memory than
// the span form when the matches are few compared to the text, and the editor's undo keeps only them.
struct ReplaceEdit {
    TextRange range;
    qsizetype offset = 0;
    qsizetype length = 0;
};
struct ReplaceEdits {
    std::vector<ReplaceEdit> edits;
    QByteArray bytes;
    qsizetype count() const { return qsizetype(edits.size()); }
    QByteArrayView newBytes(const ReplaceEdit &edit) const
    {
        return QByteArrayView(bytes).sliced(edit.offset, edit.length);
    }
};
// Lets another thread follow a replaceAllEdits and end it early: `reached` is how far into the text the
// search has got, and once `stop` is set the search ends at its next match with a partial result.
struct SearchProgress {
    std::atomic<qsizetype> reached{0};
    std::atomic<bool> stop{false};
};
ReplaceEdits replaceAllEdits(const Finder &finder, const Replacement &replacement, QByteArrayView text, TextRange scope,
                             SearchProgress *progress = nullptr);
inline ReplaceEdits replaceAllEdits(const Finder &finder, const Replacement &replacement, QByteArrayView text)
{
    return replaceAllEdits(finder, replacement, text, {0, text.size()});
}

// One hit of a find over a whole document, for the list of hits in every open document.
struct Hit {
    TextRange range;
    qsizetype line = 0;    // 0-based line of the match's start (lines end at LF, CR LF or CR)
    qsizetype column = 0;  // byte offset of the start in its line
    QString lineText;      // the line as shown in the list: decoded, tabs kept, cut after kMaxLineText
};
inline constexpr qsizetype kMaxLineText = 200;
// Every non-overlapping match in order, at most `limit` of them.
std::vector<Hit> findAllHits(const Finder &finder, QByteArrayView text, qsizetype limit = 10000);

}  // namespace qf::editing
