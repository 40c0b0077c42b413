#pragma once
// The main window's two hidden filter check boxes, one per completion provider. Both start checked
// and nothing changes them; their change handlers pass the focus to the window's hidden editors.

class QCheckBox;
class QWidget;

namespace qf::completion {

struct FilterCheckBoxes {
    QCheckBox *chkExecHTML = nullptr;  // "FilterHTML", filters the markup completion list
    QCheckBox *chkExecCSS = nullptr;   // "FilterCSS", filters the CSS completion list
};

// Creates both check boxes as hidden children of `parent`, checked. A change of chkExecHTML gives the
// keyboard focus to `synEdit1`, a change of chkExecCSS to `synEdit2`; either may be null.
FilterCheckBoxes createFilterCheckBoxes(QWidget &parent, QWidget *synEdit1, QWidget *synEdit2);

}  // namespace qf::completion
