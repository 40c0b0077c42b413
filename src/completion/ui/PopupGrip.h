#pragma once
// A corner grip that resizes the completion popup it sits on and reports the new size to the provider
// when the drag ends. The popup is a tool-tip window the window manager will not resize, so the grip
// moves it itself.

#include <QPointer>
#include <QWidget>

class QListWidget;

namespace qf::completion {

class Provider;

inline constexpr char kPopupGripName[] = "qf_completion_grip";

class PopupGrip : public QWidget {
public:
    PopupGrip(QListWidget &popup, QPointer<Provider> provider);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void place();

    QListWidget &m_popup;
    QPointer<Provider> m_provider;
    QPoint m_pressOffset;
};

}  // namespace qf::completion
