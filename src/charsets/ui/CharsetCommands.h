#pragma once
// The six Tools-menu commands of the legacy-charset tools: three that open a legacy page and three that
// show a conversion dialog.

#include <functional>

class QWidget;

namespace qf::docs {
class CommandRegistry;
class Dialogs;
class Workspace;
}

namespace qf::charsets {

class TFormCharset;

// Runs a conversion dialog modally until it closes. The default is the dialog's own exec(); tests pass
// one that drives the dialog and closes it.
using ModalRun = std::function<void(TFormCharset &form)>;

// Registers MenuOpenWinClick, MenuOpenIso1Click, MenuOpenIso15Click and ConverstionCharsetWinClick,
// ConverstionCharsetIso1Click, ConverstionCharsetIso15Click. Each conversion command creates its dialog
// over `window`, sets its instance global while it runs, and frees it when it closes; the dialog's
// unhandled errors go to the registry's error box.
void registerCharsetCommands(docs::CommandRegistry &registry, docs::Workspace &workspace, docs::Dialogs &dialogs,
                             QWidget *window, ModalRun run = {});

}  // namespace qf::charsets
