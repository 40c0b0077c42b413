/*
 * Builds the clock hint's text and the one-line log record that describes a hint. The functions
 * keep no state: each result depends on the arguments, and for the time text also on the installed
 * translation.
 */
#include "ClockText.h"

#include <QCoreApplication>

namespace qf::app {

QString clockHintText(const QTime &time)
{
    // Pads with a space, not a zero: 9:05:07 gives " 9: 5: 7".
    const auto field = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char(' ')); };
    return QCoreApplication::translate("Messages", "Time: ") + field(time.hour()) + u':' + field(time.minute()) + u':' +
           field(time.second());
}

QString escapeControlCharacters(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Keeps the record on one line: a line feed becomes #10, DEL #127. A literal '#' passes
        // unchanged, so the result can't be reliably turned back.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += u'#' + QString::number(c.unicode());
        else
            out += c;
    }
    return out;
}

QString clockHintDiagnostic(const HintRecord &hint)
{
    const auto point = [](QPoint p) { return QStringLiteral("(x: %1 y: %2)").arg(p.x()).arg(p.y()); };
    const QRect &r = hint.cursorRect;
    // QRect::right() is left + width - 1, so the edges are computed here to lie just past the
    // rectangle: left 10 and width 32 give 42, not 41.
    const QString rect = QStringLiteral("(Left: %1 Top: %2 Right: %3 Bottom: %4)")
                             .arg(r.left())
                             .arg(r.top())
                             .arg(r.left() + r.width())
                             .arg(r.top() + r.height());
    return QStringLiteral("TForm1.imgHeureShowHint") + QStringLiteral(" HintControl=") + hint.controlName + u':' +
           hint.controlClass + QStringLiteral(" HintWindowClass=") + hint.windowClass + QStringLiteral(" HintPos=") +
           point(hint.position) + QStringLiteral(" HintMaxWidth=") + QString::number(hint.maxWidth) +
           QStringLiteral(" HintColor=") + QString::number(hint.colour) + QStringLiteral(" CursorRect=") + rect +
           QStringLiteral(" HideTimeout=") + QString::number(hint.hideTimeout) + QStringLiteral(" HintStr=") +
           escapeControlCharacters(hint.text) + QStringLiteral(" HintData=") +
           (hint.data.isEmpty() ? QStringLiteral("nil") : hint.data);
}

}  // namespace qf::app
