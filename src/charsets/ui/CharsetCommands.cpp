/*
 * Binds the charset tools to the command registry: three commands open a page through
 * openLegacyFile, and three construct a conversion dialog and run it. Both sets come from tables
 * keyed by charset. The handlers stay in use after registration returns and hold references to the
 * registry, workspace and dialogs, so those must outlive them.
 */
#include "charsets/ui/CharsetCommands.h"

#include "charsets/core/CharsetControls.h"
#include "charsets/ui/LegacyOpenCommands.h"
#include "charsets/ui/TFormCharset.h"

namespace qf::charsets {

namespace {

struct DialogContext {
    shell::Dialogs &dialogs;
    TFormCharset::ErrorReporter reportError;
    QWidget *window;
    ModalRun run;
};

// The form lives on the stack and is destroyed as soon as `run` returns, so a runner must block
// until the dialog has closed.
template <class Form>
void showDialog(const DialogContext &context)
{
    Form form(context.dialogs, context.reportError, context.window);
    context.run(form);
}

struct DialogCommand {
    LegacyCharset charset;
    void (*show)(const DialogContext &);
};

constexpr DialogCommand kDialogCommands[] = {
    {LegacyCharset::Windows1252, showDialog<TFormCharsetWin>},
    {LegacyCharset::Iso8859_1, showDialog<TFormCharsetIso1>},
    {LegacyCharset::Iso8859_15, showDialog<TFormCharsetIso15>},
};

}  // namespace

void registerCharsetCommands(shell::CommandRegistry &registry, docs::Workspace &workspace, shell::Dialogs &dialogs,
                             QWidget *window, ModalRun run)
{
    // The Tools menu's items run these commands under their handler names too.
    shell::nameHandlers(registry, controls());
    for (const LegacyOpenCommand &c : legacyOpenCommands()) {
        const LegacyCharset charset = c.charset;
        registry.add(c.command,
                     [&workspace, &dialogs, charset](QObject *) { openLegacyFile(workspace, dialogs, charset); });
    }

    if (!run)
        run = [](TFormCharset &form) { form.exec(); };
    // The three dialog handlers share this one context, and with it one runner.
    auto context = std::make_shared<DialogContext>(DialogContext{
        dialogs, [&registry](const QString &message) { registry.reportError(message); }, window, std::move(run)});
    for (const DialogCommand &c : kDialogCommands) {
        const auto show = c.show;
        registry.add(charsetDialogRow(c.charset).command, [context, show](QObject *) { show(*context); });
    }
}

}  // namespace qf::charsets
