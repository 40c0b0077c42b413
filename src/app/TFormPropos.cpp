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

    Panel1 = panel("Panel1", outer);
    Panel1->setFixedHeight(34);
    LabelVersion = new QLabel(QString::fromLatin1(kApplicationTitle), Panel1);
    LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
    LabelVersion->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont bigger = LabelVersion->font();
    bigger.setBold(true);
    LabelVersion->setFont(bigger);
    auto *top = new QVBoxLayout(Panel1);
    top->setContentsMargins(0, 10, 0, 0);
    top->addWidget(LabelVersion);

    Panel2 = panel("Panel2", outer);
    Memo1 = new QPlainTextEdit(Panel2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    auto *middle = new QVBoxLayout(Panel2);
    middle->setContentsMargins(10, 1, 10, 1);
    middle->addWidget(Memo1);

    Panel3 = panel("Panel3", outer);
    Panel3->setFixedHeight(50);
    ButtonOKpropos = new QPushButton(translated("OK"), Panel3);
    ButtonOKpropos->setObjectName(QStringLiteral("ButtonOKpropos"));
    ButtonOKpropos->setDefault(true);
    auto *bottom = new QHBoxLayout(Panel3);
    bottom->setContentsMargins(160, 10, 160, 10);
    bottom->addWidget(ButtonOKpropos);
    connect(ButtonOKpropos, &QPushButton::clicked, this, &TFormPropos::ButtonOKproposClick);

    column->addWidget(Panel1);
    column->addWidget(Panel2, 1);
    column->addWidget(Panel3);

    FormCreate(dialogs, aboutPath);
}

void TFormPropos::FormCreate(shell::Dialogs &dialogs, const QString &aboutPath)
{
    // The scroll bar and read-only state come first, so the box is usable even when the text is missing.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setReadOnly(true);
    const TextFileResult about = readTextFile(aboutPath);
    if (!about.ok) {
        shell::showErrorBox(dialogs, about.error);
        return;
    }
    Memo1->setPlainText(about.text);
}

void TFormPropos::ButtonOKproposClick()
{
    accept();
}

void showAboutBox(shell::Dialogs &dialogs, QWidget *parent, const QString &aboutPath)
{
    TFormPropos box(dialogs, parent, aboutPath);
    box.exec();
}

}  // namespace qf::app
