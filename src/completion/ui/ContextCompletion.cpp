#include "completion/ui/ContextCompletion.h"

#include "editor/EditorText.h"
#include "markup/EditorMarkup.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QKeyEvent>

#include <cctype>
#include <cstring>
#include <utility>

namespace qf::completion {

namespace {

using editor::EditorText;
constexpr char kObjectName[] = "qf_context_completion";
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
                m_editor.cancelList();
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
    return m_listOpen && m_editor.isListActive() && EditorText(m_editor).listOrder() == EditorText::ListOrder::Sorted;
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
    EditorText text(m_editor);
    if ((!dialect && !css) || text.selectionCount() != 1)
        return false;
    const long caret = text.caret();
    const markup::EditorSlice slice = markup::sliceAround(m_editor, caret, kReachBack, 0);
    const std::size_t at = static_cast<std::size_t>(caret - slice.start);
    WebContext context = css ? cssContext(slice.text, at) : markupContext(slice.text, at, *dialect);
    const std::vector<std::string> items = m_vocabulary.candidates(context);
    if (items.empty())
        return false;
    context.wordStart += static_cast<std::size_t>(slice.start);
    // Close another list first, so its owner hears that it is gone.
    if (m_editor.isListActive())
        m_editor.cancelList();
    // The same list as the fixed list's, except that here Scintilla filters by what is typed, ignoring case,
    // so it sorts the list its own way.
    text.setListIgnoresCase(true);
    m_shown = context;
    m_listOpen = true;
    text.showList(items, caret - static_cast<long>(context.wordStart), EditorText::ListOrder::Sorted);
    if (!m_editor.isListActive()) {
        m_listOpen = false;
        return false;
    }
    return true;
}

void ContextCompletion::closed()
{
    // The fixed list shares the popup and expects Scintilla's case-sensitive default.
    if (std::exchange(m_listOpen, false))
        EditorText(m_editor).setListIgnoresCase(false);
}

void ContextCompletion::insert(const std::string &entry)
{
    EditorText text(m_editor);
    const long caret = text.caret();
    const long start = static_cast<long>(m_shown.wordStart);
    if (start > caret)
        return;
    // The word may have grown while the list was open: replace it up to its end, not just to the caret.
    long end = caret;
    const long length = text.length();
    while (end < length) {
        const int ch = text.byteAt(end);
        if (!(std::isalnum(ch) || ch == '-' || ch == '_' || ch == ':'))
            break;
        ++end;
    }
    const bool attribute = m_shown.slot == WebSlot::AttributeName;
    const std::string inserted = attribute ? entry + "=\"\"" : entry;
    {
        markup::UndoStep step(m_editor);
        text.remove({start, end});
        text.insert(start, inserted);
    }
    const long landing = start + static_cast<long>(inserted.size()) - (attribute ? 1 : 0);
    text.moveCaret(landing);
    text.keepCaretColumn();
}

}  // namespace qf::completion
