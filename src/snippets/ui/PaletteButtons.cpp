#include "snippets/ui/PaletteButtons.h"

#include <QPushButton>
#include <QScrollArea>
#include <QString>

#include <algorithm>

namespace qf::snippets {
namespace {

QWidget *contentOf(QWidget *table)
{
    auto *scroll = qobject_cast<QScrollArea *>(table);
    if (scroll == nullptr)
        return table;
    if (scroll->widget() == nullptr) {
        auto *content = new QWidget;
        content->setObjectName(scroll->objectName() + QStringLiteral("Content"));
        scroll->setWidget(content);
    }
    return scroll->widget();
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QList<QPushButton *> buildPaletteButtons(QWidget *table, PaletteClick onClick)
{
    QList<QPushButton *> buttons;
    if (table == nullptr)
        return buttons;
    QWidget *content = contentOf(table);

    int right = 0;
    int bottom = 0;
    for (const PaletteEntry &entry : palette()) {
        auto *button = new QPushButton(fromUtf8(entry.caption), content);
        button->setObjectName(fromUtf8(entry.control));
        const int left = kPaletteColumnLeft[entry.column - 1];
        const int top = kPaletteTop + kPaletteRowPitch * (entry.row - 1);
        button->setGeometry(left, top, entry.width, kPaletteButtonHeight);
        button->setFixedSize(entry.width, kPaletteButtonHeight);
        // A screen reader should say the character, not the accelerator mark; the no-break space button
        // shows nothing, so it is named by its reference.
        const QString shown = fromUtf8(displayedCaption(entry.caption));
        const QString reference = fromUtf8(entry.reference);
        button->setAccessibleName(shown.isEmpty() ? reference : shown);
        button->setAccessibleDescription(reference);
        const PaletteEntry *row = &entry;  // the table is static, so the pointer outlives the button
        QObject::connect(button, &QPushButton::clicked, button, [onClick, row] {
            if (onClick)
                onClick(*row);
        });
        button->show();  // the scroll box may already be on screen
        buttons.append(button);
        right = std::max(right, left + entry.width);
        bottom = std::max(bottom, top + kPaletteButtonHeight);
    }
    // The scroll box scrolls over the whole grid, with the same margin below the last row as above the first.
    content->setMinimumSize(right, bottom + kPaletteTop);
    content->resize(std::max(content->width(), right), bottom + kPaletteTop);
    return buttons;
}

}  // namespace qf::snippets
