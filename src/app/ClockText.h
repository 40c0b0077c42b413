#pragma once
// The clock picture's hint: the time text and the diagnostic line written each time the hint is built.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QTime>

namespace qf::app {

// "Time: %2D:%2D:%2D": hours, minutes and seconds right-aligned in two columns, padded with a space,
// never with a zero ("Time:  9: 5: 3").
QString clockHintText(const QTime &time);

// What the hint system knows when it is about to show a hint.
struct HintRecord {
    QString controlName;
    QString controlClass;
    QString windowClass;
    QPoint position;
    int maxWidth = 0;
    unsigned colour = 0;  // 0xRRGGBB
    QRect cursorRect;
    int hideTimeout = 0;
    QString text;  // the hint text before the clock replaces it
    QString data;  // empty: "nil"
};

// One diagnostic line, "TForm1.imgHeureShowHint HintControl=... HintData=...", without separators
// between the fields and with control characters of the text escaped.
QString clockHintDiagnostic(const HintRecord &hint);

// Control characters as "#<decimal>" (the line feed is "#10"), so a diagnostic stays on one line.
QString escapeControlCharacters(const QString &text);

}  // namespace qf::app
