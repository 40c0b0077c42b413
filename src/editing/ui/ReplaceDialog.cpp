/*
 * Builds a modeless dialog that collects a find text, a replacement and the search options, and
 * checks them while they are typed. The constructor creates the widgets first and then connects
 * changes of either text or of the regular expression box to validate, which reads the fields
 * through request. validate writes what it finds into two labels, and the text of those labels is
 * what the problem getters return. The drop-down lists themselves hold the history, moved in and
 * out by fill and entries. The buttons only emit signals or hide the dialog, so whoever listens
 * runs the search and saves the history.
 */
#include "editing/ui/ReplaceDialog.h"

#include "editing/core/SearchHistory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qf::editing {

namespace {

QComboBox *textBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    // The lists are kept by rememberTexts, newest first; Enter must not add entries of its own.
    box->setInsertPolicy(QComboBox::NoInsert);
    // The box itself refuses entries beyond the history's length, whatever list it is filled with.
    box->setMaxCount(kSearchHistoryLength);
    // With the size policy below, the width comes from these 30 characters and not from the
    // longest entry, so a long remembered text cannot widen the dialog.
    box->setMinimumContentsLength(30);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

QLabel *problemLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // A message may quote typed text; as plain text, a "<b>" in it is shown as it stands and not
    // taken for formatting.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #b00020"));
    label->hide();
    return label;
}

// An empty text means no problem: it hides the label and also wipes the old message, which
// findProblem and replaceProblem would otherwise still return.
void showProblem(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setAccessibleName(text);
    label->setVisible(!text.isEmpty());
}

QCheckBox *option(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

}  // namespace

ReplaceDialog::ReplaceDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReplaceDialog"));
    setWindowTitle(QCoreApplication::translate("Messages", "Replace"));
    setModal(false);

    m_find = textBox(this, "ReplaceFindText");
    m_replace = textBox(this, "ReplaceWithText");
    m_findProblem = problemLabel(this, "ReplaceFindProblem");
    m_replaceProblem = problemLabel(this, "ReplaceWithProblem");
    m_matchCase = option(this, "ReplaceMatchCase", QCoreApplication::translate("Messages", "Match case"));
    m_wholeWord = option(this, "ReplaceWholeWord", QCoreApplication::translate("Messages", "Whole word"));
    m_regex = option(this, "ReplaceRegex", QCoreApplication::translate("Messages", "Regular expression"));
    m_inSelection = option(this, "ReplaceInSelection", QCoreApplication::translate("Messages", "In selection"));
    m_inSelection->setToolTip(
        QCoreApplication::translate("Messages", "Replace all replaces inside the selection only."));
    m_wrapAround = option(this, "ReplaceWrapAround", QCoreApplication::translate("Messages", "Wrap around"));
    m_wrapAround->setChecked(true);

    auto *findLabel = new QLabel(QCoreApplication::translate("Messages", "Find what:"), this);
    findLabel->setBuddy(m_find);
    auto *replaceLabel = new QLabel(QCoreApplication::translate("Messages", "Replace with:"), this);
    replaceLabel->setBuddy(m_replace);
    auto *fields = new QGridLayout;
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(m_find, 0, 1);
    // Each problem label sits in the row under its field; a hidden label takes no height, so the
    // fields close up while nothing is wrong.
    fields->addWidget(m_findProblem, 1, 1);
    fields->addWidget(replaceLabel, 2, 0);
    fields->addWidget(m_replace, 2, 1);
    fields->addWidget(m_replaceProblem, 3, 1);
    fields->setColumnStretch(1, 1);

    auto *options = new QGridLayout;
    options->addWidget(m_matchCase, 0, 0);
    options->addWidget(m_wholeWord, 1, 0);
    options->addWidget(m_regex, 2, 0);
    options->addWidget(m_inSelection, 0, 1);
    options->addWidget(m_wrapAround, 1, 1);

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default, so the one with the focus would take over
        // Enter. With that off, Enter in a field keeps meaning Find next.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *findNext = button("ReplaceFindNext", QCoreApplication::translate("Messages", "Find next"));
    findNext->setDefault(true);
    QPushButton *replaceOne = button("ReplaceOne", QCoreApplication::translate("Messages", "Replace"));
    QPushButton *replaceAll = button("ReplaceAll", QCoreApplication::translate("Messages", "Replace all"));
    QPushButton *close = button("ReplaceClose", QCoreApplication::translate("Messages", "Close"));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(findNext);
    buttons->addWidget(replaceOne);
    buttons->addWidget(replaceAll);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(options);
    left->addStretch(1);
    auto *row = new QHBoxLayout(this);
    row->addLayout(left, 1);
    row->addLayout(buttons);

    connect(findNext, &QPushButton::clicked, this, &ReplaceDialog::findNextRequested);
    connect(replaceOne, &QPushButton::clicked, this, &ReplaceDialog::replaceRequested);
    connect(replaceAll, &QPushButton::clicked, this, &ReplaceDialog::replaceAllRequested);
    // Hiding keeps the dialog and what was typed, so the next present shows the same fields and
    // options again.
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    // A pattern's fault shows while it is typed, not only when a button is pressed.
    connect(m_find, &QComboBox::editTextChanged, this, [this] { validate(); });
    connect(m_replace, &QComboBox::editTextChanged, this, [this] { validate(); });
    connect(m_regex, &QCheckBox::toggled, this, [this] { validate(); });
}

ReplaceRequest ReplaceDialog::request() const
{
    // The values are matched to the members by position. The four options are all booleans, so a
    // swapped pair would still compile and silently exchange two options.
    return {m_find->currentText(),
            m_replace->currentText(),
            {m_matchCase->isChecked(), m_wholeWord->isChecked(), m_regex->isChecked(), m_wrapAround->isChecked()},
            m_inSelection->isChecked()};
}

// Replaces the list but keeps the typed text. Clearing an editable box empties its edit field and
// adding items can put the first of them there, so the text is saved first and set last. The box's
// change signal may run validate on the passing texts; the last run sees the typed text again.
void ReplaceDialog::fill(QComboBox *box, const QStringList &entries)
{
    const QString typed = box->currentText();
    box->clear();
    box->addItems(entries);
    box->setEditText(typed);
}

QStringList ReplaceDialog::entries(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

void ReplaceDialog::setHistory(const QStringList &find, const QStringList &replace)
{
    // The lists are newest first, so the cut drops the oldest entries; a shorter list passes
    // whole.
    fill(m_find, find.mid(0, kSearchHistoryLength));
    fill(m_replace, replace.mid(0, kSearchHistoryLength));
}

QStringList ReplaceDialog::findHistory() const
{
    return entries(m_find);
}

QStringList ReplaceDialog::replaceHistory() const
{
    return entries(m_replace);
}

void ReplaceDialog::rememberTexts()
{
    // The old entries and the typed text are both read as arguments, before fill clears the box
    // they come from.
    fill(m_find, rememberEntry(entries(m_find), m_find->currentText()));
    // An empty replacement (deleting what is found) is a real choice but nothing worth listing.
    fill(m_replace, rememberEntry(entries(m_replace), m_replace->currentText()));
}

void ReplaceDialog::present(const QString &text)
{
    // With nothing to offer, the text of the last search stays and is only selected.
    if (!text.isEmpty())
        m_find->setEditText(text);
    show();
    // Showing a dialog that is already open does nothing, so it is raised and activated as well,
    // in case it lies behind another window.
    raise();
    activateWindow();
    m_find->setFocus();
    m_find->lineEdit()->selectAll();
}

// The result speaks for the find text alone: a faulty replacement is shown, yet true is returned,
// so that finding still works. A caller about to replace must also look at replaceProblem, after
// this call has brought it up to date.
bool ReplaceDialog::validate()
{
    const ReplaceRequest r = request();
    const Finder finder(r.find, r.options);
    QString findProblem;
    QString replaceProblem;
    if (finder.error()) {
        findProblem = finder.error()->message;
    } else if (finder.isUsable()) {
        // A replacement is checked against the groups of its pattern, so it is looked at only once
        // the pattern is usable. Otherwise its message stays empty and an older one is taken away.
        const Replacement replacement(r.replace, finder);
        if (replacement.error())
            replaceProblem = replacement.error()->message;
    }
    showProblem(m_findProblem, findProblem);
    showProblem(m_replaceProblem, replaceProblem);
    return finder.isUsable() && findProblem.isEmpty();
}

QString ReplaceDialog::findProblem() const
{
    return m_findProblem->text();
}

QString ReplaceDialog::replaceProblem() const
{
    return m_replaceProblem->text();
}

}  // namespace qf::editing
