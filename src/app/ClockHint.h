#pragma once
// The clock picture's hint: while the mouse rests on the picture, the hint shows the time and is built
// afresh every reshow interval (the position of the hidden track bar, 1000 ms), so the seconds advance
// and the hint stays up; it goes when the mouse leaves. Each build writes a diagnostic line to the log.

#include "shell/core/DebugLog.h"

#include <QObject>
#include <QPointer>
#include <QTime>
#include <QTimer>

#include <functional>

class QAbstractSlider;
class QWidget;

namespace qf::app {

class ClockHint : public QObject {
public:
    using Clock = std::function<QTime()>;

    // Hooks the hint of `image`. `reshowTimeout` gives the refresh interval in ms (0: no refresh).
    ClockHint(QWidget &image, const QAbstractSlider &reshowTimeout, const shell::DebugLog &log,
              Clock clock = &QTime::currentTime, QObject *parent = nullptr);

    // Builds and shows the hint at `globalPos` (ImgHeureShowHint), then schedules the next build.
    void showHint(const QPoint &globalPos);

    // The text the hint shows now (empty while no hint is up).
    QString shownText() const { return m_shown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reshow();
    void stop();

    QPointer<QWidget> m_image;
    const QAbstractSlider &m_reshowTimeout;
    const shell::DebugLog &m_log;
    Clock m_clock;
    QTimer m_timer;
    QString m_shown;
};

}  // namespace qf::app
