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
      popup_(popup),
      provider_(std::move(provider))
{
    setObjectName(QLatin1String(kPopupGripName));
    setCursor(Qt::SizeFDiagCursor);
    resize(kGripSize, kGripSize);
    place();
    popup_.installEventFilter(this);
}

bool PopupGrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &popup_ && event->type() == QEvent::Resize)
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
    pressOffset_ = event->globalPosition().toPoint() - popup_.geometry().bottomRight();
    event->accept();
}

void PopupGrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint corner = event->globalPosition().toPoint() - pressOffset_;
    const QPoint topLeft = popup_.geometry().topLeft();
    popup_.resize(std::max(corner.x() - topLeft.x() + 1, 4 * kGripSize),
                  std::max(corner.y() - topLeft.y() + 1, 2 * kGripSize));
}

void PopupGrip::mouseReleaseEvent(QMouseEvent *)
{
    if (!provider_)
        return;
    const int rowHeight = std::max(popup_.sizeHintForRow(0), 1);
    const int inner = popup_.height() - 2 * popup_.frameWidth();
    provider_->setPopupSize(popup_.width(), std::max(1, (inner + rowHeight / 2) / rowHeight));
}

void PopupGrip::place()
{
    move(popup_.width() - width(), popup_.height() - height());
    raise();
}

}  // namespace qf::completion
