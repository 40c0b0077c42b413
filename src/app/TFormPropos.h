#pragma once
// The About box: a frameless modal window with the product name and version, the text of "aide/about"
// (read afresh each time the box is built) in a read-only scrolling area, and an OK button.

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qf::shell {
class Dialogs;
}

namespace qf::app {

// The About text, in the program's data folder.
inline constexpr const char *kAboutTextPath = "aide/about";

class TFormPropos : public QDialog {
public:
    // Builds the box and loads its text. A file that cannot be read is reported through
    // `dialogs.errorBox`; the box is then built all the same, with an empty text.
    TFormPropos(shell::Dialogs &dialogs, QWidget *parent, const QString &aboutPath);

    QPushButton *ButtonOKpropos;
    QLabel *LabelVersion;
    QPlainTextEdit *Memo1;
    QFrame *Panel1;
    QFrame *Panel2;
    QFrame *Panel3;

private:
    void FormCreate(shell::Dialogs &dialogs, const QString &aboutPath);
    void ButtonOKproposClick();
};

// AproposClick: builds the About box with the text of `aboutPath`, shows it modally over `parent`, and
// frees it when it closes.
void showAboutBox(shell::Dialogs &dialogs, QWidget *parent, const QString &aboutPath);

}  // namespace qf::app
