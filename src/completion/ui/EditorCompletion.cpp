#include "completion/ui/EditorCompletion.h"

#include "completion/core/CurrentWord.h"
#include "completion/ui/PopupGrip.h"
#include "completion/ui/Provider.h"

#include "editor/EditGuards.h"
#include "editor/EditorText.h"

#include <Qsci/qsciscintilla.h>

#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace qf::completion {
namespace {

using editor::EditorText;

constexpr char kObjectName[] = "qf_completion";

bool isCompletionKey(const QKeyEvent &event)
{
    return event.keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Space);
}

QListWidget *newestPopup(const QsciScintilla &editor)
{
    // Scintilla replaces the list widget on every show and deletes the old one later: the newest child
    // is the live one.
    const auto lists = editor.findChildren<QListWidget *>(Qt::FindDirectChildrenOnly);
    return lists.isEmpty() ? nullptr : lists.last();
}

EditorCompletion *adapterOf(const QsciScintilla &editor)
{
    return editor.findChild<EditorCompletion *>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly);
}

}  // namespace

void attachCompletion(QsciScintilla &editor, Provider &provider)
{
    if (EditorCompletion *existing = adapterOf(editor))
        existing->setProvider(provider);
    else
        new EditorCompletion(editor, provider);
}

Provider *attachedProvider(const QsciScintilla &editor)
{
    const EditorCompletion *adapter = adapterOf(editor);
    return adapter ? adapter->provider() : nullptr;
}

QListWidget *completionPopup(const QsciScintilla &editor)
{
    if (!editor.isListActive())
        return nullptr;
    return newestPopup(editor);
}

EditorCompletion::EditorCompletion(QsciScintilla &editor, Provider &provider)
    : QObject(&editor),
      m_editor(editor),
      m_provider(&provider)
{
    setObjectName(QLatin1String(kObjectName));
    m_editor.installEventFilter(this);

    // Scintilla is shown every list with nothing typed (length 0), so its own prefix matching, which
    // respects case when ordering and would select a later entry for "MA", always lands on the first
    // entry. The matching, the closing and the replacement of the word are ours.
    //
    // A typed character arrives here before Scintilla looks at its list again, so the list offered
    // here is the one the user sees.
    connect(&m_editor, &QsciScintillaBase::SCN_CHARADDED, this, [this](int) {
        if (listIsOurs())
            refilter();
    });
    // A deletion closes a list shown with nothing typed; Scintilla reports the close, then the deletion.
    connect(&m_editor, &QsciScintillaBase::SCN_AUTOCCANCELLED, this, [this] {
        m_cancelledWordStart = m_listOpen ? m_wordStart : -1;
        m_listOpen = false;
    });
    connect(&m_editor, &QsciScintillaBase::SCN_AUTOCCHARDELETED, this, [this] { reopenAfterDelete(); });
    connect(&m_editor, qOverload<const char *, int, int, int>(&QsciScintillaBase::SCN_AUTOCSELECTION), this,
            [this](const char *selection, int, int, int) {
                if (!listIsOurs())
                    return;
                const std::string entry(selection);
                // Cancelling here is Scintilla's way to take over the insertion.
                close();
                replaceWord(wordBeforeCaret().start, entry);
            });
}

void EditorCompletion::setProvider(Provider &provider)
{
    if (m_provider == &provider)
        return;
    if (listIsOurs())
        close();
    m_provider = &provider;
}

bool EditorCompletion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_editor)
        return false;
    if (event->type() == QEvent::ShortcutOverride && isCompletionKey(*static_cast<QKeyEvent *>(event))) {
        // The key belongs to the editor, as its own bindings do, not to a window shortcut.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        // A close recorded for an earlier key must not reopen the list at this one.
        m_cancelledWordStart = -1;
        if (isCompletionKey(*static_cast<QKeyEvent *>(event))) {
            request();
            return true;
        }
    }
    return false;
}

void EditorCompletion::request()
{
    if (!m_provider || m_editor.isReadOnly())
        return;
    offer(wordBeforeCaret(), true);
}

EditorCompletion::Word EditorCompletion::wordBeforeCaret() const
{
    const EditorText text(m_editor);
    const long caret = text.caret();
    const long lineStart = text.lineStart(text.lineAt(caret));
    if (text.caretInVirtualSpace())
        return {caret, {}};  // the caret stands past the end of its line

    // Read back from the caret a window at a time: a minified file can hold megabytes on one line, and
    // this runs at every key while the list is open. Raw bytes, as a QString would alter invalid UTF-8.
    std::string before;
    for (long window = 256;; window *= 4) {
        const long from = std::max(lineStart, caret - window);
        before = text.copyOf({from, caret});
        const std::string_view word = currentWord(before, before.size());
        if (word.size() < before.size() || from == lineStart)
            return {caret - static_cast<long>(word.size()), std::string(word)};
    }
}

bool EditorCompletion::listIsOurs() const
{
    return m_listOpen && m_editor.isListActive();
}

void EditorCompletion::offer(const Word &word, bool acceptSingle)
{
    m_cancelledWordStart = -1;
    const std::vector<std::string> &items = m_provider->execute(word.text);
    if (items.empty()) {
        close();
        return;
    }
    if (acceptSingle && items.size() == 1) {
        close();
        replaceWord(word.start, items.front());
        return;
    }

    m_listOpen = true;
    m_wordStart = word.start;
    // Our order is the offer order; Scintilla's presorted mode would mis-select in an unsorted list.
    EditorText(m_editor).showList(items, 0, EditorText::ListOrder::AsGiven, m_provider->linesInWindow());
    if (!m_editor.isListActive()) {
        m_listOpen = false;
        return;
    }
    shapePopup();
}

void EditorCompletion::close()
{
    if (listIsOurs())
        m_editor.cancelList();
    m_listOpen = false;
    m_cancelledWordStart = -1;
}

void EditorCompletion::refilter()
{
    if (!m_provider) {
        close();
        return;
    }
    const Word word = wordBeforeCaret();
    if (word.start != m_wordStart) {
        // A space or an end-of-token character finished the word the list was for.
        close();
        return;
    }
    offer(word, false);
}

void EditorCompletion::reopenAfterDelete()
{
    const long start = std::exchange(m_cancelledWordStart, -1);
    if (start < 0 || !m_provider || m_editor.isListActive())
        return;
    const Word word = wordBeforeCaret();
    // Deleting past the word's start leaves the word the list was for: the list stays closed.
    if (word.start == start)
        offer(word, false);
}

void EditorCompletion::replaceWord(long start, std::string_view entry)
{
    EditorText text(m_editor);
    const long caret = text.caret();
    if (start > caret)
        return;
    {
        // One undo step for the whole replacement.
        const editor::UndoStep step(m_editor);
        text.remove({start, caret});
        text.insert(start, std::string(entry));
    }
    text.moveCaret(start + static_cast<long>(entry.size()));
    text.keepCaretColumn();
}

void EditorCompletion::shapePopup()
{
    QListWidget *popup = newestPopup(m_editor);
    if (!popup)
        return;

    // The popup never takes the focus, so Qt would draw its selection in the paler inactive colours.
    QPalette palette = popup->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    popup->setPalette(palette);

    // Scintilla sizes the list to its longest entry; the width is ours. Scintilla also puts the list at
    // the caret, as it was shown with nothing typed: line it up with the word instead, so it stays put
    // while the user types. Keep the wider popup on screen.
    QRect geometry = popup->geometry();
    geometry.setWidth(m_provider->popupWidth());
    const EditorText text(m_editor);
    geometry.translate(text.xOf(m_wordStart) - text.xOf(text.caret()), 0);
    if (const QScreen *screen = m_editor.screen()) {
        const QRect available = screen->availableGeometry();
        if (geometry.right() > available.right())
            geometry.moveRight(available.right());
        if (geometry.left() < available.left())
            geometry.moveLeft(available.left());
    }
    popup->setGeometry(geometry);

    auto *grip = new PopupGrip(*popup, m_provider);
    grip->show();
}

}  // namespace qf::completion
