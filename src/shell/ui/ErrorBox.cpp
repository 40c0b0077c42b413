/*
 * Puts an unhandled error's text to the user and runs the abort callback only when the answer is
 * Abort.
 */
#include "shell/ui/ErrorBox.h"

#include "shell/ui/Dialogs.h"

#include <cstdlib>

namespace qf::shell {

void abortProgram()
{
    std::_Exit(EXIT_FAILURE);
}

void showErrorBox(Dialogs &dialogs, const QString &message, const std::function<void()> &abort)
{
    // Calling an empty `abort` would throw, so Abort then simply returns.
    if (dialogs.errorBox(message) == Dialogs::Button::Abort && abort)
        abort();
}

CommandRegistry::ErrorReporter errorBoxReporter(Dialogs &dialogs, std::function<void()> abort)
{
    return [&dialogs, abort = std::move(abort)](const QString &message) { showErrorBox(dialogs, message, abort); };
}

}  // namespace qf::shell
