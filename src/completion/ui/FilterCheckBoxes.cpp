#include "completion/ui/FilterCheckBoxes.h"
#include "shell/core/Translated.h"

#include <QCheckBox>
#include <QPointer>

namespace qf::completion {

FilterCheckBoxes createFilterCheckBoxes(QWidget &parent, QWidget *synEdit1, QWidget *synEdit2)
{
    FilterCheckBoxes boxes;
    // One row per check box: name, caption, where the box is kept, and the editor its change focuses.
    const struct {
        const char *objectName;
        const char *caption;
        QCheckBox **slot;
        QWidget *focusTarget;
    } rows[] = {
        {"chkExecHTML", QT_TRANSLATE_NOOP("TForm1", "FilterHTML"), &boxes.chkExecHTML, synEdit1},
        {"chkExecCSS", QT_TRANSLATE_NOOP("TForm1", "FilterCSS"), &boxes.chkExecCSS, synEdit2},
    };
    for (const auto &row : rows) {
        auto *box = new QCheckBox(shell::translated(shell::kWindowContext, row.caption), &parent);
        box->setObjectName(QLatin1String(row.objectName));
        box->setChecked(true);
        box->setVisible(false);
        // chkExecHTMLChange / chkExecCSSChange: the target editors may go before the boxes do.
        QObject::connect(box, &QCheckBox::toggled, box, [target = QPointer<QWidget>(row.focusTarget)] {
            if (target)
                target->setFocus();
        });
        *row.slot = box;
    }
    return boxes;
}

}  // namespace qf::completion
