/*
 * Keeps highlights on the tag under the caret in step with caret moves and edits, and runs the two
 * commands built on the same pair. Highlighting and commands alike take a slice around the caret,
 * have the scanner match tags in it, and add the slice's start to turn its offsets into document
 * positions. The marked span kept in the members tells whether there is anything to clear.
 */
#include "markup/TagMatcher.h"

#include "markup/EditorMarkup.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <optional>

namespace qf::markup {

namespace {
using Sci = QsciScintillaBase;
constexpr char kObjectName[] = "qf_tag_matcher";

// Where a tag's name is: what the highlight covers and where a jump lands.
std::pair<long, long> nameSpan(const Tag &tag, long base)
{
    // Skips "</" or "<" to reach the name: a "</div>" at slice offset 10 with base 100 gives the
    // span 112 to 115.
    const long nameStart = base + static_cast<long>(tag.start) + (tag.kind == Tag::Kind::Close ? 2 : 1);
    return {nameStart, nameStart + static_cast<long>(tag.name.size())};
}
}  // namespace

TagMatcher::TagMatcher(QsciScintilla &editor) : QObject(&editor), m_editor(editor)
{
    setObjectName(QLatin1String(kObjectName));
    m_editor.SendScintilla(Sci::SCI_INDICSETSTYLE, kMatchIndicator, Sci::INDIC_ROUNDBOX);
    m_editor.SendScintilla(Sci::SCI_INDICSETFORE, kMatchIndicator, 0x00A000L);  // BGR: green
    m_editor.SendScintilla(Sci::SCI_INDICSETALPHA, kMatchIndicator, 70L);
    m_editor.SendScintilla(Sci::SCI_INDICSETSTYLE, kUnmatchedIndicator, Sci::INDIC_SQUIGGLE);
    m_editor.SendScintilla(Sci::SCI_INDICSETFORE, kUnmatchedIndicator, 0x0000FFL);  // BGR: red
    connect(&m_editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        // Scintilla sends this notification for scrolling too; the mask keeps a mere scroll from
        // starting a new search.
        if (m_enabled && (updated & (Sci::SC_UPDATE_SELECTION | Sci::SC_UPDATE_CONTENT)))
            refresh();
    });
}

TagMatcher &TagMatcher::of(QsciScintilla &editor)
{
    if (auto *existing = editor.findChild<TagMatcher *>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new TagMatcher(editor);
}

void TagMatcher::setEnabled(bool on)
{
    m_enabled = on;
    if (on)
        refresh();
    else
        clear();
}

void TagMatcher::clear()
{
    if (m_markedFrom < 0)
        return;
    // Edits since the marking may have moved the highlights anywhere: clear the whole document, which
    // costs only the few runs there are.
    const long length = m_editor.SendScintilla(Sci::SCI_GETLENGTH);
    for (int indicator : {kMatchIndicator, kUnmatchedIndicator}) {
        m_editor.SendScintilla(Sci::SCI_SETINDICATORCURRENT, indicator);
        m_editor.SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0UL, length);
    }
    m_markedFrom = m_markedTo = -1;
}

void TagMatcher::mark(int indicator, long start, long end)
{
    m_editor.SendScintilla(Sci::SCI_SETINDICATORCURRENT, indicator);
    m_editor.SendScintilla(Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start), end - start);
    // Grows the span to cover both tags, whichever comes first: 40 to 43 and then 10 to 13 gives
    // 10 to 43. The start needs its test because -1, which stands for nothing marked, would win
    // std::min.
    m_markedFrom = m_markedFrom < 0 ? start : std::min(m_markedFrom, start);
    m_markedTo = std::max(m_markedTo, end);
}

void TagMatcher::refresh()
{
    // Clearing comes before the tests, so old highlights also go when the editor's lexer is no
    // longer a markup one.
    clear();
    const auto dialect = dialectOf(m_editor);
    if (!m_enabled || !dialect)
        return;
    const long caret = m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    // Most partners are near: look close first and widen only while the partner is still unseen.
    EditorSlice slice;
    // The names in the match are views into slice.text, so the slice is declared outside the loop
    // and must stay unchanged for as long as the match is used.
    std::optional<TagMatch> match;
    for (long reach : {8L * 1024, 64L * 1024, kSliceReach}) {
        slice = sliceAround(m_editor, caret, reach, reach);
        match = matchTagAt(slice.text, static_cast<std::size_t>(caret - slice.start), *dialect);
        if (!match || match->partner || (slice.reachesStart && slice.reachesEnd))
            break;
    }
    if (!match || match->tag.name.empty())
        return;
    const auto [from, to] = nameSpan(match->tag, slice.start);
    if (match->partner) {
        mark(kMatchIndicator, from, to);
        const auto [pfrom, pto] = nameSpan(*match->partner, slice.start);
        mark(kMatchIndicator, pfrom, pto);
        return;
    }
    // Unfinished tags, self-closing tags and HTML void elements have no partner to miss, so they
    // stay unmarked.
    const bool needsPartner =
        match->tag.complete && match->tag.kind != Tag::Kind::SelfClosing &&
        !(*dialect == Dialect::Html && match->tag.kind == Tag::Kind::Open && isVoidElement(match->tag.name));
    // A partner beyond the searched slice is unknown, not missing: only a search that reached the
    // document's edge in the partner's direction may call the tag broken.
    const bool searchedAll = match->tag.kind == Tag::Kind::Open ? slice.reachesEnd : slice.reachesStart;
    if (needsPartner && searchedAll)
        mark(kUnmatchedIndicator, from, to);
}

bool TagMatcher::jumpToPartner()
{
    const auto dialect = dialectOf(m_editor);
    if (!dialect)
        return false;
    const long caret = m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const EditorSlice slice = sliceAround(m_editor, caret);
    const auto match = matchTagAt(slice.text, static_cast<std::size_t>(caret - slice.start), *dialect);
    if (!match || !match->partner)
        return false;
    // The first byte of the name lies inside the partner tag, so the caret is again on a tag and
    // the command can be used from there.
    m_editor.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(nameSpan(*match->partner, slice.start).first));
    m_editor.SendScintilla(Sci::SCI_CHOOSECARETX);
    return true;
}

bool TagMatcher::selectContent()
{
    const auto dialect = dialectOf(m_editor);
    if (!dialect)
        return false;
    const long caret = m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const EditorSlice slice = sliceAround(m_editor, caret);
    const auto range = elementContentAt(slice.text, static_cast<std::size_t>(caret - slice.start), *dialect);
    if (!range)
        return false;
    // The anchor goes to the start of the content and the caret to its end. For "<b></b>" both are
    // the same position, so nothing is selected, the caret lands between the tags and the result
    // is still true.
    m_editor.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(slice.start + static_cast<long>(range->start)),
                           slice.start + static_cast<long>(range->end));
    return true;
}

}  // namespace qf::markup
