#pragma once
// Asks where to go: a line, or line:column. Not modal, so that the rest of the window stays usable while it
// is open; a place that cannot be read is said next to the field and the dialog stays open.

#include "editing/core/GoToLine.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace qf::editing {

class GoToLineDialog : public QDialog {
    Q_OBJECT
public:
    explicit GoToLineDialog(QWidget *parent = nullptr);

    // Shows the dialog in front, the field holding `current` selected for typing over.
    void present(const QString &current);
    QString problem() const;

signals:
    // The typed place, as typed (not yet fitted to a document).
    void goRequested(qf::editing::LineColumn place);

private:
    void go();

    QLineEdit *m_text;
    QLabel *m_problem;
};

}  // namespace qf::editing
