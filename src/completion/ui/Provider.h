#pragma once
// A word-completion provider: a named object that answers Ctrl+Space in the editors attached to it
// (see attachCompletion). Its list is filled by the execute handler its owner gives it.

#include "completion/core/CompletionList.h"

#include <QKeySequence>
#include <QObject>

#include <functional>
#include <string_view>

namespace qf::completion {

class Provider : public QObject {
    Q_OBJECT
public:
    static constexpr int kLinesInWindow = 6;  // rows the popup shows until the user resizes it
    static constexpr int kWidth = 262;        // popup width in pixels until the user resizes it

    // The key that requests the list: Ctrl+Space.
    static QKeySequence shortcut();

    explicit Provider(const QString &objectName, QObject *parent = nullptr);

    // Run on every request once currentString holds the word before the caret; it fills itemList.
    // Without a handler the list stays empty and no popup ever opens.
    void setExecuteHandler(std::function<void()> handler);

    CompletionList &list() { return m_list; }
    const CompletionList &list() const { return m_list; }

    // One request: sets currentString to `word`, runs the handler and returns the list it left.
    const std::vector<std::string> &execute(std::string_view word);

    // The popup's size; a resize by the user is kept for the provider's next popups.
    int popupWidth() const { return m_popupWidth; }
    int linesInWindow() const { return m_linesInWindow; }
    void setPopupSize(int width, int lines);

private:
    CompletionList m_list;
    std::function<void()> m_executeHandler;
    int m_popupWidth = kWidth;
    int m_linesInWindow = kLinesInWindow;
};

}  // namespace qf::completion
