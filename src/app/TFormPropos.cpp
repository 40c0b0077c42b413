/*
 * Builds a fixed-size modal dialog from three stacked panels inside a boxed frame and fills the
 * middle one with text read from a file. The constructor gives every widget a Qt parent, so
 * destroying the dialog frees them all, and it loads the text last, once the text area exists. A
 * failed read is reported while the dialog is still being constructed, so that message comes
 * before the dialog is shown. showAboutBox covers the dialog's whole life in one blocking call.
 */
#include "TFormPropos.h"

#include "Pictures.h"
#include "TextFile.h"
#include "WindowTables.h"

#include "shell/ui/Dialogs.h"
#include "shell/ui/ErrorBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qf::app {

namespace {

QFrame *panel(const char *name, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

}  // namespace

TFormPropos::TFormPropos(shell::Dialogs &dialogs, QWidget *parent, const QString &aboutPath)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormPropos"));
    setModal(true);
    setWindowTitle(QStringLiteral("About ") + QString::fromLatin1(kApplicationTitle));
    // The desktop theme's icon is preferred; the program's own picture is the fallback where the
    // theme has none.
    setWindowIcon(QIcon::fromTheme(QStringLiteral("help-about"), picture(kRegions.clockPicture)));
    setFixedSize(430, 217);
    // A frameless window has no border of its own; the outer frame keeps it apart from the window below.
    auto *outer = new QFrame(this);
    outer->setFrameShape(QFrame::Box);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(outer);
    auto *column = new QVBoxLayout(outer);
    column->setContentsMargins(1, 0, 1, 0);
    column->setSpacing(0);

    m_topPanel = panel("Panel1", outer);
    m_topPanel->setFixedHeight(34);
    m_versionLabel = new QLabel(QString::fromLatin1(kApplicationTitle), m_topPanel);
    m_versionLabel->setObjectName(QStringLiteral("LabelVersion"));
    m_versionLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont bigger = m_versionLabel->font();
    bigger.setBold(true);
    m_versionLabel->setFont(bigger);
    auto *top = new QVBoxLayout(m_topPanel);
    top->setContentsMargins(0, 10, 0, 0);
    top->addWidget(m_versionLabel);

    m_textPanel = panel("Panel2", outer);
    m_aboutText = new QPlainTextEdit(m_textPanel);
    m_aboutText->setObjectName(QStringLiteral("Memo1"));
    auto *middle = new QVBoxLayout(m_textPanel);
    middle->setContentsMargins(10, 1, 10, 1);
    middle->addWidget(m_aboutText);

    m_bottomPanel = panel("Panel3", outer);
    m_bottomPanel->setFixedHeight(50);
    m_okButton = new QPushButton(translated("OK"), m_bottomPanel);
    m_okButton->setObjectName(QStringLiteral("ButtonOKpropos"));
    m_okButton->setDefault(true);
    auto *bottom = new QHBoxLayout(m_bottomPanel);
    // The side margins centre the button and also set its width: 430 less 320, less the column's
    // two margins of 1, leaves 108 pixels minus the outer frame's lines.
    bottom->setContentsMargins(160, 10, 160, 10);
    bottom->addWidget(m_okButton);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    column->addWidget(m_topPanel);
    // The only panel without a fixed height, so it takes what the others leave: 217 - 34 - 50 =
    // 133 pixels, less the frame's lines.
    column->addWidget(m_textPanel, 1);
    column->addWidget(m_bottomPanel);

    loadText(dialogs, aboutPath);
}

void TFormPropos::loadText(shell::Dialogs &dialogs, const QString &aboutPath)
{
    // The scroll bar and read-only state come first, so the box is usable even when the text is missing.
    m_aboutText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_aboutText->setReadOnly(true);
    const TextFileResult about = readTextFile(aboutPath);
    if (!about.ok) {
        shell::showErrorBox(dialogs, about.error);
        return;
    }
    m_aboutText->setPlainText(about.text);
}

void showAboutBox(shell::Dialogs &dialogs, QWidget *parent, const QString &aboutPath)
{
    // The dialog lives on the stack and exec() blocks until it closes. Its result is ignored
    // because accepting and rejecting both just close the box.
    TFormPropos box(dialogs, parent, aboutPath);
    box.exec();
}

}  // namespace qf::app
