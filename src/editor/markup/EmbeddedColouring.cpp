#include "markup/EmbeddedColouring.h"

#include "Keywords.h"
#include "markup/CssTokens.h"
#include "markup/EditorMarkup.h"
#include "markup/EmbeddedCode.h"
#include "markup/EmbeddedStyles.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include <QEvent>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

namespace qf::markup {

namespace {

using Sci = QsciScintillaBase;
using H = QsciLexerHTML;

// How far back a tag the lexer resumes inside may start.
constexpr long kTagReach = 64 * 1024;

// Scintilla hands styles out as signed bytes: ours, from 128, would come back negative.
int styleAt(QsciScintilla &editor, long pos)
{
    return int(editor.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(pos))) & 0xff;
}

bool isTagStyle(int style)
{
    return style == H::Tag || style == H::UnknownTag;
}

// The styles the HTML and XML lexers give the inside of a tag; resuming after one, they go back to the
// tag's start.
bool inTagStyle(int style)
{
    switch (style) {
    case H::Tag:
    case H::UnknownTag:
    case H::Attribute:
    case H::UnknownAttribute:
    case H::HTMLNumber:
    case H::HTMLDoubleQuotedString:
    case H::HTMLSingleQuotedString:
    case H::OtherInTag:
    case H::HTMLValue:
        return true;
    default:
        return false;
    }
}

bool isAttributeValueStyle(int style)
{
    return style == H::HTMLDoubleQuotedString || style == H::HTMLSingleQuotedString || style == H::HTMLValue ||
           style == H::HTMLNumber;
}

bool isJavaScriptKeyword(std::string_view word)
{
    static const std::unordered_set<std::string> words = [] {
        std::unordered_set<std::string> set;
        std::string_view all = editor::keywords::kJavaScriptReserved;
        while (!all.empty()) {
            const auto space = all.find(' ');
            if (space != 0)
                set.emplace(all.substr(0, space));
            all = space == std::string_view::npos ? std::string_view() : all.substr(space + 1);
        }
        return set;
    }();
    return words.count(std::string(word)) != 0;
}

bool isNamespaceAttribute(std::string_view name)
{
    return name.find(':') != std::string_view::npos || name == "xmlns";
}

bool declaresNamespace(std::string_view name)
{
    return name == "xmlns" || name.substr(0, 6) == "xmlns:";
}

}  // namespace

EmbeddedColouring::EmbeddedColouring(QsciScintilla &editor) : QObject(&editor), m_editor(editor)
{
    setObjectName(QStringLiteral("qf_embedded_colouring"));
    // Before the editor paints: the filter sees the paint event first.
    editor.viewport()->installEventFilter(this);
    connect(&editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *, int length, int, int, int, int, int, int) {
                modified(position, type, length);
            });
}

EmbeddedColouring &EmbeddedColouring::of(QsciScintilla &editor)
{
    if (auto *existing =
            editor.findChild<EmbeddedColouring *>(QStringLiteral("qf_embedded_colouring"), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new EmbeddedColouring(editor);
}

void EmbeddedColouring::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    m_pending.clear();
    m_seenEnd = 0;
    // The lexer colours everything again as it comes into view: over our styles when switched off, and
    // under our eyes when switched on.
    m_editor.SendScintilla(Sci::SCI_STARTSTYLING, 0UL, 0L);
    m_editor.viewport()->update();
}

EmbeddedColouring::Kind EmbeddedColouring::kind() const
{
    const QsciLexer *lexer = m_editor.lexer();
    const char *language = lexer ? lexer->language() : nullptr;
    // A document whose colouring is off (its lines are too long) keeps its highlighter but colours nothing.
    if (!language || m_editor.SendScintilla(Sci::SCI_GETLEXER) == Sci::SCLEX_NULL)
        return Kind::None;
    if (std::strcmp(language, "HTML") == 0)
        return Kind::Html;
    if (std::strcmp(language, "XML") == 0)
        return Kind::Xml;
    if (std::strcmp(language, "CSS") == 0)
        return Kind::Css;
    return Kind::None;
}

void EmbeddedColouring::modified(int position, int type, int length)
{
    if (type &
        (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE | Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT)) {
        // Everything from here on is coloured again by the lexer before it is shown, and moves.
        const long pos = position;
        m_seenEnd = std::min(m_seenEnd, pos);
        while (!m_pending.empty() && m_pending.back().first >= pos)
            m_pending.pop_back();
        if (!m_pending.empty())
            m_pending.back().second = std::min(m_pending.back().second, pos);
    } else if ((type & Sci::SC_MOD_CHANGESTYLE) && !m_styling) {
        // The lexer recoloured these bytes (maybe some of ours, going back to a tag's start).
        addPending(position, long(position) + length);
    }
}

bool EmbeddedColouring::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && m_enabled && kind() != Kind::None) {
        const auto [from, to] = screenText(m_editor);
        // Far past what is coloured (a jump to the end of a long page), an editor that colours while idle
        // paints first and colours the text before the screen in slices, painting again once they reach
        // it; running the lexer up to here at once would freeze the window for seconds.
        const bool colouredLater = to - m_editor.SendScintilla(Sci::SCI_GETENDSTYLED) > kColourAtOnce &&
                                   m_editor.SendScintilla(Sci::SCI_GETIDLESTYLING) != Sci::SC_IDLESTYLING_NONE;
        if (!colouredLater)
            colourise(from, to);
    }
    return QObject::eventFilter(watched, event);
}

void EmbeddedColouring::colourise(long from, long to)
{
    const long length = m_editor.SendScintilla(Sci::SCI_GETLENGTH);
    if (to < 0 || to > length)
        to = length;
    from = std::clamp(from, 0L, to);
    if (!m_enabled || kind() == Kind::None)
        return;
    lex(to);
    recolour(from, to);
}

void EmbeddedColouring::addPending(long from, long to)
{
    if (from >= to)
        return;
    // Keep the list sorted and disjoint, merging what touches.
    auto it = std::lower_bound(m_pending.begin(), m_pending.end(), std::pair{from, from},
                               [](const auto &a, const auto &b) { return a.second < b.first; });
    auto last = it;
    while (last != m_pending.end() && last->first <= to) {
        from = std::min(from, last->first);
        to = std::max(to, last->second);
        ++last;
    }
    it = m_pending.erase(it, last);
    m_pending.insert(it, {from, to});
}

void EmbeddedColouring::lex(long to)
{
    const long styled = m_editor.SendScintilla(Sci::SCI_GETENDSTYLED);
    if (styled > m_seenEnd)
        addPending(m_seenEnd, styled);  // coloured by someone else meanwhile
    if (styled < to) {
        const long start = m_editor.SendScintilla(Sci::SCI_POSITIONFROMLINE,
                                                  m_editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, styled));
        disown(kind(), start);
        m_editor.SendScintilla(Sci::SCI_COLOURISE, static_cast<unsigned long>(start), to);
        addPending(start, m_editor.SendScintilla(Sci::SCI_GETENDSTYLED));
    }
    m_seenEnd = m_editor.SendScintilla(Sci::SCI_GETENDSTYLED);
}

void EmbeddedColouring::disown(Kind kind, long pos)
{
    if (pos == 0)
        return;
    const auto styleAt = [this](long p) { return qf::markup::styleAt(m_editor, p); };
    long from = pos;
    if (kind == Kind::Css) {
        // The style sheet lexer looks back over the line before for the state it resumes in.
        from = m_editor.SendScintilla(Sci::SCI_POSITIONFROMLINE,
                                      m_editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, pos - 1));
    } else if (inTagStyle(styleAt(pos - 1))) {
        // Resuming inside a tag, the page lexer goes back over the tag's styles to its start; ours would
        // stop it midway.
        const int oursFrom = kind == Kind::Html ? styles::kCssAttribute : 128;  // not a style block's CSS
        while (from > 0 && pos - from < kTagReach && (inTagStyle(styleAt(from - 1)) || styleAt(from - 1) >= oursFrom))
            --from;
    }
    std::string styles;
    bool ours = false;
    for (long p = from; p < pos; ++p) {
        const int style = styleAt(p);
        styles.push_back(char(style));
        if (style < 128)
            continue;
        ours = true;
        if (kind == Kind::Css)
            styles.back() = char(QsciLexerCSS::Value);
        else if (kind == Kind::Xml && style == styles::kXmlNamespaceName)
            styles.back() = char(H::Attribute);
        else
            styles.back() = char(H::HTMLDoubleQuotedString);
    }
    if (!ours)
        return;
    m_styling = true;
    m_editor.SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(from), 0L);
    m_editor.SendScintilla(Sci::SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.size()), styles.data());
    m_styling = false;
    // The lexer starts at `pos`: the bytes before it get our styles back from the list.
    addPending(from, pos);
}

void EmbeddedColouring::recolour(long from, long to)
{
    std::vector<std::pair<long, long>> work;
    for (const auto &[a, b] : m_pending)
        if (a < to && b > from)
            work.emplace_back(std::max(a, from), std::min(b, to));
    if (work.empty())
        return;
    // What is recoloured now leaves the list; the rest waits until it comes into view.
    std::vector<std::pair<long, long>> rest;
    for (const auto &[a, b] : m_pending) {
        if (a < from)
            rest.emplace_back(a, std::min(b, from));
        if (b > to)
            rest.emplace_back(std::max(a, to), b);
    }
    m_pending = std::move(rest);

    const long styledEnd = m_editor.SendScintilla(Sci::SCI_GETENDSTYLED);
    const long length = m_editor.SendScintilla(Sci::SCI_GETLENGTH);
    m_styling = true;
    for (auto [a, b] : work)
        recolourRange(kind(), std::min(a, length), std::min(b, length));
    // Styling moves the point up to which the lexer has been; it has been as far as before.
    m_editor.SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(styledEnd), 0L);
    m_styling = false;
}

void EmbeddedColouring::recolourRange(Kind kind, long from, long to)
{
    if (from >= to)
        return;
    // Whole lines: a name cut in two would not be recognised.
    from = m_editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, m_editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, from));
    switch (kind) {
    case Kind::Html:
        recolourHtml(from, to);
        break;
    case Kind::Xml:
        recolourXml(from, to);
        break;
    case Kind::Css:
        recolourCss(from, to);
        break;
    case Kind::None:
        break;
    }
}

namespace {

void setStyles(QsciScintilla &editor, long from, const std::string &styles)
{
    if (styles.empty())
        return;
    editor.SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(from), 0L);
    editor.SendScintilla(Sci::SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.size()), styles.data());
}

// The styles of embedded code: its tokens' over the given bytes; line ends keep the lexer's style, from
// which the lexer resumes on the next line.
void styleRun(std::string &styles, std::string_view text, long offset, const EmbeddedRun &run)
{
    const std::string_view code = text.substr(run.start, run.end - run.start);
    const auto put = [&](std::size_t start, std::size_t length, int style) {
        for (std::size_t i = start; i < start + length; ++i) {
            const long at = long(run.start + i) - offset;
            if (at >= 0 && at < long(styles.size()) && code[i] != '\n' && code[i] != '\r')
                styles[std::size_t(at)] = char(style);
        }
    };
    if (run.kind == EmbeddedKind::EventAttribute) {
        for (const JsToken &t : jsTokens(code, isJavaScriptKeyword))
            put(t.start, t.length, styles::kJsEvent + int(t.kind));
        return;
    }
    const int base = run.kind == EmbeddedKind::StyleSheet ? styles::kCssBlock : styles::kCssAttribute;
    put(0, code.size(), base + int(CssKind::Default));
    for (const CssToken &t :
         cssTokens(code, run.kind == EmbeddedKind::StyleSheet ? CssStart::Sheet : CssStart::Declarations)) {
        if (t.kind == CssKind::Number) {
            const std::size_t digits = cssNumberLength(code.substr(std::size_t(t.start), std::size_t(t.length)));
            put(std::size_t(t.start), digits, base + int(CssKind::Number));
            put(std::size_t(t.start) + digits, std::size_t(t.length) - digits, base + styles::kCssUnit);
        } else if (t.kind == CssKind::AtRule || t.kind == CssKind::Important) {
            // As in style sheets: "@" and "!" are symbols, the word after them the rule or the flag.
            put(std::size_t(t.start), 1, base + int(CssKind::Operator));
            put(std::size_t(t.start) + 1, std::size_t(t.length) - 1, base + int(t.kind));
        } else {
            put(std::size_t(t.start), std::size_t(t.length), base + int(t.kind));
        }
    }
}

}  // namespace

void EmbeddedColouring::recolourHtml(long from, long to)
{
    const EditorSlice slice = sliceAround(m_editor, from, kSliceReach, to - from);
    const std::string_view text = slice.text;
    const std::size_t rel = std::size_t(from - slice.start);
    const auto isTag = [&](std::size_t i) { return isTagStyle(styleAt(m_editor, slice.start + long(i))); };
    std::size_t scanFrom = styleSheetStart(text, rel, isTag);
    const bool inSheet = scanFrom != std::string_view::npos;
    if (!inSheet) {
        const std::size_t tag = enclosingTagStart(text, rel, isTag);
        scanFrom = tag != std::string_view::npos ? tag : rel;
    }
    // The lexer's styles, to be overwritten where embedded code lies.
    StyledText current = styledText(m_editor, from, to);
    std::string &styles = current.styles;
    const std::string original = styles;
    const auto shifted = [&](std::size_t i) { return isTag(scanFrom + i); };
    for (EmbeddedRun run : embeddedRuns(text.substr(scanFrom), inSheet, shifted)) {
        run.start += scanFrom;
        run.end += scanFrom;
        if (long(run.end) <= long(rel) || run.start >= text.size())
            continue;
        styleRun(styles, text, long(rel), run);
    }
    // Only the changed part is written: an unchanged byte needs no repaint.
    std::size_t first = 0, last = styles.size();
    while (first < last && styles[first] == original[first])
        ++first;
    while (last > first && styles[last - 1] == original[last - 1])
        --last;
    setStyles(m_editor, from + long(first), styles.substr(first, last - first));
}

void EmbeddedColouring::recolourXml(long from, long to)
{
    StyledText s = styledText(m_editor, from, to);
    const std::string original = s.styles;
    const auto isName = [](int style) {
        return style == H::Attribute || style == H::UnknownAttribute || style == styles::kXmlNamespaceName;
    };
    // Whether a value at the start belongs to a namespace declaration on an earlier line.
    bool declaring = false;
    {
        long p = from;
        const auto styleAt = [this](long q) { return qf::markup::styleAt(m_editor, q); };
        while (p > 0 && from - p < 4096 &&
               (styleAt(p - 1) == H::OtherInTag || isAttributeValueStyle(styleAt(p - 1)) ||
                styleAt(p - 1) == styles::kXmlNamespaceValue))
            --p;
        long nameStart = p;
        while (nameStart > 0 && p - nameStart < 4096 && isName(styleAt(nameStart - 1)))
            --nameStart;
        if (nameStart < p)
            declaring = declaresNamespace(m_editor.bytes(nameStart, p).chopped(1).toStdString());
    }
    const std::size_t size = s.text.size();
    for (std::size_t i = 0; i < size;) {
        const int style = (unsigned char)s.styles[i];
        std::size_t end = i + 1;
        while (end < size && (unsigned char)s.styles[end] == style)
            ++end;
        if (isName(style)) {
            const std::string_view name = std::string_view(s.text).substr(i, end - i);
            declaring = declaresNamespace(name);
            if (isNamespaceAttribute(name))
                std::fill(s.styles.begin() + long(i), s.styles.begin() + long(end), char(styles::kXmlNamespaceName));
        } else if (isAttributeValueStyle(style) || style == styles::kXmlNamespaceValue) {
            if (declaring)
                for (std::size_t k = i; k < end; ++k)
                    if (s.text[k] != '\n' && s.text[k] != '\r')
                        s.styles[k] = char(styles::kXmlNamespaceValue);
        } else if (style != H::OtherInTag) {
            declaring = false;
        }
        i = end;
    }
    if (s.styles != original)
        setStyles(m_editor, from, s.styles);
}

void EmbeddedColouring::recolourCss(long from, long to)
{
    StyledText s = styledText(m_editor, from, to);
    const std::string original = s.styles;
    const std::size_t size = s.text.size();
    const auto isNameChar = [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '#' || c >= 0x80;
    };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i < size; ++i) {
        if ((unsigned char)s.styles[i] != QsciLexerCSS::Value)
            continue;
        const char c = s.text[i];
        const bool startsNumber =
            isDigit(c) ||
            ((c == '.' || c == '-' || c == '+') && i + 1 < size &&
             (isDigit(s.text[i + 1]) || (s.text[i + 1] == '.' && i + 2 < size && isDigit(s.text[i + 2]))));
        // A digit inside a word ("h1", "#fff0") starts no number.
        if (!startsNumber || (i > 0 && (unsigned char)s.styles[i - 1] == QsciLexerCSS::Value &&
                              isNameChar((unsigned char)s.text[i - 1])))
            continue;
        std::size_t end = i + 1;
        while (end < size && (isDigit(s.text[end]) || s.text[end] == '.') &&
               (unsigned char)s.styles[end] == QsciLexerCSS::Value)
            ++end;
        std::size_t unitEnd = end;
        while (unitEnd < size && (std::isalpha((unsigned char)s.text[unitEnd]) || s.text[unitEnd] == '%') &&
               (unsigned char)s.styles[unitEnd] == QsciLexerCSS::Value)
            ++unitEnd;
        std::fill(s.styles.begin() + long(i), s.styles.begin() + long(end), char(styles::kCssNumber));
        std::fill(s.styles.begin() + long(end), s.styles.begin() + long(unitEnd), char(styles::kCssNumberUnit));
        i = unitEnd - 1;
    }
    if (s.styles != original)
        setStyles(m_editor, from, s.styles);
}

}  // namespace qf::markup
