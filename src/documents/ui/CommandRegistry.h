#pragma once
// Every command of the window is a handler registered under its name ("btnH1Click", "FermerClick", ...).
// Buttons and menu items built from tables call `run` with the handler name of their row, so one function
// serves every click. An error a handler does not handle reaches the application's error box here.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace qf::docs {

class Dialogs;

class CommandRegistry {
public:
    using Handler = std::function<void(QObject *sender)>;

    // `abortProgram` runs when the user answers Abort in the error box.
    CommandRegistry(Dialogs &dialogs, std::function<void()> abortProgram);

    void add(const QString &name, Handler handler);
    bool contains(const QString &name) const { return m_handlers.contains(name); }
    QStringList names() const { return m_handlers.keys(); }

    // Runs the named handler; returns false when there is none. A CommandError or other exception thrown
    // by the handler ends it and is shown in the error box.
    bool run(const QString &name, QObject *sender = nullptr);

    // Runs `action` as a command runs: a CommandError or other exception it throws ends it and is shown
    // in the error box. For events that are not registered commands, such as the find dialog's.
    // Returns false when the action ended with an error.
    bool guard(const std::function<void()> &action);

    // Shows the error box for `message` and ends the program when the answer is Abort.
    void reportError(const QString &message);

private:
    Dialogs &m_dialogs;
    std::function<void()> m_abort;
    QHash<QString, Handler> m_handlers;
};

}  // namespace qf::docs
