/*
 * Reads what the markup helpers need from an editor through Scintilla messages: the dialect, a
 * bounded slice of text, the range on screen and styled text. Positions are byte offsets into the
 * document throughout. A slice only points into the editor's memory and must be used before the
 * next edit, while styled text is a copy that can be kept.
 */
#include "markup/EditorMarkup.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstring>

namespace qf::markup {

using Sci = QsciScintillaBase;

std::optional<Dialect> dialectOf(const QsciScintilla &editor)
{
    // The lexer's language name decides, so subclasses that keep the name of their QScintilla
    // base, such as HtmlLexer, are recognised too.
    const QsciLexer *lexer = editor.lexer();
    if (!lexer || !lexer->language())
        return std::nullopt;
    if (std::strcmp(lexer->language(), "HTML") == 0)
        return Dialect::Html;
    if (std::strcmp(lexer->language(), "XML") == 0)
        return Dialect::Xml;
    return std::nullopt;
}

EditorSlice sliceAround(QsciScintilla &editor, long pos, long before, long after)
{
    const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
    pos = std::clamp(pos, 0L, length);
    long start = std::max(0L, pos - before);
    // A slice starting mid-line is more likely to start inside a tag; the line start is a better guess, unless
    // it lies further back than the reach again (a minified page's line runs for megabytes).
    if (start > 0) {
        const long lineStart =
            editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, start));
        // With pos 1000 and before 300, start is 700. A line start at 500 is 200 back and is
        // taken; one at 100 is 600 back and is not. The slice can thus reach back up to twice
        // `before`.
        if (start - lineStart <= before)
            start = lineStart;
    }
    const long end = std::min(length, pos + after);
    EditorSlice slice;
    slice.start = start;
    slice.reachesStart = start == 0;
    slice.reachesEnd = end == length;
    if (end > start) {
        const auto *bytes = reinterpret_cast<const char *>(
            editor.SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
        if (bytes)
            slice.text = std::string_view(bytes, static_cast<std::size_t>(end - start));
    }
    return slice;
}

// Scintilla's undo groups nest, so a step opened inside another joins the outer one. The editor
// must outlive this object, whose destructor closes the group.
UndoStep::UndoStep(QsciScintilla &editor) : m_editor(editor)
{
    m_editor.SendScintilla(Sci::SCI_BEGINUNDOACTION);
}
UndoStep::~UndoStep()
{
    m_editor.SendScintilla(Sci::SCI_ENDUNDOACTION);
}

std::pair<long, long> screenText(QsciScintilla &editor)
{
    using Sci = QsciScintillaBase;
    const long firstVisible = editor.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long first = editor.SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(firstVisible));
    const long last = editor.SendScintilla(
        Sci::SCI_DOCLINEFROMVISIBLE,
        static_cast<unsigned long>(firstVisible + editor.SendScintilla(Sci::SCI_LINESONSCREEN) + 1));
    const long from = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(first));
    // No line starts after the final one, so there the text's length closes the range.
    const long to = last + 1 < editor.SendScintilla(Sci::SCI_GETLINECOUNT)
                        ? editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(last + 1))
                        : editor.SendScintilla(Sci::SCI_GETLENGTH);
    return {from, to};
}

// Needs from <= to, both within the document: a negative length would become a huge size for the
// buffer.
StyledText styledText(QsciScintilla &editor, long from, long to)
{
    // Scintilla's range of text for SCI_GETSTYLEDTEXT: characters and styles interleaved, and a closing pair
    // of NUL bytes.
    std::string buffer(std::size_t(2 * (to - from) + 2), '\0');
    // Scintilla reads this through a bare pointer, so the fields' order and types must match its
    // own text range structure.
    struct {
        long cpMin;
        long cpMax;
        char *lpstrText;
    } range{from, to, buffer.data()};
    editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEDTEXT, 0UL, &range);
    StyledText s;
    s.text.resize(std::size_t(to - from));
    s.styles.resize(std::size_t(to - from));
    for (std::size_t i = 0; i < s.text.size(); ++i) {
        // Even bytes are characters and odd ones their styles: three characters fill bytes 0 to 5,
        // and the NUL pair at 6 and 7 is left out.
        s.text[i] = buffer[2 * i];
        s.styles[i] = buffer[2 * i + 1];
    }
    return s;
}

}  // namespace qf::markup
