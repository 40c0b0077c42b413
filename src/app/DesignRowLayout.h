#pragma once
// Places a tab sheet's buttons at the left edges and widths of their table rows, in one row 8 pixels below the
// sheet's top. Where the sheet is too narrow (the CSS tab at the design size), the buttons that would
// be cut off continue on a second row instead, keeping their spacing, so no command is ever hidden.
// A button whose caption (after translation) needs more room than its row gives grows, and the buttons to
// its right move along.

#include <QLayout>
#include <QList>

namespace qf::app {

class DesignRowLayout : public QLayout {
public:
    DesignRowLayout(QWidget *parent, int top, int rowHeight, int rowGap);
    ~DesignRowLayout() override;

    void addWidget(QWidget *widget, int left, int width);

    void addItem(QLayoutItem *item) override;  // placed after the last one, at its own size hint
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

    // Where each item goes inside `area`, in item order.
    QList<QRect> arrange(const QRect &area) const;

private:
    struct Slot {
        QLayoutItem *item;
        int left;
        int width;
    };
    int neededWidth(const Slot &slot) const;

    QList<Slot> m_slots;
    int m_top;
    int m_rowHeight;
    int m_rowGap;
};

}  // namespace qf::app
