/*
 * Reads a typed place and hands it on without moving any caret itself. present() opens the dialog
 * with a clean state, go() parses the field, and then either the problem is shown and the dialog
 * stays, or the dialog hides and goRequested carries the parsed target. The dialog is hidden
 * rather than destroyed, so the same object can be presented again.
 */
#include "editing/ui/GoToLineDialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qf::editing {

GoToLineDialog::GoToLineDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GoToLineDialog"));
    setWindowTitle(QCoreApplication::translate("Messages", "Go to line"));
    setModal(false);

    auto *label = new QLabel(QCoreApplication::translate("Messages", "Line, or line:column:"), this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("GoToLineText"));
    label->setBuddy(m_text);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("GoToLineProblem"));
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00020"));
    m_problem->hide();

    auto *goButton = new QPushButton(QCoreApplication::translate("Messages", "Go"), this);
    goButton->setObjectName(QStringLiteral("GoToLineGo"));
    goButton->setDefault(true);
    auto *cancel = new QPushButton(QCoreApplication::translate("Messages", "Cancel"), this);
    cancel->setObjectName(QStringLiteral("GoToLineCancel"));
    // With auto-default off, Enter goes to the Go button even while Cancel has the focus.
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(goButton);
    buttons->addWidget(cancel);

    auto *column = new QVBoxLayout(this);
    column->addWidget(label);
    column->addWidget(m_text);
    column->addWidget(m_problem);
    column->addLayout(buttons);

    connect(goButton, &QPushButton::clicked, this, &GoToLineDialog::go);
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
    // textEdited comes only from the user's typing, not from setText(), so present() has to hide
    // an old problem itself.
    connect(m_text, &QLineEdit::textEdited, m_problem, &QWidget::hide);
}

void GoToLineDialog::present(const QString &current)
{
    m_problem->hide();
    m_text->setText(current);
    show();
    raise();
    activateWindow();
    m_text->setFocus();
    m_text->selectAll();
}

QString GoToLineDialog::problem() const
{
    // The label keeps its last text after hiding, so its own hidden flag decides whether there is
    // a problem to report.
    return m_problem->isHidden() ? QString() : m_problem->text();
}

void GoToLineDialog::go()
{
    const GoToLineParse parsed = parseGoToLine(m_text->text());
    if (!parsed.target) {
        m_problem->setText(parsed.problem);
        m_problem->setAccessibleName(parsed.problem);
        m_problem->show();
        m_text->setFocus();
        return;
    }
    m_problem->hide();
    // Hidden before the signal, so whoever receives it can give the focus to the editor without
    // this dialog still in front.
    hide();
    emit goRequested(*parsed.target);
}

}  // namespace qf::editing
