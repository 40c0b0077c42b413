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

    CompletionList &list() { return list_; }
    const CompletionList &list() const { return list_; }

    // One request: sets currentString to `word`, runs the handler and returns the list it left.
    const std::vector<std::string> &execute(std::string_view word);

    // The popup's size; a resize by the user is kept for the provider's next popups.
    int popupWidth() const { return popupWidth_; }
    int linesInWindow() const { return linesInWindow_; }
    void setPopupSize(int width, int lines);

private:
    CompletionList list_;
    std::function<void()> executeHandler_;
    int popupWidth_ = kWidth;
    int linesInWindow_ = kLinesInWindow;
};

}  // namespace qf::completion
