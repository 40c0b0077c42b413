#include "completion/ui/ContextCompletion.h"

#include "markup/EditorMarkup.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QKeyEvent>

#include <cctype>
#include <cstring>
#include <utility>

namespace qf::completion {

namespace {

using Sci = QsciScintillaBase;
constexpr char kObjectName[] = "qf_context_completion";
constexpr char kSeparator = '\n';
constexpr char kTypeSeparator = '\x1e';
// The context is decided by the text before the caret: a declaration or a tag never spans this much.
constexpr long kReachBack = 64 * 1024;

bool isRequestKey(const QKeyEvent &event)
{
    return event.keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Space);
}

bool isCss(const QsciScintilla &editor)
{
    const QsciLexer *lexer = editor.lexer();
    return lexer && lexer->language() && std::strcmp(lexer->language(), "CSS") == 0;
}

}  // namespace

ContextCompletion::ContextCompletion(QsciScintilla &editor, const WebVocabulary &vocabulary)
    : QObject(&editor),
      m_editor(editor),
      m_vocabulary(vocabulary)
{
    setObjectName(QLatin1String(kObjectName));
    m_editor.installEventFilter(this);
    connect(&m_editor, &QsciScintillaBase::SCN_CHARADDED, this, [this](int ch) {
        if (!m_autoTrigger || isListOpen())
            return;
        if ((ch == '<' && markup::dialectOf(m_editor)) ||
            (ch == ':' && (isCss(m_editor) || markup::dialectOf(m_editor))))
            request();
    });
    connect(&m_editor, &QsciScintillaBase::SCN_AUTOCCANCELLED, this, [this] { closed(); });
    connect(&m_editor, qOverload<const char *, int, int, int>(&QsciScintillaBase::SCN_AUTOCSELECTION), this,
            [this](const char *selection, int, int, int) {
                if (!isListOpen())
                    return;
                const std::string entry(selection);
                // Cancelling here is Scintilla's way to let us do the insertion.
                m_editor.SendScintilla(Sci::SCI_AUTOCCANCEL);
                closed();
                insert(entry);
            });
}

ContextCompletion &ContextCompletion::of(QsciScintilla &editor, const WebVocabulary &vocabulary)
{
    if (auto *existing = editor.findChild<ContextCompletion *>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new ContextCompletion(editor, vocabulary);
}

bool ContextCompletion::isListOpen() const
{
    // The fixed list may have replaced ours in the same popup; it keeps its own order, ours is sorted.
    return m_listOpen && m_editor.SendScintilla(Sci::SCI_AUTOCACTIVE) &&
           m_editor.SendScintilla(Sci::SCI_AUTOCGETORDER) == Sci::SC_ORDER_PERFORMSORT;
}

bool ContextCompletion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_editor)
        return false;
    if (event->type() == QEvent::ShortcutOverride && isRequestKey(*static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && isRequestKey(*static_cast<QKeyEvent *>(event))) {
        request();
        return true;
    }
    return false;
}

bool ContextCompletion::request()
{
    const auto dialect = markup::dialectOf(m_editor);
    const bool css = isCss(m_editor);
    if ((!dialect && !css) || m_editor.SendScintilla(Sci::SCI_GETSELECTIONS) != 1)
        return false;
    const long caret = m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const markup::EditorSlice slice = markup::sliceAround(m_editor, caret, kReachBack, 0);
    const std::size_t at = static_cast<std::size_t>(caret - slice.start);
    WebContext context = css ? cssContext(slice.text, at) : markupContext(slice.text, at, *dialect);
    const std::vector<std::string> items = m_vocabulary.candidates(context);
    if (items.empty())
        return false;
    QByteArray joined;
    for (const std::string &item : items) {
        if (!joined.isEmpty())
            joined.append(kSeparator);
        joined.append(item.data(), static_cast<qsizetype>(item.size()));
    }
    context.wordStart += static_cast<std::size_t>(slice.start);
    // Close another list first, so its owner hears that it is gone.
    if (m_editor.SendScintilla(Sci::SCI_AUTOCACTIVE))
        m_editor.SendScintilla(Sci::SCI_AUTOCCANCEL);
    // The same list settings as the fixed list, set on every show since both share the editor's list;
    // here Scintilla filters by what is typed, so it sorts the list its own way.
    m_editor.SendScintilla(Sci::SCI_AUTOCSETSEPARATOR, static_cast<unsigned long>(kSeparator));
    m_editor.SendScintilla(Sci::SCI_AUTOCSETTYPESEPARATOR, static_cast<unsigned long>(kTypeSeparator));
    m_editor.SendScintilla(Sci::SCI_AUTOCSETORDER, static_cast<unsigned long>(Sci::SC_ORDER_PERFORMSORT));
    m_editor.SendScintilla(Sci::SCI_AUTOCSETIGNORECASE, 1UL);
    m_editor.SendScintilla(Sci::SCI_AUTOCSETCHOOSESINGLE, 0UL);
    m_editor.SendScintilla(Sci::SCI_AUTOCSETFILLUPS, "");
    m_editor.SendScintilla(Sci::SCI_AUTOCSTOPS, "");
    m_shown = context;
    m_listOpen = true;
    m_editor.SendScintilla(Sci::SCI_AUTOCSHOW, static_cast<unsigned long>(caret - static_cast<long>(context.wordStart)),
                           joined.constData());
    if (!m_editor.SendScintilla(Sci::SCI_AUTOCACTIVE)) {
        m_listOpen = false;
        return false;
    }
    return true;
}

void ContextCompletion::closed()
{
    // The fixed list shares the popup and expects Scintilla's case-sensitive default.
    if (std::exchange(m_listOpen, false))
        m_editor.SendScintilla(Sci::SCI_AUTOCSETIGNORECASE, 0UL);
}

void ContextCompletion::insert(const std::string &entry)
{
    const long caret = m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long start = static_cast<long>(m_shown.wordStart);
    if (start > caret)
        return;
    // The word may have grown while the list was open: replace it up to its end, not just to the caret.
    long end = caret;
    const long length = m_editor.SendScintilla(Sci::SCI_GETLENGTH);
    while (end < length) {
        const int ch = static_cast<int>(m_editor.SendScintilla(Sci::SCI_GETCHARAT, static_cast<unsigned long>(end)));
        if (!(std::isalnum(ch & 0xff) || ch == '-' || ch == '_' || ch == ':'))
            break;
        ++end;
    }
    const bool attribute = m_shown.slot == WebSlot::AttributeName;
    const std::string text = attribute ? entry + "=\"\"" : entry;
    {
        markup::UndoStep step(m_editor);
        m_editor.SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(start), end - start);
        m_editor.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(start), text.c_str());
    }
    const long landing = start + static_cast<long>(text.size()) - (attribute ? 1 : 0);
    m_editor.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(landing));
    m_editor.SendScintilla(Sci::SCI_CHOOSECARETX);
}

}  // namespace qf::completion
