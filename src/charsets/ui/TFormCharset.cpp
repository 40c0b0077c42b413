#include "charsets/ui/TFormCharset.h"

#include "charsets/core/CharsetCommandIds.h"

#include "files/DocumentKind.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>

#include <memory>

namespace qf::charsets {

const std::array<CharsetDialogRow, 3> &charsetDialogRows()
{
    static const std::array<CharsetDialogRow, 3> rows{{
        {LegacyCharset::Windows1252, "TFormCharsetWin", "FormCharsetWin", "Windows-1252-utf-8 charset conversion",
         command::ConverstionCharsetWinClick, true},
        {LegacyCharset::Iso8859_1, "TFormCharsetIso1", "FormCharsetIso1", "Iso-8859-1-utf-8 charset conversion",
         command::ConverstionCharsetIso1Click, false},
        {LegacyCharset::Iso8859_15, "TFormCharsetIso15", "FormCharsetIso15", "Iso-8859-15-utf-8 charset conversion",
         command::ConverstionCharsetIso15Click, false},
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

}  // namespace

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

    btnConvert = new QPushButton(tr("Convert"), this);
    btnConvert->setObjectName(QStringLiteral("btnConvert"));
    btnConvert->setToolTip(tr(kConvertHint));
    place(btnConvert, kConvertPlace);
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    place(btnClose, kClosePlace);
    edtDirectory = new QLineEdit(this);
    edtDirectory->setObjectName(QStringLiteral("edtDirectory"));
    place(edtDirectory, kDirectoryPlace);

    QWidget *const order[] = {row.directoryFirst ? static_cast<QWidget *>(edtDirectory) : btnConvert,
                              row.directoryFirst ? static_cast<QWidget *>(btnConvert) : edtDirectory, btnClose};
    setTabOrder(order[0], order[1]);
    setTabOrder(order[1], order[2]);
    // The first stop has the keyboard when the dialog opens; left to itself, the dialog would hand it to
    // its first button whatever the order.
    order[0]->setFocus();

    connect(btnConvert, &QPushButton::clicked, this, [this] { btnConvertClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });

    // No filter: any file may be picked, only the directory it lies in matters.
    OpenDialog1.mustExist = true;

    // Centred on the screen rather than on the window below, where the conversion has nothing to show.
    if (QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    }
}

TFormCharset::~TFormCharset() = default;

void TFormCharset::btnConvertClick()
{
    const QString picked = m_dialogs.openFile(OpenDialog1);
    if (!picked.isEmpty())
        edtDirectory->setText(files::directoryOf(picked));

    const ConversionSummary summary = ConvertSelectedFiles(edtDirectory->text());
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

void TFormCharset::btnCloseClick()
{
    close();
}

ConversionSummary TFormCharset::ConvertSelectedFiles(const QString &directory)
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

FileOutcome TFormCharset::ConvertFile(const QString &fileName)
{
    return Converter().convertFile(charset(), localPath(fileName));
}

}  // namespace qf::charsets
