#include "charsets/ui/TFormCharset.h"

#include "charsets/core/CharsetCommandIds.h"
#include "charsets/core/Report.h"

#include "files/DocumentKind.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <memory>

namespace qf::charsets {

const std::array<CharsetDialogRow, 3> &charsetDialogRows()
{
    static const std::array<CharsetDialogRow, 3> rows{{
        {LegacyCharset::Windows1252, "TFormCharsetWin", "FormCharsetWin", "Windows-1252-utf-8 charset conversion",
         command::convertWindows1252, true},
        {LegacyCharset::Iso8859_1, "TFormCharsetIso1", "FormCharsetIso1", "Iso-8859-1-utf-8 charset conversion",
         command::convertIso8859_1, false},
        {LegacyCharset::Iso8859_15, "TFormCharsetIso15", "FormCharsetIso15", "Iso-8859-15-utf-8 charset conversion",
         command::convertIso8859_15, false},
    }};
    return rows;
}

const CharsetDialogRow &charsetDialogRow(LegacyCharset charset)
{
    for (const CharsetDialogRow &row : charsetDialogRows()) {
        if (row.charset == charset)
            return row;
    }
    return charsetDialogRows().front();  // unreachable: every charset has its row
}

namespace {

// Geometry of the client area and its controls, in pixels; the window is not resizable.
constexpr int kClientWidth = 474;
constexpr int kClientHeight = 87;
struct Placement {
    int left, top, width, height;
};
constexpr Placement kDirectoryPlace{8, 16, 456, 28};
constexpr Placement kConvertPlace{8, 48, 75, 25};
constexpr Placement kClosePlace{389, 48, 75, 25};
constexpr Placement kCheckPlace{87, 48, 130, 25};
// Once a check has run, the dialog grows to show its list below the controls above.
constexpr int kCheckedWidth = 760;
constexpr int kCheckedHeight = 440;
constexpr Placement kCheckLabelPlace{8, 78, kCheckedWidth - 16 - 158, 36};
constexpr Placement kCheckProgressPlace{kCheckedWidth - 158, 84, 150, 20};
constexpr Placement kCheckListPlace{8, 118, kCheckedWidth - 16, kCheckedHeight - 126};
constexpr int kCheckRefreshMs = 100;

void place(QWidget *widget, const Placement &p)
{
    widget->setGeometry(p.left, p.top, p.width, p.height);
}

std::string localPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

QString fromStd(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString messageText(const char *text)
{
    return QCoreApplication::translate("Messages", text);
}

}  // namespace

// One check under way: the worker thread and what it shares with the dialog. The summary is written by
// the thread only and read by the dialog only once the thread has finished.
struct TFormCharset::CheckRun {
    std::unique_ptr<QThread> thread;
    std::atomic<std::size_t> done{0};
    std::atomic<std::size_t> total{0};
    std::atomic<bool> stop{false};
    ConversionSummary summary;
    QString directory;
};

TFormCharset::TFormCharset(const CharsetDialogRow &row, shell::Dialogs &dialogs, ErrorReporter reportError,
                           QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_row(row),
      m_dialogs(dialogs),
      m_reportError(std::move(reportError))
{
    const auto tr = [&row](const char *text) { return QCoreApplication::translate(row.className, text); };
    setObjectName(QString::fromLatin1(row.objectName));
    setWindowTitle(tr(row.caption));
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);

    m_convertButton = new QPushButton(tr("Convert"), this);
    m_convertButton->setObjectName(QStringLiteral("btnConvert"));
    m_convertButton->setToolTip(tr(kConvertHint));
    place(m_convertButton, kConvertPlace);
    m_closeButton = new QPushButton(tr("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("btnClose"));
    place(m_closeButton, kClosePlace);
    m_directoryEdit = new QLineEdit(this);
    m_directoryEdit->setObjectName(QStringLiteral("edtDirectory"));
    place(m_directoryEdit, kDirectoryPlace);

    m_checkButton = new QPushButton(messageText("Check first"), this);
    m_checkButton->setObjectName(QStringLiteral("btnCheck"));
    m_checkButton->setToolTip(
        messageText("Lists what each page is and what Convert would do with it, without writing"));
    place(m_checkButton, kCheckPlace);
    m_checkLabel = new QLabel(this);
    m_checkLabel->setObjectName(QStringLiteral("lblCheck"));
    m_checkLabel->setWordWrap(true);
    m_checkLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    place(m_checkLabel, kCheckLabelPlace);
    m_checkProgress = new QProgressBar(this);
    m_checkProgress->setObjectName(QStringLiteral("checkProgress"));
    place(m_checkProgress, kCheckProgressPlace);
    m_checkList = new QTreeWidget(this);
    m_checkList->setObjectName(QStringLiteral("lstCheck"));
    m_checkList->setRootIsDecorated(false);
    m_checkList->setUniformRowHeights(true);
    m_checkList->setAlternatingRowColors(true);
    m_checkList->setHeaderLabels({messageText("Page"), messageText("What it is"), messageText("Declares"),
                                  messageText("What conversion would do"), messageText("Note")});
    m_checkList->header()->setStretchLastSection(true);
    constexpr int kColumnWidths[] = {170, 110, 100, 190};  // the note takes the rest
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column)
        m_checkList->setColumnWidth(column, kColumnWidths[column]);
    place(m_checkList, kCheckListPlace);
    // Hidden until the first check: a user who never asks for one sees the dialog as it always was.
    for (QWidget *w : std::initializer_list<QWidget *>{m_checkLabel, m_checkProgress, m_checkList})
        w->hide();
    m_checkTimer = new QTimer(this);
    m_checkTimer->setInterval(kCheckRefreshMs);
    connect(m_checkTimer, &QTimer::timeout, this, [this] { showCheckProgress(); });

    QWidget *const order[] = {row.directoryFirst ? static_cast<QWidget *>(m_directoryEdit) : m_convertButton,
                              row.directoryFirst ? static_cast<QWidget *>(m_convertButton) : m_directoryEdit,
                              m_closeButton};
    setTabOrder(order[0], order[1]);
    setTabOrder(order[1], order[2]);
    // The new controls come after the three that always were, so their order stays as it was.
    setTabOrder(order[2], m_checkButton);
    setTabOrder(m_checkButton, m_checkList);
    // The first stop has the keyboard when the dialog opens; left to itself, the dialog would hand it to
    // its first button whatever the order.
    order[0]->setFocus();

    connect(m_convertButton, &QPushButton::clicked, this, [this] { pickAndConvert(); });
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(m_checkButton, &QPushButton::clicked, this, [this] { pickAndCheck(); });

    // No filter: any file may be picked, only the directory it lies in matters.
    m_fileRequest.mustExist = true;

    // Centred on the screen rather than on the window below, where the conversion has nothing to show.
    if (QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    }
}

TFormCharset::~TFormCharset()
{
    stopCheck();
}

void TFormCharset::done(int result)
{
    // Closing never leaves a thread reading the folder behind the dialog.
    stopCheck();
    QDialog::done(result);
}

void TFormCharset::pickAndConvert()
{
    const QString picked = m_dialogs.openFile(m_fileRequest);
    if (!picked.isEmpty())
        m_directoryEdit->setText(files::directoryOf(picked));

    const ConversionSummary summary = convertDirectory(m_directoryEdit->text());
    if (summary.emptyDirectoryArguments > 0) {
        m_dialogs.message(QCoreApplication::translate("Messages", kNoDirectoryText.data()));
        return;
    }
    // A directory that cannot be listed converted nothing: saying "complete" would hide the mistake.
    if (!summary.directoryErrors.empty()) {
        m_reportError(fromStd(summary.directoryErrors.front().message));
        return;
    }
    if (!summary.failed.empty()) {
        m_reportError(fromStd(summary.failed.front().message));
        return;
    }
    const std::string_view first =
        summary.cancelled ? std::string_view(kConversionCancelledText) : kConversionCompleteText;
    m_dialogs.message(QCoreApplication::translate("Messages", first.data()) + u'\n' + fromStd(countsLine(summary)));
}

bool TFormCharset::checking() const
{
    return m_check != nullptr;
}

void TFormCharset::pickAndCheck()
{
    if (m_check) {
        // Asked once; the thread stops before its next page and the list shows what it checked.
        m_check->stop = true;
        m_checkButton->setEnabled(false);
        return;
    }
    const QString picked = m_dialogs.openFile(m_fileRequest);
    if (!picked.isEmpty())
        m_directoryEdit->setText(files::directoryOf(picked));
    startCheck(m_directoryEdit->text());
}

void TFormCharset::showCheckPanel()
{
    if (m_checkList->isVisible())
        return;
    setFixedSize(kCheckedWidth, kCheckedHeight);
    for (QWidget *w : std::initializer_list<QWidget *>{m_checkLabel, m_checkProgress, m_checkList})
        w->show();
}

void TFormCharset::startCheck(const QString &directory)
{
    showCheckPanel();
    m_checkList->clear();
    m_checkProgress->setRange(0, 0);
    m_checkProgress->setValue(0);
    if (directory.isEmpty()) {
        // As with Convert: an empty field never means the program's own folder.
        m_checkProgress->hide();
        m_checkLabel->setText(messageText("No directory given: nothing was checked."));
        return;
    }
    m_checkProgress->show();
    m_checkLabel->setText(messageText("Reading the folder..."));

    m_check = std::make_unique<CheckRun>();
    CheckRun *const run = m_check.get();
    run->directory = directory;
    ConversionRequest request;
    request.charset = charset();
    request.directories = {localPath(directory)};
    request.recursive = false;
    request.dryRun = true;
    request.recordPages = true;
    // Unlike Convert, which stops at the first page it cannot replace, the list shows every page.
    request.policy = FailurePolicy::ContinueAfterFailure;
    run->thread.reset(QThread::create([run, request, hook = m_beforeCheckingPage] {
        run->summary = Converter().convertDirectories(request, [run, &hook](const ConversionProgress &p) {
            run->total = p.total;
            run->done = p.done;
            if (hook && !run->stop)
                hook(p.done);
            return !run->stop;
        });
    }));
    // Queued to this dialog's thread: the slot runs once the worker has returned.
    connect(run->thread.get(), &QThread::finished, this, [this, run] {
        if (m_check.get() == run)
            checkFinished();
    });
    m_checkButton->setText(messageText("Stop"));
    m_convertButton->setEnabled(false);
    m_directoryEdit->setReadOnly(true);
    run->thread->start();
    m_checkTimer->start();
}

void TFormCharset::showCheckProgress()
{
    if (!m_check)
        return;
    const std::size_t total = m_check->total;
    if (total == 0)
        return;
    const std::size_t done = std::min(m_check->done.load(), total);
    m_checkProgress->setRange(0, int(total));
    m_checkProgress->setValue(int(done));
    m_checkLabel->setText(messageText("Checking page %1 of %2...").arg(done + 1).arg(total));
}

void TFormCharset::stopCheck()
{
    if (!m_check)
        return;
    m_check->stop = true;
    m_check->thread->wait();
    m_check.reset();
    m_checkTimer->stop();
}

void TFormCharset::checkFinished()
{
    m_check->thread->wait();
    const std::unique_ptr<CheckRun> run = std::move(m_check);
    m_checkTimer->stop();
    m_checkButton->setText(messageText("Check first"));
    m_checkButton->setEnabled(true);
    m_convertButton->setEnabled(true);
    m_directoryEdit->setReadOnly(false);
    m_checkProgress->hide();

    const ConversionSummary &s = run->summary;
    if (!s.directoryErrors.empty()) {
        m_checkLabel->setText(
            messageText("The folder cannot be checked: %1").arg(fromStd(s.directoryErrors.front().message)));
        return;
    }
    for (const PageRecord &page : s.pages) {
        const QString path = QFile::decodeName(QByteArray(page.path.data(), qsizetype(page.path.size())));
        auto *item =
            new QTreeWidgetItem(m_checkList, {files::fileNameOf(path), fromStd(page.kind), fromStd(page.declares),
                                              fromStd(whatConversionDoes(page)), fromStd(page.note)});
        item->setToolTip(0, path);
        item->setToolTip(4, fromStd(page.note));
    }
    const std::size_t checked = s.pages.size();
    const QString first =
        s.cancelled ? messageText("Check stopped: %1 of %2 pages checked, nothing written.").arg(checked).arg(s.found)
                    : messageText("%1 pages checked, nothing written.").arg(checked);
    m_checkLabel->setText(first + u'\n' +
                          messageText("To convert: %1, unchanged: %2, left alone: %3, failed: %4.")
                              .arg(s.converted.size())
                              .arg(s.unchanged.size())
                              .arg(s.leftAlone.size())
                              .arg(s.failed.size()));
}

ConversionSummary TFormCharset::convertDirectory(const QString &directory)
{
    ConversionRequest request;
    request.charset = charset();
    request.directories = {localPath(directory)};
    request.recursive = false;
    request.policy = FailurePolicy::StopAtFirstFailure;

    // Made on the first file, so an empty directory never flashes a window; it only appears once the
    // walk has run for m_progressDelay.
    std::unique_ptr<QProgressDialog> progress;
    const auto onProgress = [&](const ConversionProgress &p) {
        if (!progress) {
            progress = std::make_unique<QProgressDialog>(this);
            progress->setWindowTitle(windowTitle());
            progress->setWindowModality(Qt::WindowModal);
            progress->setAutoClose(false);
            progress->setAutoReset(false);
            progress->setMinimumDuration(m_progressDelay);
            progress->setRange(0, int(p.total));
        }
        const QString name =
            files::fileNameOf(QFile::decodeName(QByteArray(p.current.data(), qsizetype(p.current.size()))));
        progress->setLabelText(QCoreApplication::translate(m_row.className, "Converting file %1 of %2: %3")
                                   .arg(p.done + 1)
                                   .arg(p.total)
                                   .arg(name));
        progress->setValue(int(p.done));
        return !progress->wasCanceled();
    };
    return Converter().convertDirectories(request, onProgress);
}

FileOutcome TFormCharset::convertFile(const QString &fileName)
{
    return Converter().convertFile(charset(), localPath(fileName));
}

}  // namespace qf::charsets
