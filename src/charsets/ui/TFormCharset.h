#pragma once
// The three batch conversion dialogs, one per legacy charset: each converts every "*.html" file of one
// directory to UTF-8 in place. They are one class with a table row each; TFormCharsetWin,
// TFormCharsetIso1 and TFormCharsetIso15 name the three rows as types.
//
// "Check first" lists, before anything is written, what each page is, what it declares and what Convert
// would do with it. The check reads every page of the folder, so it runs on a thread of its own: the
// dialog keeps answering, shows how far it got and can stop it.

#include "charsets/core/Conversion.h"
#include "charsets/core/LegacyCharset.h"

#include "shell/core/CommandId.h"
#include "shell/ui/Dialogs.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace qf::charsets {

struct CharsetDialogRow {
    LegacyCharset charset;
    const char *className;     // "TFormCharsetWin"
    const char *objectName;    // "FormCharsetWin"
    const char *caption;       // the window caption
    shell::CommandId command;  // the Tools-menu command that shows it
    bool directoryFirst;       // tab order edtDirectory, btnConvert, btnClose; else btnConvert comes first
};

const std::array<CharsetDialogRow, 3> &charsetDialogRows();
const CharsetDialogRow &charsetDialogRow(LegacyCharset charset);

// The hint of btnConvert, the same two lines in every dialog.
inline constexpr const char *kConvertHint =
    "Opens a Windows-1252 encoded file and converts it to UTF-8\nConverts all files in the directory.";
inline constexpr const char *kConversionCancelledText = "Conversion cancelled.";

class TFormCharset : public QDialog {
public:
    // Shows an error the dialog does not handle itself in the application's error box.
    using ErrorReporter = std::function<void(const QString &message)>;

    TFormCharset(const CharsetDialogRow &row, shell::Dialogs &dialogs, ErrorReporter reportError,
                 QWidget *parent = nullptr);
    ~TFormCharset() override;

    const CharsetDialogRow &row() const { return m_row; }
    LegacyCharset charset() const { return m_row.charset; }

    // The controls, by their object names: btnConvert, btnClose, edtDirectory, and for checking btnCheck
    // (which stops a check under way) and, below the other controls and shown from the first check on,
    // checkProgress and lblCheck (how far it got or what it found) and lstCheck (one row per page).
    QPushButton *convertButton() const { return m_convertButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    QLineEdit *directoryEdit() const { return m_directoryEdit; }
    QPushButton *checkButton() const { return m_checkButton; }
    QProgressBar *checkProgress() const { return m_checkProgress; }
    QLabel *checkLabel() const { return m_checkLabel; }
    QTreeWidget *checkList() const { return m_checkList; }
    // What the file dialog is asked for: any file, the directory it lies in being the one converted.
    const shell::FileDialogRequest &fileRequest() const { return m_fileRequest; }

    bool checking() const;
    // Converts the "*.html" files (ASCII case ignored) of `directory` itself, not of its subdirectories,
    // stopping at the first failure. Shows progress with a Cancel button once the walk takes a while.
    ConversionSummary convertDirectory(const QString &directory);
    // Converts one file in place; throws FileError when it cannot, the file then keeping its old content.
    FileOutcome convertFile(const QString &fileName);

    // How long a walk runs before its progress window appears.
    void setProgressDelay(int milliseconds) { m_progressDelay = milliseconds; }
    // Called on the checking thread before each page; tests hold the check there.
    void setBeforeCheckingPage(std::function<void(std::size_t done)> hook) { m_beforeCheckingPage = std::move(hook); }

    void done(int result) override;

private:
    struct CheckRun;
    // Picks a directory through the file dialog (a cancelled pick keeps the typed one), converts it and
    // says how it went: the counts, nothing given, cancelled, or the first failure in the error box.
    void pickAndConvert();
    // Picks a directory as pickAndConvert does and starts checking it, or stops the check under way.
    void pickAndCheck();
    void startCheck(const QString &directory);
    void stopCheck();
    void showCheckProgress();
    void checkFinished();
    void showCheckPanel();

    QPushButton *m_convertButton;
    QPushButton *m_closeButton;
    QLineEdit *m_directoryEdit;
    QPushButton *m_checkButton;
    QProgressBar *m_checkProgress;
    QLabel *m_checkLabel;
    QTreeWidget *m_checkList;
    shell::FileDialogRequest m_fileRequest;

    const CharsetDialogRow &m_row;
    shell::Dialogs &m_dialogs;
    ErrorReporter m_reportError;
    int m_progressDelay = 500;
    std::function<void(std::size_t)> m_beforeCheckingPage;
    std::unique_ptr<CheckRun> m_check;
    QTimer *m_checkTimer;
};

// One type per row, so each dialog has its own class name as the rest of the program knows it.
template <LegacyCharset Charset>
class TFormCharsetFor final : public TFormCharset {
public:
    TFormCharsetFor(shell::Dialogs &dialogs, ErrorReporter reportError, QWidget *parent = nullptr)
        : TFormCharset(charsetDialogRow(Charset), dialogs, std::move(reportError), parent)
    {}
};

using TFormCharsetWin = TFormCharsetFor<LegacyCharset::Windows1252>;
using TFormCharsetIso1 = TFormCharsetFor<LegacyCharset::Iso8859_1>;
using TFormCharsetIso15 = TFormCharsetFor<LegacyCharset::Iso8859_15>;

}  // namespace qf::charsets
