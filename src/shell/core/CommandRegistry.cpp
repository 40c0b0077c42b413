/*
 * Keeps the commands in a hash by name and runs them through one guarded path. A second hash maps
 * other names to command names, and calls that look up a command resolve its id there first. run()
 * wraps predicate and handler in guard(), which first runs the hooks when nothing else is running,
 * then turns a std::exception into a call to the error reporter. Modules add commands and aliases
 * first; requireAll() then checks the controls' ids against them.
 */
#include "shell/core/CommandRegistry.h"

#include <stdexcept>

namespace qf::shell {

CommandRegistry::CommandRegistry(ErrorReporter reportError) : m_reportError(std::move(reportError)) {}

QString CommandRegistry::key(CommandId id)
{
    // The length is passed because a string_view need not end in a zero byte.
    return QString::fromUtf8(id.name().data(), qsizetype(id.name().size()));
}

void CommandRegistry::add(CommandId id, Handler handler, Enabled enabled)
{
    if (id.isNull())
        throw std::logic_error("a command needs an id");
    const QString name = key(id);
    // Two modules claiming one id would silently lose one of the commands.
    if (m_commands.contains(name) || m_aliases.contains(name))
        throw std::logic_error("command registered twice: " + std::string(id.name()));
    m_commands.insert(name, Command{std::move(handler), std::move(enabled)});
}

void CommandRegistry::replace(CommandId id, Handler handler)
{
    const auto it = m_commands.find(resolved(id));
    if (it == m_commands.end())
        throw std::logic_error("no command to replace: " + std::string(id.name()));
    // Only the handler changes: the predicate, description and aliases stay in force.
    it->handler = std::move(handler);
}

void CommandRegistry::describe(CommandId id, const Description &description)
{
    if (id.isNull())
        return;
    // Filed under the command's own name, which is where listing() looks. An alias has to be added
    // before it is used here, or the text is kept under the alias and not listed.
    const QString name = resolved(id);
    if (!m_descriptions.contains(name))
        m_descriptions.insert(name, description);
}

std::vector<CommandRegistry::Listed> CommandRegistry::listing() const
{
    QStringList ids = m_commands.keys();
    // QHash keeps no useful order, so sorting gives the same list on every run.
    ids.sort();
    std::vector<Listed> listed;
    listed.reserve(std::size_t(ids.size()));
    for (const QString &id : ids)
        listed.push_back({id, m_descriptions.value(id)});
    return listed;
}

QString CommandRegistry::resolved(CommandId id) const
{
    const QString name = key(id);
    // One step only: with a -> b and b -> c, a resolves to b, not c. So alias() must be given a
    // command's own name.
    return m_aliases.value(name, name);
}

void CommandRegistry::alias(CommandId name, CommandId id)
{
    if (name.isNull() || id.isNull())
        throw std::logic_error("an alias needs a name and a command");
    const QString from = key(name);
    const QString to = key(id);
    // A name that is its own command needs no entry; without this return, the next check would
    // throw once that command is registered.
    if (from == to)
        return;
    if (m_commands.contains(from))
        throw std::logic_error("an alias would hide a command: " + std::string(name.name()));
    const auto it = m_aliases.constFind(from);
    // Repeating the same pair is accepted, so several controls can carry one handler name. The
    // target need not be registered yet.
    if (it != m_aliases.constEnd() && *it != to)
        throw std::logic_error("one name for two commands: " + std::string(name.name()));
    m_aliases.insert(from, to);
}

bool CommandRegistry::contains(CommandId id) const
{
    return m_commands.contains(resolved(id));
}

bool CommandRegistry::isEnabled(CommandId id) const
{
    const auto it = m_commands.constFind(resolved(id));
    if (it == m_commands.constEnd())
        return false;
    // Called outside guard(), unlike in run(): no hooks run first, and an exception from the
    // predicate reaches the caller.
    return !it->enabled || it->enabled();
}

bool CommandRegistry::run(CommandId id, QObject *sender)
{
    const auto it = m_commands.constFind(resolved(id));
    if (it == m_commands.constEnd())
        return false;
    // The handler may register or remove nothing, but a copy keeps it alive whatever it does.
    const Command command = it.value();
    // The predicate is asked inside the guard, after the hooks, so it sees the state they leave.
    // True is returned even when the command was disabled or ended with an error.
    guard([&] {
        if (!command.enabled || command.enabled())
            command.handler(sender);
    });
    return true;
}

void CommandRegistry::requireAll(std::span<const CommandId> ids) const
{
    std::string missing;
    for (const CommandId id : ids) {
        // All missing names are gathered before throwing, separated by spaces, so one start shows
        // the whole list.
        if (!id.isNull() && !contains(id))
            missing += (missing.empty() ? "" : " ") + std::string(id.name());
    }
    if (!missing.empty())
        throw std::logic_error("controls without a registered command: " + missing);
}

bool CommandRegistry::guard(const std::function<void()> &action)
{
    // Declared outside the try, so the count still includes this action while the error is
    // reported, and drops on every way out.
    struct Depth {
        int &depth;
        explicit Depth(int &d) : depth(++d) {}
        ~Depth() { --depth; }
    } depth(m_depth);
    try {
        // Depth 1 is the outermost action. A command run by a hook or handler gets depth 2 and
        // skips the hooks, which keeps a hook from setting itself off again. A hook that throws
        // prevents the action.
        if (m_depth == 1) {
            // A copy: a hook may add or remove hooks.
            const auto hooks = m_beforeEach;
            for (const auto &hook : hooks)
                hook.second();
        }
        action();
        return true;
    } catch (const std::exception &e) {
        // Command errors carry their text as UTF-8.
        reportError(QString::fromUtf8(e.what()));
    }
    return false;
}

void CommandRegistry::addBeforeEach(const QString &name, std::function<void()> hook)
{
    if (!hook)
        throw std::logic_error("an empty hook: " + name.toStdString());
    // A second hook under one name would leave one of them behind when its module removes it.
    for (const auto &added : std::as_const(m_beforeEach)) {
        if (added.first == name)
            throw std::logic_error("hook added twice: " + name.toStdString());
    }
    m_beforeEach.emplace_back(name, std::move(hook));
}

void CommandRegistry::removeBeforeEach(const QString &name)
{
    std::erase_if(m_beforeEach, [&name](const auto &added) { return added.first == name; });
}

void CommandRegistry::reportError(const QString &message)
{
    if (m_reportError)
        m_reportError(message);
}

}  // namespace qf::shell
