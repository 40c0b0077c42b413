#pragma once
// Find in every open document: a panel docked in the window with the text to find, its options and the
// list of hits (document, line, the line's text). Choosing a hit brings its document to the front with the
// hit selected.

#include "editing/core/SearchReplace.h"

#include <QDockWidget>
#include <QPointer>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace qf::docs {
class Workspace;
}
namespace qf::editor {
class DocumentEditor;
}

namespace qf::editing {

class FindAllPanel : public QDockWidget {
    Q_OBJECT
public:
    FindAllPanel(docs::Workspace &workspace, QWidget *parent = nullptr);

    // Shows the panel with `text` (when not empty) as the text to find, the field ready for typing.
    void present(const QString &text);
    // Lists the hits of the text as typed in every open document, in tab order. Throws
    // files::CommandError when the regular-expression engine gives up on a match.
    void search();
    QString problem() const;
    QTreeWidget *hitList() const { return m_hits; }
    void setHistory(const QStringList &entries);
    QStringList history() const;

signals:
    // Find all was asked for (the button or Enter in the field).
    void searchRequested();

private:
    void choose(QTreeWidgetItem *item);

    struct HitPlace {
        QPointer<editor::DocumentEditor> editor;
        TextRange range;
    };

    docs::Workspace &m_workspace;
    QComboBox *m_text;
    QCheckBox *m_matchCase;
    QCheckBox *m_wholeWord;
    QCheckBox *m_regex;
    QLabel *m_problem;
    QLabel *m_summary;
    QTreeWidget *m_hits;
    std::vector<HitPlace> m_places;
};

}  // namespace qf::editing
