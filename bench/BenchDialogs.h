#pragma once
// The dialogs of a benchmark run: nothing is asked while a file opens and keys are typed, so every box
// is told on stderr (a box in the middle of a timed run is a fault of the run); the find dialog's handler
// is kept for the run to call.

#include "shell/ui/Dialogs.h"

#include <cstdio>

namespace qf::bench {

class BenchDialogs : public shell::Dialogs {
public:
    FindHandler onFind;
    QString lastMessage;
    bool echoMessages = true;  // off where a message is expected, such as "not found"

    void message(const QString &text) override
    {
        lastMessage = text;
        if (echoMessages)
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    Button question(const QString &) override { return Button::Cancel; }
    Button errorBox(const QString &message) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(message));
        return Button::Ok;
    }
    QString openFile(const shell::FileDialogRequest &) override { return {}; }
    QString saveFile(const shell::FileDialogRequest &) override { return {}; }
    std::optional<QColor> chooseColor(const QColor &, const QList<QColor> &) override { return std::nullopt; }
    void showFindDialog(const FindHandler &handler) override { onFind = handler; }
};

}  // namespace qf::bench
