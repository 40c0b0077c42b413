#pragma once
// Every snippet command of the main window behind one entry point: the HTML and CSS buttons and menu
// items, the 117 palette buttons and the colour picker.

#include "shell/core/CommandRegistry.h"
#include "shell/ui/Dialogs.h"
#include "snippets/core/Colour.h"

#include <QStringView>

#include <functional>
#include <string_view>

class QsciScintilla;

namespace qf::snippets {

class SnippetCommands {
public:
    explicit SnippetCommands(shell::Dialogs &dialogs) : m_dialogs(dialogs) {}

    // Registers every HTML and CSS catalogue command, every palette button's command and the colour
    // picker with `registry`; each acts on the editor `activeEditor` returns when it runs.
    void registerCommands(shell::CommandRegistry &registry, std::function<QsciScintilla *()> activeEditor);

    // True when `controlOrHandler` names one of these commands ("btnH1" or "btnH1Click", "btnColor", ...).
    static bool handles(std::string_view controlOrHandler);

    // Runs the command named by a control or its click handler on `editor`, the active document's editor
    // or null when there is none (then nothing happens). Returns false, doing nothing, for a name that is
    // not a snippet command.
    bool run(std::string_view controlOrHandler, QsciScintilla *editor);
    bool run(QStringView controlOrHandler, QsciScintilla *editor);

    // btnColorClick: asks for a colour and inserts it as "#RRGGBB". The dialog opens on black the first
    // time and on the last confirmed colour afterwards; no dialog without an editor, nothing on cancel.
    void chooseColour(QsciScintilla *editor);

    const ColourChoice &colourChoice() const { return m_colours; }

private:
    shell::Dialogs &m_dialogs;
    ColourChoice m_colours;
};

}  // namespace qf::snippets
