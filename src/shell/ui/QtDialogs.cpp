/*
 * Turns the requests of the Dialogs interface into Qt windows. Message boxes and the file and
 * colour dialogs are built anew for each call and block until answered, while the find dialog is
 * modeless, built once and then shown again. openFile and saveFile share configure() and the
 * folder in m_lastDir, which changes only on acceptance or through restoreMemory. Custom colours
 * live in QColorDialog's own application-wide slots; m_customColoursSet records that chooseColor
 * or restoreMemory has filled them, and memory() reports them only then.
 */
#include "shell/ui/QtDialogs.h"

#include "shell/core/ErrorBoxText.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qf::shell {

namespace {
// Our messages may break their lines with a lone CR, which a message box would show as nothing at all,
// gluing the lines together: on screen every break is a line break.
QString shownText(QString text)
{
    // The pair has to go first: replacing lone CRs first would turn one CR LF into two line
    // breaks.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}
}  // namespace

QtDialogs::QtDialogs(QWidget *parent, QString title) : m_parent(parent), m_title(std::move(title)) {}

void QtDialogs::message(const QString &text)
{
    QMessageBox box(QMessageBox::Information, m_title, shownText(text), QMessageBox::Ok, m_parent);
    box.exec();
}

void QtDialogs::messageBox(const QString &text, Icon icon)
{
    // Indexed by the value of Icon, so the order must match that enum, and a new enumerator needs
    // its entry here at the same position.
    static constexpr QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Warning,
                                                  QMessageBox::Question};
    QMessageBox box(icons[int(icon)], m_title, shownText(text), QMessageBox::Ok, m_parent);
    box.exec();
}

Dialogs::Button QtDialogs::question(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, m_title, shownText(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_parent);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Button::Yes;
    case QMessageBox::No:
        return Button::No;
    // Cancel, Escape and closing the box all end here, so only an explicit Yes or No counts as an
    // answer.
    default:
        return Button::Cancel;
    }
}

Dialogs::Button QtDialogs::errorBox(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, m_title, shownText(errorBoxText(message)),
                    QMessageBox::Ok | QMessageBox::Abort, m_parent);
    // Enter and Escape both mean OK, so ending the program takes a deliberate choice of Abort.
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Abort ? Button::Abort : Button::Ok;
}

QStringList QtDialogs::qtNameFilters(const QString &filter)
{
    QStringList out;
    const QStringList parts = filter.split(u'|');
    // Parts are taken in pairs of label and patterns: "A|*.a;*.b|All|*.*" splits into four and
    // gives "A (*.a *.b)" and "All (*)". A last label without patterns is dropped, and an empty
    // filter gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        // As a wildcard, "*.*" asks for a dot in the name and could hide files without an
        // extension; "*" matches them too.
        if (patterns == QLatin1String("*.*"))
            patterns = QStringLiteral("*");
        out << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return out;
}

namespace {
void configure(QFileDialog &dialog, const FileDialogRequest &r, const QString &fallbackDir)
{
    if (!r.title.isEmpty())
        dialog.setWindowTitle(r.title);
    const QStringList filters = QtDialogs::qtNameFilters(r.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1: 2 selects the second filter, while 0 or a negative number is
        // raised to 1. A number past the end falls back to the first filter.
        dialog.selectNameFilter(filters.value(std::max(r.filterIndex, 1) - 1, filters.first()));
    }
    // Without a directory of its own the dialog opens where the user last was, at first in the home
    // folder: the working directory is the program's own folder, which holds no documents.
    dialog.setDirectory(!r.initialDir.isEmpty() ? r.initialDir : fallbackDir);
    if (!r.fileName.isEmpty())
        dialog.selectFile(r.fileName);
    // Qt adds the dot itself, so ".html" and "html" both end up as "html".
    if (!r.defaultExt.isEmpty())
        dialog.setDefaultSuffix(r.defaultExt.startsWith(u'.') ? r.defaultExt.mid(1) : r.defaultExt);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setSizeGripEnabled(true);
}
}  // namespace

QString QtDialogs::openFile(const FileDialogRequest &request)
{
    QFileDialog dialog(m_parent);
    configure(dialog, request, m_lastDir.isEmpty() ? QDir::homePath() : m_lastDir);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Set only after acceptance, so a cancelled dialog does not move the folder where the next
    // open or save starts.
    m_lastDir = dialog.directory().absolutePath();
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::saveFile(const FileDialogRequest &request)
{
    QFileDialog dialog(m_parent);
    configure(dialog, request, m_lastDir.isEmpty() ? QDir::homePath() : m_lastDir);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The Qt option is the negative of the request's flag, hence the inversion.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    m_lastDir = dialog.directory().absolutePath();
    return dialog.selectedFiles().constFirst();
}

std::optional<QColor> QtDialogs::chooseColor(const QColor &initial, const QList<QColor> &customColours)
{
    // The custom slots are filled once; afterwards they keep whatever the user put there.
    if (!m_customColoursSet) {
        // Bounded by both the list and the number of slots Qt has; surplus colours are ignored and
        // surplus slots keep their contents.
        for (int i = 0; i < customColours.size() && i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, customColours[i]);
        m_customColoursSet = true;
    }
    QColorDialog dialog(initial, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

DialogMemory QtDialogs::memory() const
{
    DialogMemory memory{m_lastDir, {}};
    // Slots the dialog never filled are not the user's: they stay out, and the next start fills them again.
    if (m_customColoursSet) {
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            memory.customColours.append(QColorDialog::customColor(i));
    }
    return memory;
}

void QtDialogs::restoreMemory(const DialogMemory &memory)
{
    // A folder that is gone since would open the dialog nowhere: the home folder stays the start.
    if (!memory.lastFolder.isEmpty() && QFileInfo(memory.lastFolder).isDir())
        m_lastDir = memory.lastFolder;
    if (!memory.customColours.isEmpty()) {
        // Restored colours count as filled slots, so chooseColor will no longer put its own
        // `customColours` over them. An empty list leaves the flag alone, and the first
        // chooseColor call still fills the slots.
        for (int i = 0; i < memory.customColours.size() && i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, memory.customColours[i]);
        m_customColoursSet = true;
    }
}

void QtDialogs::showFindDialog(const FindHandler &onFind)
{
    // Replaced on each call, even when the dialog already exists: the Find button's lambda reads
    // this member at the moment of the click, so the latest handler gets the request. The lambda
    // captures `this`, so this object must still exist when the button is pressed.
    m_onFind = onFind;
    if (!m_findDialog) {
        auto *dialog = new QDialog(m_parent);
        dialog->setObjectName(QStringLiteral("FindDialog1"));
        dialog->setWindowTitle(QStringLiteral("Find"));
        dialog->setModal(false);

        auto *text = new QLineEdit(dialog);
        text->setObjectName(QStringLiteral("FindText"));
        auto *matchCase = new QCheckBox(QStringLiteral("Match case"), dialog);
        matchCase->setObjectName(QStringLiteral("MatchCase"));
        auto *wholeWord = new QCheckBox(QStringLiteral("Whole word"), dialog);
        wholeWord->setObjectName(QStringLiteral("WholeWord"));
        auto *direction = new QGroupBox(QStringLiteral("Direction"), dialog);
        auto *up = new QRadioButton(QStringLiteral("Up"), direction);
        up->setObjectName(QStringLiteral("Up"));
        auto *down = new QRadioButton(QStringLiteral("Down"), direction);
        down->setObjectName(QStringLiteral("Down"));
        down->setChecked(true);
        auto *directionRow = new QHBoxLayout(direction);
        directionRow->addWidget(up);
        directionRow->addWidget(down);

        auto *buttons = new QDialogButtonBox(dialog);
        QPushButton *find = buttons->addButton(QStringLiteral("Find"), QDialogButtonBox::AcceptRole);
        find->setObjectName(QStringLiteral("Find"));
        find->setDefault(true);
        buttons->addButton(QDialogButtonBox::Cancel);

        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Find what:"), text);
        auto *options = new QVBoxLayout;
        options->addWidget(matchCase);
        options->addWidget(wholeWord);
        auto *row = new QHBoxLayout;
        row->addLayout(options);
        row->addWidget(direction);
        auto *column = new QVBoxLayout(dialog);
        column->addLayout(form);
        column->addLayout(row);
        column->addWidget(buttons);

        // "Find" keeps the dialog open; only Cancel (or Escape) closes it.
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [this, text, matchCase, wholeWord, up] {
            if (m_onFind)
                m_onFind(FindRequest{text->text(), matchCase->isChecked(), wholeWord->isChecked(), up->isChecked()});
        });
        // Hiding instead of destroying keeps the search text and options for the next time and
        // keeps m_findDialog valid.
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::hide);
        m_findDialog = dialog;
    }
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
    // The local pointers exist only in the call that builds the dialog, so the field is found by
    // its object name, which must match the one set above. Selecting its text lets typing replace
    // the previous search.
    if (auto *text = m_findDialog->findChild<QLineEdit *>(QStringLiteral("FindText"))) {
        text->setFocus();
        text->selectAll();
    }
}

}  // namespace qf::shell
