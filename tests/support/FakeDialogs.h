#pragma once
// A scripted stand-in for the real dialogs: every prompt is recorded, answers come from queues the test
// fills, and anything unscripted is answered with Cancel (or OK for the error box, an empty name for file
// dialogs, no colour for the colour dialog).

#include "shell/ui/Dialogs.h"

#include <QQueue>
#include <QString>
#include <QStringList>

struct FakeDialogs : qf::shell::Dialogs {
    struct Shown {
        QString kind;  // "message", "question", "error", "open", "save", "color", "find dialog"
        QString text;  // the message, or the file dialog's title
        qf::shell::FileDialogRequest request;
        QColor initialColour;
        QList<QColor> customColours;
        Icon icon = Icon::Information;  // message boxes
    };

    QList<Shown> shown;
    QQueue<Button> questionAnswers;
    QQueue<Button> errorAnswers;
    QQueue<QString> openAnswers;
    QQueue<QString> saveAnswers;
    QQueue<std::optional<QColor>> colourAnswers;

    void message(const QString &text) override { shown.append({QStringLiteral("message"), text, {}, {}, {}}); }
    void messageBox(const QString &text, Icon icon) override
    {
        shown.append({QStringLiteral("message"), text, {}, {}, {}, icon});
    }
    Button question(const QString &text) override
    {
        shown.append({QStringLiteral("question"), text, {}, {}, {}});
        return questionAnswers.isEmpty() ? Button::Cancel : questionAnswers.dequeue();
    }
    Button errorBox(const QString &message) override
    {
        shown.append({QStringLiteral("error"), message, {}, {}, {}});
        return errorAnswers.isEmpty() ? Button::Ok : errorAnswers.dequeue();
    }
    QString openFile(const qf::shell::FileDialogRequest &r) override
    {
        shown.append({QStringLiteral("open"), r.title, r, {}, {}});
        return openAnswers.isEmpty() ? QString() : openAnswers.dequeue();
    }
    QString saveFile(const qf::shell::FileDialogRequest &r) override
    {
        shown.append({QStringLiteral("save"), r.title, r, {}, {}});
        return saveAnswers.isEmpty() ? QString() : saveAnswers.dequeue();
    }
    std::optional<QColor> chooseColor(const QColor &initial, const QList<QColor> &custom) override
    {
        shown.append({QStringLiteral("color"), QString(), {}, initial, custom});
        return colourAnswers.isEmpty() ? std::nullopt : colourAnswers.dequeue();
    }

    // The find dialog is not modal: showing it only records that it was shown and keeps the handler, and a
    // test then asks it to find as the user would.
    FindHandler findHandler;
    void showFindDialog(const FindHandler &onFind) override
    {
        shown.append({QStringLiteral("find dialog"), QString(), {}, {}, {}});
        findHandler = onFind;
    }
    // Presses "Find" in the find dialog; false when the dialog was never shown.
    bool find(const QString &text, bool matchCase = false, bool wholeWord = false, bool upwards = false)
    {
        if (!findHandler)
            return false;
        findHandler(qf::shell::FindRequest{text, matchCase, wholeWord, upwards});
        return true;
    }

    // What the dialogs remember: tests set it as a user's use of the dialogs would leave it, and read what
    // the window handed back at its start.
    qf::shell::DialogMemory remembered;
    qf::shell::DialogMemory memory() const override { return remembered; }
    void restoreMemory(const qf::shell::DialogMemory &memory) override { remembered = memory; }

    // The kinds of everything shown so far, e.g. {"message"}.
    QStringList kinds() const
    {
        QStringList k;
        for (const Shown &s : shown)
            k << s.kind;
        return k;
    }
    QString lastText() const { return shown.isEmpty() ? QString() : shown.constLast().text; }
    // Everything of one kind shown so far, in order, e.g. every colour dialog with what it opened on.
    QList<Shown> shownOf(const QString &kind) const
    {
        QList<Shown> of;
        for (const Shown &s : shown)
            if (s.kind == kind)
                of << s;
        return of;
    }
};
