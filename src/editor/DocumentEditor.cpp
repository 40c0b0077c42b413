#include "DocumentEditor.h"

#include "DocumentFont.h"
#include "EditGuards.h"
#include "FileDrop.h"
#include "ScintillaLoader.h"
#include "files/Errors.h"
#include "markup/BraceScan.h"
#include "markup/EditorMarkup.h"
#include "patched_messages.h"

#include <Qsci/qscilexer.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace qf::editor {

DocumentEditor::DocumentEditor(QWidget *parent) : QsciScintilla(parent), m_quietEdits(*this)
{
    applyDocumentSettings();
    setEolVisibility(false);

    const QFont font = documentFont();
    setFont(font);
    setMarginsFont(font);
    measureAsciiByMultiplying();

    // Line numbers, wide enough for six digits.
    setMarginType(0, QsciScintilla::NumberMargin);
    setMarginLineNumbers(0, true);
    setMarginWidth(0, QStringLiteral("0000000"));
    setMarginWidth(1, 0);
    // Markers that no shown margin takes are drawn in the text, and the component then redraws the whole
    // window for every fold level that changes (each line the colouring passes, above the screen too). The
    // line numbers' margin takes all of them but the fold marks; the program sets none.
    SendScintilla(SCI_SETMARGINMASKN, 0UL, static_cast<long>(~static_cast<unsigned>(SC_MASK_FOLDERS)));

    setAutoIndent(true);
    // Braces are matched as the component's sloppy mode does (the brace before the caret, else the one
    // after it), but over a window around the caret: the component's own search runs to the document's end.
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { highlightBraces(); });
    // What was coloured ahead moves with an edit (or goes with the document): colour the screen again.
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int type, const char *, int, int, int, int, int, int, int) {
                // The notices before a change come in quiet edits too (QuietEdits).
                if (type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE | SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))
                    m_colouredFirst = {-1, -1};
            });
    // Text far from what is coloured (the end of a long document, just opened) is painted at once and
    // coloured in slices while idle, up to the screen: the window never waits for the whole document's
    // colouring.
    SendScintilla(SCI_SETIDLESTYLING, static_cast<unsigned long>(SC_IDLESTYLING_TOVISIBLE));
    setCaretLineVisible(true);
    setCaretLineBackgroundColor(QColor(0xf4, 0xf4, 0xfa));
    // Pasted text takes the document's own line breaks.
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 1L);
}

DocumentEditor::~DocumentEditor()
{
    emit aboutToBeDestroyed();
}

std::optional<std::pair<long, long>> DocumentEditor::braceAtCaret()
{
    // As the component decides: a brace counts when the lexer has no brace style or it has that style.
    const int braceStyle = lexer() ? lexer()->braceStyle() : -1;
    const auto isBraceAt = [&](long pos) {
        return markup::isBrace(static_cast<char>(SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(pos)))) &&
               (braceStyle < 0 ||
                (SendScintilla(SCI_GETSTYLEAT, static_cast<unsigned long>(pos)) & 0x1f) == braceStyle);
    };
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long brace = caret > 0 && isBraceAt(caret - 1) ? caret - 1 : isBraceAt(caret) ? caret : -1;
    if (brace < 0)
        return std::nullopt;
    const long length = SendScintilla(SCI_GETLENGTH);
    // Most partners are close: a small window first, the whole one only when that does not settle it.
    for (const long width : {4096L, kBraceWindow}) {
        const long start = std::max(0L, brace - width), end = std::min(length, brace + width + 1);
        const markup::StyledText styled = markup::styledText(*this, start, end);
        const markup::BraceMatch match = markup::matchBrace(
            {styled.text, styled.styles, start, SendScintilla(SCI_GETENDSTYLED), start == 0, end == length}, brace);
        switch (match.kind) {
        case markup::BraceMatch::Kind::Matched:
            return std::pair(brace, long(match.other));
        case markup::BraceMatch::Kind::Unmatched:
            return std::pair(brace, -1L);
        case markup::BraceMatch::Kind::Unknown:
            break;
        }
    }
    return std::nullopt;
}

std::optional<std::pair<long, long>> DocumentEditor::screenFarPastColouring()
{
    if (!lexer() || SendScintilla(SCI_GETIDLESTYLING) == SC_IDLESTYLING_NONE)
        return std::nullopt;
    const auto [from, to] = markup::screenText(*this);
    // A screen of a few long lines (a minified page) is left to the idle colouring: lexing it would be a
    // freeze of its own.
    if (to - SendScintilla(SCI_GETENDSTYLED) <= markup::kColourAtOnce || to - from > markup::kColourAtOnce)
        return std::nullopt;
    return std::pair(from, to);
}

void DocumentEditor::paintEvent(QPaintEvent *event)
{
    // Painting is no time to colour (the component draws everything again after it): the screen is drawn
    // as it is and coloured right after.
    if (!m_colourScreenQueued) {
        const auto screen = screenFarPastColouring();
        if (screen && !(screen->first >= m_colouredFirst.first && screen->second <= m_colouredFirst.second)) {
            m_colourScreenQueued = true;
            QTimer::singleShot(0, this, &DocumentEditor::colourScreenFirst);
        }
    }
    QsciScintilla::paintEvent(event);
}

void DocumentEditor::colourScreenFirst()
{
    m_colourScreenQueued = false;
    const auto screen = screenFarPastColouring();
    if (!screen)
        return;
    // The lexer starts at the screen's first line as at the start of a document, which is how almost every
    // line of a page starts; the colouring in idle time keeps its own mark and, arriving here, gives these
    // lines their colours for good (a script or comment that began above the screen, say).
    const long styled = SendScintilla(SCI_GETENDSTYLED);
    const long start = std::max(styled, screen->first - 4096L);
    const long lineStart =
        SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(SendScintilla(SCI_LINEFROMPOSITION, start)));
    SendScintilla(SCI_COLOURISE, static_cast<unsigned long>(lineStart), screen->second);
    SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(styled));
    m_colouredFirst = {screen->first, screen->second};
}

void DocumentEditor::highlightBraces()
{
    const std::optional<std::pair<long, long>> braces = braceAtCaret();
    long guide = 0;
    if (braces && braces->second < 0) {
        SendScintilla(SCI_BRACEBADLIGHT, static_cast<unsigned long>(braces->first));
    } else if (!braces) {
        SendScintilla(SCI_BRACEHIGHLIGHT, -1UL, -1L);
    } else {
        SendScintilla(SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(braces->first), braces->second);
        // A column is counted from the line's start. Guides stand in indentation, so a brace far into its
        // line (a minified script's, megabytes in) lights none and is not counted to.
        const auto column = [this](long pos) -> long {
            const long lineStart = SendScintilla(SCI_POSITIONFROMLINE,
                                                 SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos)));
            return pos - lineStart > kGuideReach ? -1 : SendScintilla(SCI_GETCOLUMN, static_cast<unsigned long>(pos));
        };
        const long first = column(braces->first), second = column(braces->second);
        guide = first < 0 || second < 0 ? 0 : std::min(first, second);
    }
    // The component draws the whole window again whenever a guide column is set, even the same one; this
    // runs after every change and every paint that follows one, so a caret resting by a brace while the
    // document is coloured in the background would keep the window drawing.
    if (SendScintilla(SCI_GETHIGHLIGHTGUIDE) != guide)
        SendScintilla(SCI_SETHIGHLIGHTGUIDE, static_cast<unsigned long>(guide));
}

void DocumentEditor::applyDocumentSettings()
{
    setUtf8(true);
    setEolMode(QsciScintilla::EolUnix);
    setTabWidth(4);
    setIndentationsUseTabs(false);
}

namespace {

// Watches a text go by for a line of `limit` bytes or more (line breaks, LF, CR or both, not counted). It
// looks at the text `limit` bytes at a time and only at the first and last line break of each such stretch:
// a line between two of them is shorter than the limit, so it needs no look.
class LongLineWatch {
public:
    explicit LongLineWatch(qint64 limit) : m_limit(limit) {}

    void feed(QByteArrayView piece)
    {
        const char *p = piece.data();
        qsizetype left = piece.size();
        while (left > 0 && !m_reached) {
            const qsizetype n = std::min<qsizetype>(left, m_limit);
            const char *first = firstBreak(p, p + n);
            if (!first) {
                m_run += n;
            } else {
                m_reached = m_run + (first - p) >= m_limit;
                m_run = (p + n) - (lastBreak(first, p + n) + 1);
            }
            m_reached = m_reached || m_run >= m_limit;
            p += n;
            left -= n;
        }
    }
    bool reached() const { return m_reached; }

private:
    // A carriage return is looked for only before the first line feed and after the last, so that text with
    // line feeds alone is read once.
    static const char *firstBreak(const char *from, const char *to)
    {
        const auto *lf = static_cast<const char *>(std::memchr(from, '\n', std::size_t(to - from)));
        const char *end = lf ? lf : to;
        const auto *cr = static_cast<const char *>(std::memchr(from, '\r', std::size_t(end - from)));
        return cr ? cr : lf;
    }
    static const char *lastBreak(const char *from, const char *to)
    {
        const auto *lf = static_cast<const char *>(memrchr(from, '\n', std::size_t(to - from)));
        const char *start = lf ? lf + 1 : from;
        const auto *cr = static_cast<const char *>(memrchr(start, '\r', std::size_t(to - start)));
        return cr ? cr : lf ? lf : from;
    }

    qint64 m_limit;
    qint64 m_run = 0;
    bool m_reached = false;
};

}  // namespace

void DocumentEditor::loadPieces(qint64 sizeHint, const std::function<void(const TextSink &sink)> &produce)
{
    // Room beyond the text, so that neither the first keystroke nor the first search (which asks for the
    // text in one piece) has to move the whole buffer into a larger one: a 100 MB text costs about half a
    // second and twice its size in memory for that, on the user's first key. A sixteenth of the text is
    // the typing of a long session; the buffer grows as usual beyond it.
    const qint64 room = std::max<qint64>(sizeHint, 0) / 16 + 64 * 1024;
    ScintillaLoader loader(*this, std::max<qint64>(sizeHint, 0) + room);
    // The new document gets the highlighter's lexer whatever the text before it held.
    m_longLines = false;
    prepareDocument(loader.document());
    LongLineWatch longLines(kColouringLineLimit);
    produce([&loader, &longLines](QByteArrayView piece) {
        loader.add(piece);
        longLines.feed(piece);
    });
    void *fresh = loader.take();
    SendScintilla(SCI_SETDOCPOINTER, 0, fresh);
    if (longLines.reached())
        stopColouringForLongLines();
    m_colouredFirst = {-1, -1};
    // The editor holds its own reference now; the loader's goes.
    SendScintilla(SCI_RELEASEDOCUMENT, 0, fresh);

    // The loader built the text without an undo history; the document starts unmodified.
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
    SendScintilla(SCI_GOTOPOS, 0L);
}

void DocumentEditor::prepareDocument(void *fresh)
{
    // Scintilla keeps the code page, line ends, tabs and the colouring's language, keywords and properties
    // with the document. They are set while the new document is still empty: attaching a highlighter to a
    // filled document colours all of it at once (seconds for 100 MB), while an empty one costs nothing and
    // the text is later coloured as it comes into view.
    void *current = SendScintillaPtrResult(SCI_GETDOCPOINTER);
    SendScintilla(SCI_ADDREFDOCUMENT, 0, current);
    SendScintilla(SCI_SETDOCPOINTER, 0, fresh);
    applyDocumentSettings();
    setLexer(lexer());
    SendScintilla(SCI_SETDOCPOINTER, 0, current);
    SendScintilla(SCI_RELEASEDOCUMENT, 0, current);
}

void DocumentEditor::loadText(QByteArrayView text)
{
    {
        UndoCollectionOff off(*this);
        SendScintilla(SCI_CLEARALL);
        if (m_longLines) {
            // Back to the highlighter's lexer while the document is empty, where attaching it costs nothing.
            m_longLines = false;
            if (lexer())
                setLexer(lexer());
        }
        // APPENDTEXT takes a length, so NUL bytes come through.
        if (!text.isEmpty())
            SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.data());
    }
    LongLineWatch longLines(kColouringLineLimit);
    longLines.feed(text);
    if (longLines.reached())
        stopColouringForLongLines();
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
    SendScintilla(SCI_GOTOPOS, 0L);
}

QByteArray DocumentEditor::textBytes() const
{
    auto *self = const_cast<DocumentEditor *>(this);
    const long length = self->SendScintilla(SCI_GETLENGTH);
    const auto *ptr = reinterpret_cast<const char *>(self->SendScintilla(SCI_GETCHARACTERPOINTER));
    return QByteArray(ptr, length);
}

QByteArrayView DocumentEditor::textView() const
{
    auto *self = const_cast<DocumentEditor *>(this);
    const long length = self->SendScintilla(SCI_GETLENGTH);
    if (length == 0)
        return {};
    return QByteArrayView(reinterpret_cast<const char *>(self->SendScintilla(SCI_GETCHARACTERPOINTER)), length);
}

int DocumentEditor::documentLineCount() const
{
    auto *self = const_cast<DocumentEditor *>(this);
    if (self->SendScintilla(SCI_GETLENGTH) == 0)
        return 0;
    return int(self->SendScintilla(SCI_GETLINECOUNT));
}

void DocumentEditor::insertLineWithoutUndo(int index, QByteArrayView line)
{
    const int count = documentLineCount();
    if (index < 0 || index > count)
        throw files::CommandError(QStringLiteral("Invalid stringlist index %1").arg(index));
    const bool wasModified = isDocumentModified();
    QByteArray bytes;
    long pos = 0;
    if (count == 0) {
        bytes = line.toByteArray();
    } else if (index == count) {
        pos = SendScintilla(SCI_GETLENGTH);
        bytes = '\n' + line.toByteArray();
    } else {
        pos = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(index));
        bytes = line.toByteArray() + '\n';
    }
    {
        UndoCollectionOff off(*this);
        SendScintilla(SCI_INSERTTEXT, static_cast<unsigned long>(pos), bytes.constData());
    }
    // An undo history that does not know of the inserted text would corrupt the text when replayed.
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    if (!wasModified)
        SendScintilla(SCI_SETSAVEPOINT);
}

int DocumentEditor::caretLine() const
{
    auto *self = const_cast<DocumentEditor *>(this);
    const long pos = self->SendScintilla(SCI_GETCURRENTPOS);
    return int(self->SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos))) + 1;
}

int DocumentEditor::caretColumn() const
{
    auto *self = const_cast<DocumentEditor *>(this);
    const long pos = self->SendScintilla(SCI_GETCURRENTPOS);
    return int(self->SendScintilla(SCI_GETCOLUMN, static_cast<unsigned long>(pos))) + 1;
}

void DocumentEditor::setCaretLineColumn(int line, int column)
{
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    const long l = std::clamp<long>(line - 1, 0, lines - 1);
    const long pos =
        SendScintilla(SCI_FINDCOLUMN, static_cast<unsigned long>(l), static_cast<long>(std::max(column - 1, 0)));
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(pos));
    SendScintilla(SCI_CHOOSECARETX);
}

bool DocumentEditor::isDocumentModified() const
{
    return const_cast<DocumentEditor *>(this)->SendScintilla(SCI_GETMODIFY) != 0;
}

void DocumentEditor::markSaved()
{
    SendScintilla(SCI_SETSAVEPOINT);
}

void DocumentEditor::selectRange(qsizetype start, qsizetype end)
{
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(start), static_cast<long>(end));
    SendScintilla(SCI_SCROLLCARET);
}

void DocumentEditor::pasteAsStream()
{
    m_streamPaste = true;
    withQuietEdits([this] { paste(); });
    m_streamPaste = false;
}

QByteArray DocumentEditor::fromMimeData(const QMimeData *source, bool &rectangular) const
{
    QByteArray text = QsciScintilla::fromMimeData(source, rectangular);
    if (m_streamPaste)
        rectangular = false;
    return text;
}

void DocumentEditor::withQuietEdits(const std::function<void()> &edit, QuietEdits::When when)
{
    m_quietEdits.run(edit, when);
}

void DocumentEditor::dragEnterEvent(QDragEnterEvent *event)
{
    // Opening a file copies it: a drag offered as a move must not let its source delete the file.
    if (!localFiles(event->mimeData()).isEmpty())
        acceptAsCopy(*event);
    else
        QsciScintilla::dragEnterEvent(event);
}

void DocumentEditor::dragMoveEvent(QDragMoveEvent *event)
{
    if (!localFiles(event->mimeData()).isEmpty())
        acceptAsCopy(*event);
    else
        QsciScintilla::dragMoveEvent(event);
}

void DocumentEditor::dropEvent(QDropEvent *event)
{
    const QStringList paths = localFiles(event->mimeData());
    if (paths.isEmpty()) {
        QsciScintilla::dropEvent(event);
        return;
    }
    acceptAsCopy(*event);
    emit filesDropped(paths);
}

void DocumentEditor::keyPressEvent(QKeyEvent *event)
{
    withQuietEdits([&] { QsciScintilla::keyPressEvent(event); });
}

void DocumentEditor::inputMethodEvent(QInputMethodEvent *event)
{
    withQuietEdits([&] { QsciScintilla::inputMethodEvent(event); });
}

void DocumentEditor::setLexer(QsciLexer *lexer)
{
    QsciScintilla::setLexer(lexer);
    applyFoldingProperty();
    measureAsciiByMultiplying();
    if (m_longLines && lexer)
        SendScintilla(SCI_SETLEXER, static_cast<unsigned long>(SCLEX_NULL));
    m_colouredFirst = {-1, -1};
}

void DocumentEditor::stopColouringForLongLines()
{
    m_longLines = true;
    // The lexer is the document's, and the null one leaves every byte in the default style. Switched on a
    // text not yet coloured, it costs nothing; the highlighter's styles and keywords stay set.
    if (lexer())
        SendScintilla(SCI_SETLEXER, static_cast<unsigned long>(SCLEX_NULL));
}

void DocumentEditor::measureAsciiByMultiplying()
{
    // In a font found monospaced over ASCII, such text is measured by multiplying instead of laying it out
    // through the toolkit: a minified page's megabyte lines are measured in milliseconds.
    for (unsigned long style = 0; style <= STYLE_MAX; ++style)
        SendScintilla(scintilla_patches::kStyleSetCheckMonospaced, style, 1L);
}

void DocumentEditor::setFolding(FoldStyle fold, int margin)
{
    QsciScintilla::setFolding(fold, margin);
    applyFoldingProperty();
}

void DocumentEditor::applyFoldingProperty()
{
    // QsciScintilla::setLexer always asks the lexer for fold levels.
    if (lexer())
        SendScintilla(SCI_SETPROPERTY, "fold", folding() == NoFoldStyle ? "0" : "1");
}

void DocumentEditor::setLineBreak(files::LineBreak lineBreak)
{
    switch (lineBreak) {
    case files::LineBreak::CrLf:
        setEolMode(EolWindows);
        return;
    case files::LineBreak::Cr:
        setEolMode(EolMac);
        return;
    case files::LineBreak::Lf:
        setEolMode(EolUnix);
        return;
    }
}

void DocumentEditor::setPlainHighlighter()
{
    setLexer(nullptr);
    m_plain = true;
}

}  // namespace qf::editor
