#pragma once
// The application's error box for errors a command did not handle: OK goes on, Abort ends the program.

#include "shell/core/CommandRegistry.h"

#include <functional>

namespace qf::shell {

class Dialogs;

// Ends the program at once, running nothing else of it: what Abort in the error box promises.
[[noreturn]] void abortProgram();

// Shows `message` in `dialogs`' error box and runs `abort` when the answer is Abort.
void showErrorBox(Dialogs &dialogs, const QString &message, const std::function<void()> &abort = abortProgram);

// A registry's error reporter that shows the error box; `dialogs` must outlive the registry.
CommandRegistry::ErrorReporter errorBoxReporter(Dialogs &dialogs, std::function<void()> abort = abortProgram);

}  // namespace qf::shell
