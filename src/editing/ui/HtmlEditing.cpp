/*
 * Keeps four on/off switches and applies them to the attached editors. A menu command or a setter
 * ends in setSwitch(), which stores the value, passes it to the editors' helpers and then updates
 * the menu marks. attach() brings a new editor to the same state and records it for later changes.
 * The remaining commands act on the active editor alone and do nothing when there is none.
 */
#include "editing/ui/HtmlEditing.h"

#include "DocumentEditor.h"
#include "Workspace.h"
#include "completion/core/WebVocabulary.h"
#include "completion/ui/ContextCompletion.h"
#include "editing/core/HtmlEditingCommandIds.h"
#include "editing/core/HtmlEditingControls.h"
#include "markup/EmbeddedColouring.h"
#include "markup/Folding.h"
#include "markup/TagAutoClose.h"
#include "markup/TagMatcher.h"
#include "shell/core/CommandRegistry.h"
#include "shell/core/Translated.h"

#include <QAction>

namespace qf::editing {

// The one table that ties a menu item, its command and its member together: registration and menu
// marks both loop over it, so a new row gets both. The array is static, which keeps the returned
// span valid.
std::span<const HtmlEditing::SwitchRow> HtmlEditing::switchRows()
{
    static constexpr SwitchRow rows[] = {
        {"FermerBalises", command::closeTags, &HtmlEditing::m_closeTags},
        {"SurlignerBalises", command::highlightTags, &HtmlEditing::m_highlightTags},
        {"MargePliage", command::foldMargin, &HtmlEditing::m_foldMargin},
        {"CompletionAuto", command::completeAutomatically, &HtmlEditing::m_autoComplete},
    };
    return rows;
}

// The vocabulary is loaded in the body because load() writes to m_vocabularyErrors, which is
// declared after m_vocabulary and would not yet be constructed in the initializer list.
HtmlEditing::HtmlEditing(shell::CommandRegistry &commands, docs::Workspace &workspace, const QDir &dataDir,
                         shell::Notices &notices, QObject *parent)
    : QObject(parent),
      m_workspace(workspace),
      m_notices(notices)
{
    // Read once: every editor's completion shares it.
    m_vocabulary = std::make_unique<completion::WebVocabulary>(
        completion::WebVocabulary::load(dataDir.filePath(QStringLiteral("vocabulary")), &m_vocabularyErrors));
    registerCommands(commands);
}

// Defined here, where WebVocabulary is a complete type, as the unique_ptr needs in order to delete
// it.
HtmlEditing::~HtmlEditing() = default;

void HtmlEditing::registerCommands(shell::CommandRegistry &commands)
{
    for (const SwitchRow &row : switchRows()) {
        commands.add(row.command, [this, row](QObject *sender) {
            // A checkable menu item has already flipped its mark; any other caller flips the state here.
            const auto *action = qobject_cast<QAction *>(sender);
            // With the switch on, a click on the checkable item arrives already unchecked, so `on`
            // is false; a plain button has no mark, and negating the stored true gives false too.
            const bool on = action && action->isCheckable() ? action->isChecked() : !(this->*row.state);
            setSwitch(row.state, on);
        });
    }
    // The Edit and View menus' items run these under their handler names too.
    shell::nameHandlers(commands, htmlEditingControls());
    commands.add(command::goToMatchingTag, [this](QObject *) {
        if (editor::DocumentEditor *editor = active())
            markup::TagMatcher::of(*editor).jumpToPartner();
    });
    commands.add(command::selectElementContent, [this](QObject *) {
        if (editor::DocumentEditor *editor = active())
            markup::TagMatcher::of(*editor).selectContent();
    });
    // Folding needs the fold margin switched on and a document for which setFolding() answers On;
    // otherwise, as with one that is too large, both commands leave the text alone.
    const auto foldAll = [this](bool fold) {
        editor::DocumentEditor *editor = active();
        if (editor && m_foldMargin && markup::setFolding(*editor, true) == markup::FoldingState::On)
            markup::foldAll(*editor, fold);
    };
    commands.add(command::foldAll, [foldAll](QObject *) { foldAll(true); });
    commands.add(command::unfoldAll, [foldAll](QObject *) { foldAll(false); });
    commands.add(command::completeHere, [this](QObject *) {
        editor::DocumentEditor *editor = active();
        if (!editor)
            return;
        // Read errors matter here only when no words were loaded at all; a partly read vocabulary
        // is still used.
        if (m_vocabulary->isEmpty() && !m_vocabularyErrors.isEmpty()) {
            m_notices.tell(shell::translated(shell::kWindowContext, "Completion words could not be read: %1")
                               .arg(m_vocabularyErrors.join(QStringLiteral("; "))));
            return;
        }
        completion::ContextCompletion::of(*editor, *m_vocabulary).request();
    });
}

// The editor is recorded before the switches are applied, so later changes reach it through
// applyAll(). Only this path asks for the notice about a document too large to fold.
void HtmlEditing::attach(editor::DocumentEditor &editor)
{
    m_editors.append(&editor);
    // CSS and scripts inside pages, CSS numbers and units, XML namespace attributes.
    markup::EmbeddedColouring::of(editor);
    apply(editor, true);
}

void HtmlEditing::apply(editor::DocumentEditor &editor, bool tellWhenTooLarge)
{
    markup::TagAutoClose::of(editor).setEnabled(m_closeTags);
    markup::TagMatcher::of(editor).setEnabled(m_highlightTags);
    completion::ContextCompletion::of(editor, *m_vocabulary).setAutoTrigger(m_autoComplete);
    // Plain text has no fold levels: a margin there would only take room.
    if (!editor.lexer())
        return;
    // The notice depends on the flag so that flipping any switch does not repeat it for each large
    // document that is open.
    if (markup::setFolding(editor, m_foldMargin) == markup::FoldingState::TooLarge && tellWhenTooLarge)
        m_notices.tell(
            shell::translated(shell::kWindowContext, "This document is larger than %1 MB: folding is off for it.")
                .arg(markup::kFoldingSizeLimit / (1024 * 1024)));
}

void HtmlEditing::applyAll()
{
    // Closed editors leave null pointers behind; they must go before the loop, which dereferences
    // each entry unchecked.
    m_editors.removeAll(nullptr);
    for (const QPointer<editor::DocumentEditor> &editor : m_editors)
        apply(*editor, false);
}

// Keeps plain pointers to the actions, so they must stay alive for as long as switches can change.
void HtmlEditing::showStateIn(const QHash<QString, QAction *> &actions)
{
    m_actions = actions;
    syncActions();
}

void HtmlEditing::syncActions()
{
    for (const SwitchRow &row : switchRows()) {
        // A name missing from the hash gives a null pointer, and that row is skipped.
        if (QAction *action = m_actions.value(QString::fromLatin1(row.action))) {
            // Made checkable first, since an action shows a mark only when it is checkable.
            // setChecked() emits toggled but not triggered.
            action->setCheckable(true);
            action->setChecked(this->*row.state);
        }
    }
}

// The value is stored first because applyAll() and syncActions() both read it from the member.
void HtmlEditing::setSwitch(bool HtmlEditing::*state, bool on)
{
    this->*state = on;
    applyAll();
    syncActions();
}

editor::DocumentEditor *HtmlEditing::active() const
{
    return m_workspace.activeEditor();
}

}  // namespace qf::editing
