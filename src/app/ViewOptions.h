#pragma once
// Zoom, word wrap and showing white space and line breaks for every document editor: the View commands
// change them for every open and later document, and the user's settings keep them between runs. Zooming
// one editor by its own means (Ctrl + the wheel over it) zooms them all.

#include "ViewState.h"

#include "shell/core/CommandId.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <span>

class QAction;

namespace qf::shell {
class CommandRegistry;
class Settings;
}  // namespace qf::shell
namespace qf::editor {
class DocumentEditor;
}

namespace qf::app {

class ViewOptions : public QObject {
    Q_OBJECT
public:
    // Starts from what `settings` holds and writes every change back to it.
    ViewOptions(shell::CommandRegistry &commands, shell::Settings &settings, QObject *parent = nullptr);

    // Gives `editor` the current zoom and switches and follows its own zooming; called for every document editor.
    void attach(editor::DocumentEditor &editor);
    // The View items that show the switches' state, by object name (missing ones are skipped).
    void showStateIn(const QHash<QString, QAction *> &actions);

    const ViewState &state() const { return m_state; }
    void setZoom(int zoom);
    void setWordWrap(bool on) { setSwitch(&ViewState::wordWrap, on); }
    void setShowWhiteSpace(bool on) { setSwitch(&ViewState::showWhiteSpace, on); }
    void setShowLineBreaks(bool on) { setSwitch(&ViewState::showLineBreaks, on); }

private:
    // One row per View switch: its menu item, its command and the state it keeps.
    struct SwitchRow {
        const char *action;
        shell::CommandId command;
        bool ViewState::*state;
    };
    static std::span<const SwitchRow> switchRows();
    void setSwitch(bool ViewState::*state, bool on);
    void registerCommands(shell::CommandRegistry &commands);
    void apply(editor::DocumentEditor &editor) const;
    void applyAll();
    void store();
    void syncActions();

    shell::Settings &m_settings;
    ViewState m_state;
    QList<QPointer<editor::DocumentEditor>> m_editors;
    QHash<QString, QAction *> m_actions;
};

}  // namespace qf::app
