#pragma once
// Every command of the window, registered once by the module that owns it under its CommandId. Buttons
// and menu items built from tables run the id of their row, so one function serves every click. A command
// may carry an "enabled" predicate; a disabled command does nothing when run. An error a command does not
// handle ends it and goes to the error reporter (the application's error box).

#include "shell/core/CommandId.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace qf::shell {

class CommandRegistry {
public:
    using Handler = std::function<void(QObject *sender)>;
    using Enabled = std::function<bool()>;
    using ErrorReporter = std::function<void(const QString &message)>;

    explicit CommandRegistry(ErrorReporter reportError);

    // Registers `id`. A null id or one registered before is a programming error: std::logic_error.
    void add(CommandId id, Handler handler, Enabled enabled = {});
    // Gives a registered command another handler, keeping its predicate; std::logic_error for an unknown id.
    void replace(CommandId id, Handler handler);
    // Makes `name` another name of the command `id`: a control's handler name ("EnregistrerClick"), which
    // the window's object tree and the tests know, for the command named for what it does ("file.save").
    // Every call taking an id takes such a name too. A name that is already a command, or another
    // command's name, is a programming error: std::logic_error.
    void alias(CommandId name, CommandId id);
    bool contains(CommandId id) const;
    QStringList names() const { return m_commands.keys(); }
    // False only when the command has a predicate that says so; unknown ids are not enabled.
    bool isEnabled(CommandId id) const;

    // Runs the command when it is enabled; returns false when `id` is not registered. An exception thrown
    // by the handler ends it and is reported.
    bool run(CommandId id, QObject *sender = nullptr);

    // Throws std::logic_error naming every id of `ids` without a command (null ids are skipped). The window
    // calls it once everything is registered, so a control wired to nothing fails at start.
    void requireAll(std::span<const CommandId> ids) const;

    // Runs `action` as a command runs: an exception it throws ends it and is reported. For events that are
    // not registered commands, such as the find dialog's. Returns false when the action ended with an error.
    bool guard(const std::function<void()> &action);

    // Work going on in the background that commands must find finished, such as a replace all, is
    // completed by hooks the modules add, each under a name of its own. Every hook runs, in the order they
    // were added, before each command and guarded action (not before those they run themselves). An empty
    // hook, or a name added twice, is a programming error: std::logic_error.
    void addBeforeEach(const QString &name, std::function<void()> hook);
    // Removes the hook added under `name`; nothing when there is none. A module removes its own before it
    // goes away.
    void removeBeforeEach(const QString &name);

    // Hands `message` to the error reporter.
    void reportError(const QString &message);

    // What a command shows the user wherever it is offered: its text (a menu caption with its "&" access
    // key, or a button's hint), translated in `context` when shown, and its default keys (QKeySequence
    // portable text, "; "-separated, "" for none). The first description of a command holds; a command
    // offered by a menu item and a button keeps the menu item's. Texts are string literals of the
    // modules' tables.
    struct Description {
        const char *text = "";
        const char *keys = "";
        const char *context = "";
    };
    void describe(CommandId id, const Description &description);
    // Every registered command with its description (empty texts when none was given), by id, for the
    // lists of keys and commands the user can read and change.
    struct Listed {
        QString id;
        Description description;
    };
    std::vector<Listed> listing() const;

private:
    struct Command {
        Handler handler;
        Enabled enabled;
    };
    static QString key(CommandId id);
    // The command's own name for `id`, which may be one of its other names.
    QString resolved(CommandId id) const;

    ErrorReporter m_reportError;
    QHash<QString, Command> m_commands;
    QHash<QString, Description> m_descriptions;
    QHash<QString, QString> m_aliases;                                    // other name -> command
    std::vector<std::pair<QString, std::function<void()>>> m_beforeEach;  // in the order added
    int m_depth = 0;                                                      // guarded actions running
};

}  // namespace qf::shell
