#pragma once
// The production dialogs: Qt's message boxes, file dialogs and colour dialog.

#include "shell/ui/Dialogs.h"

class QDialog;
class QWidget;

namespace qf::shell {

class QtDialogs : public Dialogs {
public:
    // `parent` owns the boxes while they are shown; `title` is the application title shown on them.
    QtDialogs(QWidget *parent, QString title);

    void message(const QString &text) override;
    void messageBox(const QString &text, Icon icon) override;
    Button question(const QString &text) override;
    Button errorBox(const QString &message) override;
    QString openFile(const FileDialogRequest &request) override;
    QString saveFile(const FileDialogRequest &request) override;
    std::optional<QColor> chooseColor(const QColor &initial, const QList<QColor> &customColours) override;
    void showFindDialog(const FindHandler &onFind) override;
    DialogMemory memory() const override;
    void restoreMemory(const DialogMemory &memory) override;

    // "HTML Files|*.html;*.htm|All Files|*.*" -> Qt's "HTML files (*.html *.htm);;All files (*)".
    static QStringList qtNameFilters(const QString &filter);

private:
    QWidget *m_parent;
    QString m_title;
    bool m_customColoursSet = false;
    QString m_lastDir;                // where the last confirmed file dialog was
    QDialog *m_findDialog = nullptr;  // made on first use, owned by the parent, kept with what it holds
    FindHandler m_onFind;
};

}  // namespace qf::shell
