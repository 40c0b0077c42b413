#pragma once
// HTML-aware editing in the window: every document editor gets closing tags, tag matching, context
// completion and folding; the View switches turn them on and off for every open and later document,
// and the Edit and View commands act on the active document.

#include "shell/core/CommandId.h"
#include "shell/core/Notices.h"

#include <QDir>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <span>

class QAction;

namespace qf::shell {
class CommandRegistry;
}
namespace qf::docs {
class Workspace;
}
namespace qf::editor {
class DocumentEditor;
}
namespace qf::completion {
class WebVocabulary;
}

namespace qf::editing {

class HtmlEditing : public QObject {
    Q_OBJECT
public:
    // Reads the completion vocabulary once from `dataDir`/vocabulary; `notices` shows a notice in the
    // bottom strip (folding switched off for a large document, a vocabulary that could not be read).
    HtmlEditing(shell::CommandRegistry &commands, docs::Workspace &workspace, const QDir &dataDir,
                shell::Notices &notices, QObject *parent = nullptr);
    ~HtmlEditing() override;

    // Gives `editor` the helpers with the current switches; called for every document editor.
    void attach(editor::DocumentEditor &editor);
    // The View items that show the switches' state, by object name (missing ones are skipped).
    void showStateIn(const QHash<QString, QAction *> &actions);

    bool closesTags() const { return m_closeTags; }
    bool highlightsTags() const { return m_highlightTags; }
    bool showsFoldMargin() const { return m_foldMargin; }
    bool completesAutomatically() const { return m_autoComplete; }
    void setClosesTags(bool on) { setSwitch(&HtmlEditing::m_closeTags, on); }
    void setHighlightsTags(bool on) { setSwitch(&HtmlEditing::m_highlightTags, on); }
    void setShowsFoldMargin(bool on) { setSwitch(&HtmlEditing::m_foldMargin, on); }
    void setCompletesAutomatically(bool on) { setSwitch(&HtmlEditing::m_autoComplete, on); }

    // Lines of the vocabulary files that could not be read; empty when all were read.
    const QStringList &vocabularyErrors() const { return m_vocabularyErrors; }

private:
    // One row per View switch: its menu item, its command and the state it keeps.
    struct SwitchRow {
        const char *action;
        shell::CommandId command;
        bool HtmlEditing::*state;
    };
    static std::span<const SwitchRow> switchRows();
    void setSwitch(bool HtmlEditing::*state, bool on);
    void registerCommands(shell::CommandRegistry &commands);
    void applyAll();
    void apply(editor::DocumentEditor &editor, bool tellWhenTooLarge);
    void syncActions();
    editor::DocumentEditor *active() const;

    docs::Workspace &m_workspace;
    shell::Notices &m_notices;
    std::unique_ptr<completion::WebVocabulary> m_vocabulary;
    QStringList m_vocabularyErrors;
    QList<QPointer<editor::DocumentEditor>> m_editors;
    QHash<QString, QAction *> m_actions;
    bool m_closeTags = true;
    bool m_highlightTags = true;
    bool m_foldMargin = true;
    bool m_autoComplete = false;
};

}  // namespace qf::editing
