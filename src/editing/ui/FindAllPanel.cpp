/*
 * Runs one search over the open documents and turns the hits into rows that lead back to the text.
 * The button and Enter only emit searchRequested; search() does the work when it is called from
 * outside. It fills two parallel stores: the tree rows the user sees and m_places, which holds
 * each hit's editor and range. A row carries its index into m_places, so the two must be cleared
 * and refilled together, and choose() uses that index to go back to the editor. The combo box's
 * item list is itself the search history.
 */
#include "editing/ui/FindAllPanel.h"

#include "DocumentEditor.h"
#include "Workspace.h"
#include "editing/core/SearchHistory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qf::editing {

FindAllPanel::FindAllPanel(docs::Workspace &workspace, QWidget *parent)
    : QDockWidget(QCoreApplication::translate("Messages", "Find in all documents"), parent),
      m_workspace(workspace)
{
    // QMainWindow saves and restores a dock widget's place by its object name, so changing this
    // name loses a saved layout.
    setObjectName(QStringLiteral("FindAllPanel"));
    auto *body = new QWidget(this);

    m_text = new QComboBox(body);
    m_text->setObjectName(QStringLiteral("FindAllText"));
    m_text->setEditable(true);
    // Without this, Enter would add the typed text to the list by itself; entries come in through
    // setHistory() alone.
    m_text->setInsertPolicy(QComboBox::NoInsert);
    m_text->setMaxCount(kSearchHistoryLength);
    m_text->setMinimumContentsLength(30);
    m_text->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_matchCase = new QCheckBox(QCoreApplication::translate("Messages", "Match case"), body);
    m_matchCase->setObjectName(QStringLiteral("FindAllMatchCase"));
    m_wholeWord = new QCheckBox(QCoreApplication::translate("Messages", "Whole word"), body);
    m_wholeWord->setObjectName(QStringLiteral("FindAllWholeWord"));
    m_regex = new QCheckBox(QCoreApplication::translate("Messages", "Regular expression"), body);
    m_regex->setObjectName(QStringLiteral("FindAllRegex"));
    auto *run = new QPushButton(QCoreApplication::translate("Messages", "Find all"), body);
    run->setObjectName(QStringLiteral("FindAllRun"));
    m_problem = new QLabel(body);
    m_problem->setObjectName(QStringLiteral("FindAllProblem"));
    // Plain text keeps characters such as < in a message from being read as markup.
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setStyleSheet(QStringLiteral("color: #b00020"));
    m_problem->hide();
    m_summary = new QLabel(body);
    m_summary->setObjectName(QStringLiteral("FindAllSummary"));
    m_summary->setTextFormat(Qt::PlainText);

    m_hits = new QTreeWidget(body);
    m_hits->setObjectName(QStringLiteral("FindAllHits"));
    m_hits->setRootIsDecorated(false);
    m_hits->setUniformRowHeights(true);
    m_hits->setHeaderLabels({QCoreApplication::translate("Messages", "Tab"),
                             QCoreApplication::translate("Messages", "Line"),
                             QCoreApplication::translate("Messages", "Text")});
    m_hits->header()->setStretchLastSection(true);

    auto *row = new QHBoxLayout;
    row->addWidget(m_text, 1);
    row->addWidget(m_matchCase);
    row->addWidget(m_wholeWord);
    row->addWidget(m_regex);
    row->addWidget(run);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(4, 4, 4, 4);
    column->addLayout(row);
    column->addWidget(m_problem);
    column->addWidget(m_summary);
    column->addWidget(m_hits, 1);
    setWidget(body);

    connect(run, &QPushButton::clicked, this, &FindAllPanel::searchRequested);
    connect(m_text->lineEdit(), &QLineEdit::returnPressed, this, &FindAllPanel::searchRequested);
    connect(m_hits, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { choose(item); });
}

void FindAllPanel::present(const QString &text)
{
    if (!text.isEmpty())
        m_text->setEditText(text);
    show();
    raise();
    m_text->setFocus();
    m_text->lineEdit()->selectAll();
}

// Replaces the list but keeps what is being typed. Emptying the combo box and adding a first item
// both change the edit text, so it is saved before and put back after. Entries beyond
// kSearchHistoryLength are dropped from the end.
void FindAllPanel::setHistory(const QStringList &entries)
{
    const QString typed = m_text->currentText();
    m_text->clear();
    m_text->addItems(entries.mid(0, kSearchHistoryLength));
    m_text->setEditText(typed);
}

QStringList FindAllPanel::history() const
{
    QStringList out;
    for (int i = 0; i < m_text->count(); ++i)
        out << m_text->itemText(i);
    return out;
}

QString FindAllPanel::problem() const
{
    // isHidden() tells whether the label itself was hidden, so this also answers correctly while
    // the whole panel is not on screen. The label keeps its old text when hidden, which is why the
    // text alone is not enough.
    return m_problem->isHidden() ? QString() : m_problem->text();
}

// Old hits go first, so a pattern with an error or an unusable one leaves an empty list rather
// than the hits of an earlier search.
void FindAllPanel::search()
{
    m_hits->clear();
    m_places.clear();
    m_summary->clear();
    const QString typed = m_text->currentText();
    const Finder finder(typed, {m_matchCase->isChecked(), m_wholeWord->isChecked(), m_regex->isChecked(), false});
    if (finder.error()) {
        m_problem->setText(finder.error()->message);
        m_problem->show();
        return;
    }
    m_problem->hide();
    if (!finder.isUsable())
        return;
    // Reached only with a usable finder, so malformed patterns never enter the history.
    setHistory(rememberEntry(history(), typed));

    QList<QTreeWidgetItem *> items;
    int documents = 0;
    // Documents without an editor are skipped, and `documents` counts only those with at least one
    // hit, which is the second number in the summary.
    for (docs::Document *document : m_workspace.documents()) {
        if (!document->editor)
            continue;
        const std::vector<Hit> hits = findAllHits(finder, document->editor->textView());
        if (!hits.empty())
            ++documents;
        // Hit lines count from 0 and are shown from 1. Tabs in the line's text become spaces for
        // the row only.
        for (const Hit &hit : hits) {
            auto *item = new QTreeWidgetItem(
                {document->caption, QString::number(hit.line + 1), QString(hit.lineText).replace(u'\t', u' ')});
            // Stored before the push_back, so the size is the index the place is about to get: the
            // third hit finds two places and stores 2.
            item->setData(0, Qt::UserRole, qulonglong(m_places.size()));
            m_places.push_back({document->editor, hit.range});
            items.append(item);
        }
    }
    m_hits->addTopLevelItems(items);
    m_hits->resizeColumnToContents(0);
    m_hits->resizeColumnToContents(1);
    m_summary->setText(
        QCoreApplication::translate("Messages", "%1 found in %2 documents").arg(items.size()).arg(documents));
    if (!items.isEmpty())
        m_hits->setCurrentItem(items.constFirst());
}

// A null item gets the index m_places.size(), which the bounds check below turns away together
// with any stale index.
void FindAllPanel::choose(QTreeWidgetItem *item)
{
    const qulonglong index = item ? item->data(0, Qt::UserRole).toULongLong() : m_places.size();
    if (index >= m_places.size())
        return;
    const HitPlace &place = m_places[index];
    if (!place.editor)
        return;  // its document was closed since
    // A place knows only its editor, so the document is looked up again to get the sheet that has
    // to come to the front.
    for (docs::Document *document : m_workspace.documents()) {
        if (document->editor != place.editor)
            continue;
        m_workspace.pageControl()->setCurrentWidget(document->sheet);
        // The document may have changed since the search: the hit stays inside its text.
        const qsizetype size = place.editor->textView().size();
        // Both ends are clamped: a hit at 90 to 95 in a text now 92 long selects 90 to 92, and in
        // a text 50 long it leaves an empty selection at 50. The stored range does not follow
        // edits, so the selection covers whatever now stands there.
        place.editor->selectRange(std::min(place.range.start, size), std::min(place.range.end, size));
        place.editor->setFocus(Qt::OtherFocusReason);
        return;
    }
}

}  // namespace qf::editing
