#pragma once
// The About box: a frameless modal window with the product name and version, the text of "aide/about"
// (read afresh each time the box is built) in a read-only scrolling area, and an OK button.

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qf::docs {
class Dialogs;
}

namespace qf::app {

inline constexpr const char *kAboutTextPath = "aide/about";

class TFormPropos : public QDialog {
public:
    // Builds the box and loads its text (FormCreate). A file that cannot be read is reported through
    // `dialogs.errorBox`; the box is then built all the same, with an empty text.
    explicit TFormPropos(docs::Dialogs &dialogs, QWidget *parent = nullptr,
                         const QString &aboutPath = QString::fromLatin1(kAboutTextPath));

    QPushButton *ButtonOKpropos;
    QLabel *LabelVersion;
    QPlainTextEdit *Memo1;
    QFrame *Panel1;
    QFrame *Panel2;
    QFrame *Panel3;

private:
    void FormCreate(docs::Dialogs &dialogs, const QString &aboutPath);
    void ButtonOKproposClick();
};

// The box being shown by showAboutBox, null otherwise.
extern TFormPropos *FormPropos;

// AproposClick: builds the About box, shows it modally over `parent`, and frees it when it closes.
void showAboutBox(docs::Dialogs &dialogs, QWidget *parent);

// An error a command did not handle: the application's error box; Abort ends the program at once.
void reportUnhandledError(docs::Dialogs &dialogs, const QString &message);

}  // namespace qf::app
