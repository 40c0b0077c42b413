#pragma once
// The replace dialog: what to find and what to put instead, each an editable drop-down list holding the
// last entries, the search options, and Find next, Replace and Replace all. It is not modal and stays
// open; it only gathers the request and says what is wrong with it (next to the field at fault), while
// the search commands act on the document.

#include "editing/core/SearchReplace.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace qf::editing {

struct ReplaceRequest {
    QString find;
    QString replace;
    FindOptions options;
    bool inSelection = false;  // Replace all works inside the selection only
};

class ReplaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReplaceDialog(QWidget *parent = nullptr);

    ReplaceRequest request() const;
    // Fills the drop-down lists, newest first.
    void setHistory(const QStringList &find, const QStringList &replace);
    QStringList findHistory() const;
    QStringList replaceHistory() const;
    // Puts the texts as typed at the top of their lists.
    void rememberTexts();
    // Shows the dialog in front with `text` (when not empty) as the text to find, selected for typing over.
    void present(const QString &text);

    // Checks the request as typed: an invalid pattern, or a replacement naming a group the pattern lacks,
    // is shown next to its field. False when nothing can be searched for.
    bool validate();
    QString findProblem() const;
    QString replaceProblem() const;

signals:
    void findNextRequested();
    void replaceRequested();
    void replaceAllRequested();

private:
    static void fill(QComboBox *box, const QStringList &entries);
    static QStringList entries(const QComboBox *box);

    QComboBox *m_find;
    QComboBox *m_replace;
    QLabel *m_findProblem;
    QLabel *m_replaceProblem;
    QCheckBox *m_matchCase;
    QCheckBox *m_wholeWord;
    QCheckBox *m_regex;
    QCheckBox *m_inSelection;
    QCheckBox *m_wrapAround;
};

}  // namespace qf::editing
