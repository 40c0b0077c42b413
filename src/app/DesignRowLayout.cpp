#include "DesignRowLayout.h"

#include <QAbstractButton>
#include <QWidget>

namespace qf::app {

DesignRowLayout::DesignRowLayout(QWidget *parent, int top, int rowHeight, int rowGap)
    : QLayout(parent),
      m_top(top),
      m_rowHeight(rowHeight),
      m_rowGap(rowGap)
{
    setContentsMargins(0, 0, 0, 0);
}

DesignRowLayout::~DesignRowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void DesignRowLayout::addWidget(QWidget *widget, int left, int width)
{
    addChildWidget(widget);
    m_slots.append({new QWidgetItem(widget), left, width});
    invalidate();
}

void DesignRowLayout::addItem(QLayoutItem *item)
{
    const int left = m_slots.isEmpty() ? 0 : m_slots.last().left + m_slots.last().width + 2;
    m_slots.append({item, left, item->sizeHint().width()});
}

int DesignRowLayout::count() const
{
    return int(m_slots.size());
}

QLayoutItem *DesignRowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_slots.size() ? m_slots[index].item : nullptr;
}

QLayoutItem *DesignRowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_slots.size())
        return nullptr;
    return m_slots.takeAt(index).item;
}

int DesignRowLayout::neededWidth(const Slot &slot) const
{
    int width = slot.width;
    // A caption longer than its row allows (a translation, a wide font) must not be clipped.
    if (const auto *button = qobject_cast<const QAbstractButton *>(slot.item->widget())) {
        if (!button->text().isEmpty()) {
            int need = button->fontMetrics().horizontalAdvance(button->text()) + 14;
            if (!button->icon().isNull())
                need += button->iconSize().width() + 4;
            width = qMax(width, need);
        }
    }
    return width;
}

QList<QRect> DesignRowLayout::arrange(const QRect &area) const
{
    QList<QRect> places;
    int row = 0;
    int rowOrigin = 0;  // the table's left edge of the row's first button
    int shift = 0;      // room taken so far by buttons wider than their rows
    int rowEnd = 0;     // right edge of the row's last button
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        const Slot &slot = m_slots[i];
        const int width = neededWidth(slot);
        int x = slot.left - rowOrigin + shift;
        // A few table places overlap their neighbour by some pixels; keep every button whole.
        if (x < rowEnd) {
            shift += rowEnd - x;
            x = rowEnd;
        }
        if (x + width > area.width() && x > 0) {
            ++row;
            rowOrigin = slot.left;
            shift = 0;
            x = 0;
        }
        shift += width - slot.width;
        rowEnd = x + width;
        places.append(QRect(area.x() + x, area.y() + m_top + row * (m_rowHeight + m_rowGap), width, m_rowHeight));
    }
    return places;
}

void DesignRowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QList<QRect> places = arrange(rect);
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        // Set widgets directly: a widget item would shrink a push button to its size hint's height.
        if (QWidget *widget = m_slots[i].item->widget())
            widget->setGeometry(places[i]);
        else
            m_slots[i].item->setGeometry(places[i]);
    }
}

QSize DesignRowLayout::sizeHint() const
{
    const QList<QRect> places = arrange(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    int right = 0;
    for (const QRect &r : places)
        right = qMax(right, r.right() + 1);
    return {right, m_top + m_rowHeight + m_top};
}

QSize DesignRowLayout::minimumSize() const
{
    int widest = 0;
    for (const Slot &slot : m_slots)
        widest = qMax(widest, neededWidth(slot));
    return {widest, m_top + m_rowHeight};
}

}  // namespace qf::app
