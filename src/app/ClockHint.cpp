/*
 * Keeps a tooltip with the current time up over a picture by building it again and again. The
 * event filter turns the picture's tooltip event into a first build, and each build can arm a
 * single-shot timer whose timeout either builds again at the cursor or ends the cycle. Leaving or
 * hiding the picture ends it too.
 */
#include "ClockHint.h"

#include "ClockText.h"

#include <QAbstractSlider>
#include <QCursor>
#include <QEvent>
#include <QHelpEvent>
#include <QScreen>
#include <QToolTip>
#include <QWidget>

namespace qf::app {

ClockHint::ClockHint(QWidget &image, const QAbstractSlider &reshowTimeout, const shell::DebugLog &log, Clock clock,
                     QObject *parent)
    : QObject(parent),
      m_image(&image),
      m_reshowTimeout(reshowTimeout),
      m_log(log),
      m_clock(std::move(clock))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ClockHint::reshow);
    image.setMouseTracking(true);
    image.installEventFilter(this);
}

void ClockHint::showHint(const QPoint &globalPos)
{
    if (!m_image)
        return;
    QWidget &image = *m_image;
    HintRecord record;
    record.controlName = image.objectName();
    record.controlClass = QString::fromLatin1(image.metaObject()->className());
    record.windowClass = QStringLiteral("QToolTip");
    record.position = globalPos;
    if (const QScreen *screen = image.screen())
        record.maxWidth = screen->availableGeometry().width();
    // rgb() carries alpha in its top byte; the mask drops it, so 0xffffffdc is logged as 0xffffdc,
    // decimal 16777180.
    record.colour = QToolTip::palette().color(QPalette::ToolTipBase).rgb() & 0xffffffu;
    record.cursorRect = QRect(image.mapToGlobal(QPoint(0, 0)), image.size());
    record.hideTimeout = 0;  // the hint stays while it is rebuilt
    record.text = image.toolTip();
    m_log.line(clockHintDiagnostic(record));

    m_shown = clockHintText(m_clock());
    QToolTip::showText(globalPos, m_shown, &image, image.rect());
    // Read on every build, so a moved slider counts from the next one; at 0 or below this build
    // arms no timer.
    if (const int interval = m_reshowTimeout.value(); interval > 0)
        m_timer.start(interval);
}

void ClockHint::reshow()
{
    if (!m_image || !m_image->isVisible())
        return stop();
    const QPoint cursor = QCursor::pos(m_image->screen());
    if (!m_image->rect().contains(m_image->mapFromGlobal(cursor)))
        return stop();
    showHint(cursor);
}

void ClockHint::stop()
{
    m_timer.stop();
    // Qt has one tooltip for the whole application, so it is hidden only if this object has put up
    // a text.
    if (!m_shown.isEmpty())
        QToolTip::hideText();
    m_shown.clear();
}

bool ClockHint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_image) {
        switch (event->type()) {
        case QEvent::ToolTip:
            showHint(static_cast<QHelpEvent *>(event)->globalPos());
            // Consuming the event keeps the widget from showing its own toolTip() text instead.
            return true;
        case QEvent::Leave:
        case QEvent::Hide:
            stop();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qf::app
