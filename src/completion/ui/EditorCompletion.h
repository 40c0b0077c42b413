#pragma once
// Ties a provider to one editor: Ctrl+Space there requests the list below the caret, and while the
// popup is open each character typed or deleted filters it again by the new word before the caret.

#include <QObject>
#include <QPointer>

#include <string>
#include <string_view>
#include <vector>

class QListWidget;
class QsciScintilla;

namespace qf::completion {

class Provider;

// Makes `provider` answer Ctrl+Space in `editor`, replacing any provider attached before. The link
// lives as long as the editor; a provider destroyed first simply stops answering.
void attachCompletion(QsciScintilla &editor, Provider &provider);

// The provider attached to `editor`, or null.
Provider *attachedProvider(const QsciScintilla &editor);

// The popup list of `editor` while a completion list is open in it, else null.
QListWidget *completionPopup(const QsciScintilla &editor);

class EditorCompletion : public QObject {
    Q_OBJECT
public:
    // Lives as a child of `editor`; use attachCompletion rather than creating one directly.
    EditorCompletion(QsciScintilla &editor, Provider &provider);

    Provider *provider() const { return m_provider; }
    void setProvider(Provider &provider);

    // What Ctrl+Space does: take the word before the caret, build the provider's list and offer it.
    void request();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Word {
        long start = 0;    // document position where the word begins
        std::string text;  // its bytes, up to the caret
    };

    Word wordBeforeCaret() const;
    bool listIsOurs() const;
    void offer(const Word &word, bool acceptSingle);
    void close();
    void refilter();
    void reopenAfterDelete();
    void replaceWord(long start, std::string_view entry);
    void shapePopup();

    QsciScintilla &m_editor;
    QPointer<Provider> m_provider;
    bool m_listOpen = false;         // the open autocompletion list, if any, was opened by us
    long m_wordStart = -1;           // where the word of the open list begins
    long m_cancelledWordStart = -1;  // m_wordStart of our list that Scintilla just closed on a deletion
};

}  // namespace qf::completion
