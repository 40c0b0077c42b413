#pragma once
// The six Tools-menu commands of the legacy-charset tools: three that open a legacy page and three that
// show a conversion dialog.

#include "shell/core/CommandRegistry.h"
#include "shell/ui/Dialogs.h"

#include <functional>

class QWidget;

namespace qf::docs {
class Workspace;
}

namespace qf::charsets {

class TFormCharset;

// Runs a conversion dialog modally until it closes. The default is the dialog's own exec(); tests pass
// one that drives the dialog and closes it.
using ModalRun = std::function<void(TFormCharset &form)>;

// Registers the commands of CharsetCommandIds.h. Each conversion command creates its dialog over `window`
// and frees it when it closes; the dialog's unhandled errors go to the registry's error reporter.
void registerCharsetCommands(shell::CommandRegistry &registry, docs::Workspace &workspace, shell::Dialogs &dialogs,
                             QWidget *window, ModalRun run = {});

}  // namespace qf::charsets
