#include "ViewOptions.h"

#include "DocumentEditor.h"
#include "ViewCommandIds.h"
#include "desktop/core/UserSettings.h"
#include "editor/EditorText.h"
#include "shell/core/CommandRegistry.h"

#include <QAction>

namespace qf::app {

std::span<const ViewOptions::SwitchRow> ViewOptions::switchRows()
{
    static constexpr SwitchRow rows[] = {
        {"RetourLigne", command::RetourLigneClick, &ViewState::wordWrap},
        {"MontrerEspaces", command::MontrerEspacesClick, &ViewState::showWhiteSpace},
        {"MontrerFinsLigne", command::MontrerFinsLigneClick, &ViewState::showLineBreaks},
    };
    return rows;
}

ViewOptions::ViewOptions(shell::CommandRegistry &commands, shell::Settings &settings, QObject *parent)
    : QObject(parent),
      m_settings(settings),
      m_state(readViewState(settings))
{
    registerCommands(commands);
}

void ViewOptions::registerCommands(shell::CommandRegistry &commands)
{
    for (const SwitchRow &row : switchRows()) {
        commands.add(row.command, [this, row](QObject *sender) {
            // A checkable menu item has already flipped its mark; any other caller flips the state here.
            const auto *action = qobject_cast<QAction *>(sender);
            setSwitch(row.state, action && action->isCheckable() ? action->isChecked() : !(m_state.*row.state));
        });
    }
    commands.add(command::ZoomAvantClick, [this](QObject *) { setZoom(m_state.zoom + 1); });
    commands.add(command::ZoomArriereClick, [this](QObject *) { setZoom(m_state.zoom - 1); });
    commands.add(command::ZoomNormalClick, [this](QObject *) { setZoom(0); });
}

void ViewOptions::attach(editor::DocumentEditor &editor)
{
    m_editors.append(&editor);
    apply(editor);
    // The editor zooms by itself on Ctrl + the wheel (and its own keys): that zoom becomes everyone's.
    connect(&editor, &QsciScintillaBase::SCN_ZOOM, this, [this, guarded = QPointer(&editor)] {
        if (!guarded)
            return;
        const int zoom = editor::EditorText(*guarded).zoom();
        if (clampZoom(zoom) != m_state.zoom)
            setZoom(zoom);
        else if (zoom != m_state.zoom)
            guarded->zoomTo(m_state.zoom);  // went past a limit by itself: back to it
    });
}

void ViewOptions::apply(editor::DocumentEditor &editor) const
{
    if (editor::EditorText(editor).zoom() != m_state.zoom)
        editor.zoomTo(m_state.zoom);
    // The line numbers grow with the text: their margin keeps room for six digits at every zoom.
    if (editor.marginType(0) == QsciScintilla::NumberMargin && editor.marginWidth(0) > 0)
        editor.setMarginWidth(0, QStringLiteral("0000000"));
    editor.setWrapMode(m_state.wordWrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    editor.setWhitespaceVisibility(m_state.showWhiteSpace ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
    editor.setEolVisibility(m_state.showLineBreaks);
}

void ViewOptions::applyAll()
{
    m_editors.removeAll(nullptr);
    // A copy: applying a zoom makes each editor report it, and the report may come back here.
    const QList<QPointer<editor::DocumentEditor>> editors = m_editors;
    for (const QPointer<editor::DocumentEditor> &editor : editors) {
        if (editor)
            apply(*editor);
    }
}

void ViewOptions::setZoom(int zoom)
{
    zoom = clampZoom(zoom);
    if (zoom == m_state.zoom)
        return;
    m_state.zoom = zoom;
    store();
    applyAll();
}

void ViewOptions::setSwitch(bool ViewState::*state, bool on)
{
    m_state.*state = on;
    store();
    applyAll();
    syncActions();
}

void ViewOptions::store()
{
    writeViewState(m_settings, m_state);
}

void ViewOptions::showStateIn(const QHash<QString, QAction *> &actions)
{
    m_actions = actions;
    syncActions();
}

void ViewOptions::syncActions()
{
    for (const SwitchRow &row : switchRows()) {
        if (QAction *action = m_actions.value(QString::fromLatin1(row.action))) {
            action->setCheckable(true);
            action->setChecked(m_state.*row.state);
        }
    }
}

}  // namespace qf::app
