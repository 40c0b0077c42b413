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

    // The parts, by their object names: LabelVersion in the top panel Panel1, the About text Memo1 in
    // Panel2, ButtonOKpropos in the bottom panel Panel3.
    QLabel *versionLabel() const { return m_versionLabel; }
    QPlainTextEdit *aboutText() const { return m_aboutText; }
    QPushButton *okButton() const { return m_okButton; }
    QFrame *topPanel() const { return m_topPanel; }
    QFrame *bottomPanel() const { return m_bottomPanel; }

private:
    void loadText(shell::Dialogs &dialogs, const QString &aboutPath);

    QFrame *m_topPanel;
    QLabel *m_versionLabel;
    QFrame *m_textPanel;
    QPlainTextEdit *m_aboutText;
    QFrame *m_bottomPanel;
    QPushButton *m_okButton;
};

// AproposClick: builds the About box with the text of `aboutPath`, shows it modally over `parent`, and
// frees it when it closes.
void showAboutBox(shell::Dialogs &dialogs, QWidget *parent, const QString &aboutPath);

}  // namespace qf::app
