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
std::pair<long, long> nameSpan(const Tag &tag, long base) {
    const long nameStart = base + static_cast<long>(tag.start) + (tag.kind == Tag::Kind::Close ? 2 : 1);
    return {nameStart, nameStart + static_cast<long>(tag.name.size())};
}
}  // namespace

TagMatcher::TagMatcher(QsciScintilla &editor) : QObject(&editor), editor_(editor) {
    setObjectName(QLatin1String(kObjectName));
    editor_.SendScintilla(Sci::SCI_INDICSETSTYLE, kMatchIndicator, Sci::INDIC_ROUNDBOX);
    editor_.SendScintilla(Sci::SCI_INDICSETFORE, kMatchIndicator, 0x00A000L);  // BGR: green
    editor_.SendScintilla(Sci::SCI_INDICSETALPHA, kMatchIndicator, 70L);
    editor_.SendScintilla(Sci::SCI_INDICSETSTYLE, kUnmatchedIndicator, Sci::INDIC_SQUIGGLE);
    editor_.SendScintilla(Sci::SCI_INDICSETFORE, kUnmatchedIndicator, 0x0000FFL);  // BGR: red
    connect(&editor_, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (enabled_ && (updated & (Sci::SC_UPDATE_SELECTION | Sci::SC_UPDATE_CONTENT)))
            refresh();
    });
}

TagMatcher &TagMatcher::of(QsciScintilla &editor) {
    if (auto *existing = editor.findChild<TagMatcher *>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new TagMatcher(editor);
}

void TagMatcher::setEnabled(bool on) {
    enabled_ = on;
    if (on)
        refresh();
    else
        clear();
}

void TagMatcher::clear() {
    if (markedFrom_ < 0)
        return;
    // Edits since the marking may have moved the highlights anywhere: clear the whole document, which
    // costs only the few runs there are.
    const long length = editor_.SendScintilla(Sci::SCI_GETLENGTH);
    for (int indicator : {kMatchIndicator, kUnmatchedIndicator}) {
        editor_.SendScintilla(Sci::SCI_SETINDICATORCURRENT, indicator);
        editor_.SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0UL, length);
    }
    markedFrom_ = markedTo_ = -1;
}

void TagMatcher::mark(int indicator, long start, long end) {
    editor_.SendScintilla(Sci::SCI_SETINDICATORCURRENT, indicator);
    editor_.SendScintilla(Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start), end - start);
    markedFrom_ = markedFrom_ < 0 ? start : std::min(markedFrom_, start);
    markedTo_ = std::max(markedTo_, end);
}

void TagMatcher::refresh() {
    clear();
    const auto dialect = dialectOf(editor_);
    if (!enabled_ || !dialect)
        return;
    const long caret = editor_.SendScintilla(Sci::SCI_GETCURRENTPOS);
    // Most partners are near: look close first and widen only while the partner is still unseen.
    EditorSlice slice;
    std::optional<TagMatch> match;
    for (long reach : {8L * 1024, 64L * 1024, kSliceReach}) {
        slice = sliceAround(editor_, caret, reach, reach);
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
    const bool needsPartner = match->tag.complete && match->tag.kind != Tag::Kind::SelfClosing
                              && !(*dialect == Dialect::Html && match->tag.kind == Tag::Kind::Open
                                   && isVoidElement(match->tag.name));
    // A partner beyond the searched slice is unknown, not missing: only a search that reached the
    // document's edge in the partner's direction may call the tag broken.
    const bool searchedAll = match->tag.kind == Tag::Kind::Open ? slice.reachesEnd : slice.reachesStart;
    if (needsPartner && searchedAll)
        mark(kUnmatchedIndicator, from, to);
}

bool TagMatcher::jumpToPartner() {
    const auto dialect = dialectOf(editor_);
    if (!dialect)
        return false;
    const long caret = editor_.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const EditorSlice slice = sliceAround(editor_, caret);
    const auto match = matchTagAt(slice.text, static_cast<std::size_t>(caret - slice.start), *dialect);
    if (!match || !match->partner)
        return false;
    editor_.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(nameSpan(*match->partner, slice.start).first));
    editor_.SendScintilla(Sci::SCI_CHOOSECARETX);
    return true;
}

bool TagMatcher::selectContent() {
    const auto dialect = dialectOf(editor_);
    if (!dialect)
        return false;
    const long caret = editor_.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const EditorSlice slice = sliceAround(editor_, caret);
    const auto range = elementContentAt(slice.text, static_cast<std::size_t>(caret - slice.start), *dialect);
    if (!range)
        return false;
    editor_.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(slice.start + static_cast<long>(range->start)),
                          slice.start + static_cast<long>(range->end));
    return true;
}

}  // namespace qf::markup
