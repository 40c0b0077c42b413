#include "charsets/ui/CharsetCommands.h"

#include "charsets/ui/LegacyOpenCommands.h"
#include "charsets/ui/TFormCharset.h"

#include "CommandRegistry.h"

namespace qf::charsets {

namespace {

struct DialogContext {
    docs::Dialogs &dialogs;
    TFormCharset::ErrorReporter reportError;
    QWidget *window;
    ModalRun run;
};

template <class Form>
void showDialog(Form *&instance, const DialogContext &context)
{
    Form form(context.dialogs, context.reportError, context.window);
    instance = &form;
    // The global must not outlive the dialog, however its run ends.
    struct Clear {
        Form *&instance;
        ~Clear() { instance = nullptr; }
    } clear{instance};
    context.run(form);
}

struct DialogCommand {
    LegacyCharset charset;
    void (*show)(const DialogContext &);
};

constexpr DialogCommand kDialogCommands[] = {
    {LegacyCharset::Windows1252, [](const DialogContext &c) { showDialog(FormCharsetWin, c); }},
    {LegacyCharset::Iso8859_1, [](const DialogContext &c) { showDialog(FormCharsetIso1, c); }},
    {LegacyCharset::Iso8859_15, [](const DialogContext &c) { showDialog(FormCharsetIso15, c); }},
};

}  // namespace

void registerCharsetCommands(docs::CommandRegistry &registry, docs::Workspace &workspace, docs::Dialogs &dialogs,
                             QWidget *window, ModalRun run)
{
    for (const LegacyOpenCommand &c : legacyOpenCommands()) {
        const LegacyCharset charset = c.charset;
        registry.add(QString::fromLatin1(c.handler),
                     [&workspace, &dialogs, charset](QObject *) { openLegacyFile(workspace, dialogs, charset); });
    }

    if (!run)
        run = [](TFormCharset &form) { form.exec(); };
    auto context = std::make_shared<DialogContext>(DialogContext{
        dialogs, [&registry](const QString &message) { registry.reportError(message); }, window, std::move(run)});
    for (const DialogCommand &c : kDialogCommands) {
        const auto show = c.show;
        registry.add(QString::fromLatin1(charsetDialogRow(c.charset).menuHandler),
                     [context, show](QObject *) { show(*context); });
    }
}

}  // namespace qf::charsets
