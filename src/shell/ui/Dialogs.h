#pragma once
// Every dialog the program shows goes through this interface, so the GUI tests can replace it with a
// scripted fake (tests/support/FakeDialogs.h) and production uses the real Qt dialogs (QtDialogs).

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qf::shell {

// What a file dialog starts with. `filter` uses the "Caption|*.a;*.b|Caption|*.*" form of our tables;
// the real dialog translates it. `defaultExt` is appended (with its dot) to a typed name that has none.
struct FileDialogRequest {
    QString title;
    QString filter;
    int filterIndex = 1;           // 1-based, as in the filter tables
    QString initialDir;            // empty: the dialog's own choice
    QString fileName;              // prefilled name, may be empty
    QString defaultExt;            // ".html", or empty
    bool mustExist = false;        // open dialogs: the chosen file must exist
    bool confirmOverwrite = true;  // save dialogs: ask before overwriting
};

// One request of the find dialog: the text as typed and the options as ticked.
struct FindRequest {
    QString text;
    bool matchCase = false;
    bool wholeWord = false;
    bool upwards = false;
};

// What the dialogs remember from one use to the next, which the window keeps between runs.
struct DialogMemory {
    QString lastFolder;           // where the last confirmed file dialog was; empty: nowhere yet
    QList<QColor> customColours;  // the colour dialog's custom slots as the user left them; empty: untouched
};

class Dialogs {
public:
    enum class Button { Ok, Abort, Yes, No, Cancel };
    enum class Icon { Information, Warning, Question };
    using FindHandler = std::function<void(const FindRequest &request)>;

    virtual ~Dialogs() = default;

    // A modal information box with one OK button.
    virtual void message(const QString &text) = 0;
    // A modal box with one OK button and the given icon; dialogs that know no icons show message().
    virtual void messageBox(const QString &text, Icon icon)
    {
        (void)icon;
        message(text);
    }
    // A modal warning with Yes, No and Cancel; closing the box answers Cancel.
    virtual Button question(const QString &text) = 0;
    // The application's default error box for an error a command did not handle: OK or Abort.
    // `message` is the raw error text; the box adds the full stop and the two explanatory lines.
    virtual Button errorBox(const QString &message) = 0;
    // Modal file dialogs; an empty result means the user cancelled.
    virtual QString openFile(const FileDialogRequest &request) = 0;
    virtual QString saveFile(const FileDialogRequest &request) = 0;
    // Modal colour dialog; nullopt when cancelled. `customColours` fills the dialog's custom slots.
    virtual std::optional<QColor> chooseColor(const QColor &initial, const QList<QColor> &customColours) = 0;
    // Shows the find dialog and returns at once: it is not modal and stays open, and each
    // time the user asks it to find, `onFind` runs with the request. Showing it again brings it to the front
    // with what it holds. Dialogs without a find dialog show nothing.
    virtual void showFindDialog(const FindHandler &onFind) { (void)onFind; }
    // What the dialogs remember now, and the same handed back at the next start. Dialogs that remember
    // nothing give an empty memory and ignore what they are handed.
    virtual DialogMemory memory() const { return {}; }
    virtual void restoreMemory(const DialogMemory &memory) { (void)memory; }
};

}  // namespace qf::shell
