#pragma once
// A scripted stand-in for the program's dialogs: colour answers come from a queue, every request is
// recorded, and anything unscripted is answered as if the user cancelled.

#include "documents/ui/Dialogs.h"

#include <QColor>
#include <QList>
#include <QQueue>
#include <QStringList>

#include <optional>

namespace qf::snippets::test {

class ScriptedDialogs : public docs::Dialogs {
public:
    struct ColourRequest {
        QColor initial;
        QList<QColor> customColours;
    };

    // nullopt scripts a cancel.
    void answerColour(std::optional<QColor> answer) { colourAnswers.enqueue(answer); }

    void message(const QString &text) override { prompts << "message: " + text; }
    Button question(const QString &text) override {
        prompts << "question: " + text;
        return Button::Cancel;
    }
    Button errorBox(const QString &text) override {
        prompts << "error: " + text;
        return Button::Ok;
    }
    QString openFile(const docs::FileDialogRequest &request) override {
        prompts << "open: " + request.title;
        return {};
    }
    QString saveFile(const docs::FileDialogRequest &request) override {
        prompts << "save: " + request.title;
        return {};
    }
    std::optional<QColor> chooseColor(const QColor &initial, const QList<QColor> &customColours) override {
        colourRequests.append({initial, customColours});
        prompts << "colour";
        return colourAnswers.isEmpty() ? std::nullopt : colourAnswers.dequeue();
    }

    QQueue<std::optional<QColor>> colourAnswers;
    QList<ColourRequest> colourRequests;
    QStringList prompts;
};

}  // namespace qf::snippets::test
