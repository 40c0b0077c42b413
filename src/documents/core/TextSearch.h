#pragma once
// Finding a typed text in a document's bytes, in place (the bytes are the editor's own buffer, never a
// lower-cased copy). Without "match case" the comparison is that of the lower-cased texts: every Unicode
// letter is replaced by its full lower-case form (U+0130 becomes "i" and a combining dot), independently of
// the language. A match is reported as the byte range of the whole characters of the document it covers,
// even where lower-casing changes a character's length. Bytes that are not UTF-8 match nothing.

#include <QByteArrayView>
#include <QStringView>
#include <optional>
#include <string>
#include <vector>

namespace qf::docs {

struct TextRange {
    qsizetype start;  // first byte
    qsizetype end;    // one past the last byte
    bool operator==(const TextRange &) const = default;
};

struct SearchOptions {
    bool matchCase = false;  // compare bytes exactly
    bool wholeWord = false;  // a match may not continue a word on either side
};

// True when no word character at an edge of `range` is continued by a word character of `text` beside it
// (letters, digits, marks and '_' are word characters; bytes that are not UTF-8 are not).
bool isWholeWordRange(QByteArrayView text, TextRange range);

class TextSearch {
public:
    TextSearch(QStringView needle, SearchOptions options = {});

    // An empty needle finds nothing.
    bool isEmpty() const { return m_units.empty() && m_bytes.empty(); }

    // The first match that starts at byte `from` or later.
    std::optional<TextRange> findForward(QByteArrayView text, qsizetype from) const;
    // The match that starts last among those ending at byte `before` or earlier.
    std::optional<TextRange> findBackward(QByteArrayView text, qsizetype before) const;

private:
    // The first match, ignoring whole words, that starts in [from, startLimit).
    std::optional<TextRange> findRaw(QByteArrayView text, qsizetype from, qsizetype startLimit) const;
    std::optional<TextRange> findFolded(QByteArrayView text, qsizetype from, qsizetype startLimit) const;
    std::optional<qsizetype> foldedMatchEnd(QByteArrayView text, qsizetype pos) const;

    SearchOptions m_options;
    std::string m_bytes;                       // match case: the needle's UTF-8 bytes
    std::u32string m_units;                    // otherwise: the lower-cased needle
    std::vector<unsigned char> m_firstBytes;   // bytes a match can start with
    std::vector<unsigned char> m_secondBytes;  // when not empty: bytes the next byte must be (single-byte starts)
};

}  // namespace qf::docs
