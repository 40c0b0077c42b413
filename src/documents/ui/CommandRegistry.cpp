/*
 * Runs named handlers behind one exception barrier: a CommandError or std::exception becomes an
 * error box, whose Abort answer calls the abort callback.
 */
#include "CommandRegistry.h"

#include "Dialogs.h"
#include "files/Errors.h"

namespace qf::docs {

// Files, lines and kinds come from the file layer.
using namespace files;

CommandRegistry::CommandRegistry(Dialogs &dialogs, std::function<void()> abortProgram)
    : m_dialogs(dialogs), m_abort(std::move(abortProgram))
{
}

void CommandRegistry::add(const QString &name, Handler handler)
{
    // A second handler under the same name replaces the first.
    m_handlers.insert(name, std::move(handler));
}

bool CommandRegistry::run(const QString &name, QObject *sender)
{
    const auto it = m_handlers.constFind(name);
    if (it == m_handlers.constEnd())
        return false;
    guard([&] { it.value()(sender); });
    // True means the name was known, even when the handler threw: guard()'s result is dropped.
    return true;
}

bool CommandRegistry::guard(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const CommandError &e) {
        reportError(e.message());
    } catch (const std::exception &e) {
        reportError(QString::fromUtf8(e.what()));
    }
    return false;
}

void CommandRegistry::reportError(const QString &message)
{
    // With an empty callback, Abort does nothing further here.
    if (m_dialogs.errorBox(message) == Dialogs::Button::Abort && m_abort)
        m_abort();
}

}  // namespace qf::docs
