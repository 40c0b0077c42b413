/*
 * Draws a size grip in the popup's bottom-right corner and turns a left-button drag on it into a
 * live resize. A press records how far the pointer is from the popup's corner, and each move sizes
 * the popup from that offset. The popup's own Resize event then brings the grip back to the
 * corner. Only the release tells the provider, with the width in pixels and the height in rows.
 */
#include "completion/ui/PopupGrip.h"

#include "completion/ui/Provider.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <utility>

namespace qf::completion {

namespace {
constexpr int kGripSize = 12;
}  // namespace

PopupGrip::PopupGrip(QListWidget &popup, QPointer<Provider> provider)
    : QWidget(&popup),
      m_popup(popup),
      m_provider(std::move(provider))
{
    setObjectName(QLatin1String(kPopupGripName));
    setCursor(Qt::SizeFDiagCursor);
    resize(kGripSize, kGripSize);
    place();
    m_popup.installEventFilter(this);
}

bool PopupGrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_popup && event->type() == QEvent::Resize)
        place();
    return false;
}

void PopupGrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionSizeGrip option;
    option.initFrom(this);
    option.corner = Qt::BottomRightCorner;
    style()->drawControl(QStyle::CE_SizeGrip, &option, &painter, this);
}

void PopupGrip::mousePressEvent(QMouseEvent *event)
{
    m_pressOffset = event->globalPosition().toPoint() - m_popup.geometry().bottomRight();
    event->accept();
}

void PopupGrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint corner = event->globalPosition().toPoint() - m_pressOffset;
    const QPoint topLeft = m_popup.geometry().topLeft();
    // bottomRight() is left + width - 1, hence the + 1: a popup at x 100 and 262 wide has its
    // corner at 361, and 361 - 100 + 1 gives 262 again. The floors, 48 by 24 pixels, leave room
    // for the grip.
    m_popup.resize(std::max(corner.x() - topLeft.x() + 1, 4 * kGripSize),
                   std::max(corner.y() - topLeft.y() + 1, 2 * kGripSize));
}

void PopupGrip::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_provider)
        return;
    // An empty list has no row to measure and hints -1; the floor of 1 keeps the division below
    // valid.
    const int rowHeight = std::max(m_popup.sizeHintForRow(0), 1);
    const int inner = m_popup.height() - 2 * m_popup.frameWidth();
    // Half a row is added to round to the nearest count: with 18-pixel rows, 100 inner pixels give
    // 109 / 18 = 6 rows, 98 give 5.
    m_provider->setPopupSize(m_popup.width(), std::max(1, (inner + rowHeight / 2) / rowHeight));
}

void PopupGrip::place()
{
    move(m_popup.width() - width(), m_popup.height() - height());
    raise();
}

}  // namespace qf::completion
