/*
 * Lays a start page over a tab control, with a row of command buttons above a list of recent
 * files. The constructor builds the fixed part once; refreshRecent empties and refills the list on
 * each call. The page is a child of the tab control but in none of its layouts, so an event filter
 * copies the control's size to it. follow decides from the tab count whether the page shows, and
 * must be called after tabs open or close, since nothing here listens for that.
 */
#include "WelcomeView.h"

#include "Pictures.h"
#include "WindowTables.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qf::app {

namespace {
QLabel *heading(const QString &text, int pointSizeStep, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + pointSizeStep);
    label->setFont(font);
    return label;
}
}  // namespace

WelcomeView::WelcomeView(QTabWidget &documents, Dispatch dispatch, RecentEntries recent, OpenFile open)
    : QWidget(&documents),
      m_documents(documents),
      m_recent(std::move(recent)),
      m_open(std::move(open))
{
    setObjectName(QStringLiteral("WelcomeView"));
    setAutoFillBackground(true);
    auto *outer = new QHBoxLayout(this);
    outer->addStretch(1);
    auto *column = new QVBoxLayout;
    column->addStretch(1);
    column->addWidget(heading(translated("Start"), 6, this));

    auto *starts = new QHBoxLayout;
    for (const WelcomeRow &row : welcomeButtons()) {
        auto *button = new QPushButton(picture(row.picture), translated(row.caption), this);
        button->setObjectName(QString::fromLatin1(row.name));
        button->setIconSize(QSize(32, 32));
        button->setMinimumHeight(48);
        button->setAutoDefault(false);
        const shell::CommandId command = row.command;
        // The lambda keeps its own copy of dispatch, which outlives the constructor's parameter,
        // and passes the button along as the sender.
        connect(button, &QPushButton::clicked, this, [dispatch, command, button] { dispatch(command, button); });
        starts->addWidget(button);
    }
    starts->addStretch(1);
    column->addLayout(starts);
    column->addSpacing(24);
    column->addWidget(heading(translated("Recent files"), 2, this));
    m_recentList = new QVBoxLayout;
    m_recentList->setSpacing(2);
    column->addLayout(m_recentList);
    column->addStretch(2);
    // With the stretches of 1 on either side, the column gets about the middle half of the width.
    outer->addLayout(column, 2);
    outer->addStretch(1);

    m_documents.installEventFilter(this);
    setGeometry(m_documents.rect());
    refreshRecent();
    follow();
}

void WelcomeView::follow()
{
    const bool empty = m_documents.count() == 0;
    // isHidden() tells whether the page itself was hidden, not whether it is on screen, so a page
    // waiting for its window to appear is not refreshed again.
    if (empty && isHidden()) {
        // The files listed may have come or gone while documents were open.
        refreshRecent();
        setGeometry(m_documents.rect());
    }
    setVisible(empty);
    // Siblings inside the tab control could otherwise cover the page.
    if (empty)
        raise();
}

void WelcomeView::refreshRecent()
{
    // takeAt hands over the layout item but not its widget, which still belongs to the page and
    // needs its own deletion.
    while (QLayoutItem *item = m_recentList->takeAt(0)) {
        // Later, not now: the list changes while one of its own buttons is still handling its click.
        if (QWidget *widget = item->widget()) {
            // The widget lives on until the event loop runs, so it is hidden and loses its name at
            // once; otherwise it would show beside the new rows, and a search for "WelcomeRecent1"
            // could find the old button.
            widget->hide();
            widget->setObjectName(QString());
            widget->deleteLater();
        }
        delete item;
    }
    // Calling an empty std::function throws, so a missing source counts as an empty list.
    const QList<desktop::RecentFiles::Entry> entries = m_recent ? m_recent() : QList<desktop::RecentFiles::Entry>();
    if (entries.isEmpty()) {
        auto *none = new QLabel(translated("No recent files yet."), this);
        none->setObjectName(QStringLiteral("WelcomeNoRecent"));
        m_recentList->addWidget(none);
        return;
    }
    for (int i = 0; i < entries.size(); ++i) {
        const QString path = entries[i].path;
        const QFileInfo info(path);
        // The name first, then its folder, as a list of links reads; the caption's & are literal.
        QString caption = info.fileName() + QStringLiteral("  —  ") + QDir::toNativeSeparators(info.absolutePath());
        // A button reads a single & as a shortcut mark: "a&b.html" has to be passed as "a&&b.html"
        // to show its &.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QStringLiteral("WelcomeRecent%1").arg(i + 1));
        button->setFlat(true);
        button->setAutoDefault(false);
        button->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
        button->setToolTip(QDir::toNativeSeparators(path));
        // A file that is gone stays listed, greyed, as in the File menu.
        button->setEnabled(entries[i].available);
        // The path is captured by value, so a click opens the file this button names even after
        // the list has changed elsewhere.
        connect(button, &QPushButton::clicked, this, [this, path] { m_open(path); });
        m_recentList->addWidget(button);
    }
}

bool WelcomeView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_documents && event->type() == QEvent::Resize)
        setGeometry(m_documents.rect());
    // The event is passed on rather than consumed, so the tab control still handles its own
    // resize.
    return QWidget::eventFilter(watched, event);
}

}  // namespace qf::app
