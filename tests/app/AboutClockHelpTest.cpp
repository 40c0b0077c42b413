// The About box (layout, text, read-only, missing file), the clock hint refreshed while the mouse rests
// on the clock, and the help page handed to the desktop.

#include "AppCommandIds.h"
#include "ClockHint.h"
#include "ExpectedTitle.h"
#include "HelpPage.h"
#include "IsolatedHome.h"
#include "TForm1.h"
#include "TFormPropos.h"

#include "FakeDialogs.h"
#include "TestFiles.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

using namespace qf::app;

using qf::test::writeFile;

// Stands in for the desktop's URL opener and records what it would have opened. QDesktopServices
// calls the handler by its slot name, so open has to remain a slot that takes one QUrl.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

class AboutClockHelpTest : public QObject {
    Q_OBJECT

private slots:
    void aboutBoxShowsTheFileReadOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("aide/about");
        // The text starts with the UTF-8 byte order mark. The literal is split before "diteur"
        // because d is a hex digit and would otherwise be read as part of the escape.
        QByteArray text = "\xef\xbb\xbfQuillforge \xc3\xa9"
                          "diteur\r\n";
        // Sixty more lines overfill the text area, which has at most 217 - 34 - 50 = 133 pixels of
        // height, so the scroll bar check further down has something to measure.
        for (int i = 0; i < 60; ++i)
            text += "line " + QByteArray::number(i) + "\r\n";
        writeFile(path, text);
        FakeDialogs dialogs;
        TFormPropos box(dialogs, nullptr, path);

        QVERIFY(dialogs.shown.isEmpty());
        // The file's CR LF pairs must arrive as single newlines, and the accented letter shows
        // that the bytes were decoded as UTF-8.
        QVERIFY(box.aboutText()->toPlainText().startsWith(QString::fromUtf8("Quillforge \xc3\xa9"
                                                                            "diteur\nline 0\n")));
        QVERIFY(!box.aboutText()->toPlainText().contains(QChar(0xfeff)));
        QVERIFY(box.aboutText()->isReadOnly());
        QCOMPARE(box.aboutText()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(box.versionLabel()->text(), expectedTitle());
        QVERIFY(box.versionLabel()->alignment() & Qt::AlignHCenter);
        QCOMPARE(box.okButton()->text(), QStringLiteral("OK"));
        QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(box.isModal());
        QCOMPARE(box.size(), QSize(430, 217));
        QCOMPARE(box.windowTitle(), QStringLiteral("About ") + expectedTitle());
        QVERIFY(!box.windowIcon().isNull());

        // Panel heights and the button's position are checked only after showing, since layouts
        // settle then.
        box.show();
        QTRY_VERIFY(box.isVisible());
        QCOMPARE(box.topPanel()->height(), 34);
        QCOMPARE(box.bottomPanel()->height(), 50);
        QCOMPARE(box.okButton()->geometry().left(), 160);
        QVERIFY(box.aboutText()->verticalScrollBar()->maximum() > 0);  // a long text scrolls

        // Typing changes nothing.
        box.aboutText()->setFocus();
        QTest::keyClicks(box.aboutText(), QStringLiteral("xyz"));
        QVERIFY(!box.aboutText()->toPlainText().contains(QStringLiteral("xyz")));

        // OK ends the box's modal run.
        QTimer::singleShot(0, box.okButton(), &QPushButton::click);
        // exec() blocks in its own event loop, so the click is queued beforehand and fires once
        // that loop runs; clicking after this line would come too late.
        QCOMPARE(box.exec(), int(QDialog::Accepted));
        QVERIFY(dialogs.shown.isEmpty());  // neither an error nor any other box along the way
    }

    void aboutBoxReadsUtf16WithItsMark()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("about");
        const QString text = QString::fromUtf8("\xc3\x89t\xc3\xa9 2024");
        QByteArray bytes("\xff\xfe");
        // The length is passed because these UTF-16 characters contain zero bytes, at which a
        // plain C string would end: 8 characters give 16 bytes after the 2-byte mark. utf16() uses
        // the machine's byte order, so the ff fe mark fits a little-endian one.
        bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        writeFile(path, bytes);
        FakeDialogs dialogs;
        TFormPropos box(dialogs, nullptr, path);
        QCOMPARE(box.aboutText()->toPlainText(), text);
    }

    void aboutBoxWithoutItsFileReportsAndOpensEmpty()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("aide/about");
        FakeDialogs dialogs;
        TFormPropos box(dialogs, nullptr, path);
        // A missing file gives exactly one error, raised while the box is constructed, and the box
        // remains usable with empty text.
        QCOMPARE(dialogs.kinds(), QStringList{"error"});
        QCOMPARE(dialogs.lastText(), "Unable to open file \"" + path + "\": No such file or directory");
        QVERIFY(box.aboutText()->toPlainText().isEmpty());
        QVERIFY(box.aboutText()->isReadOnly());
        QCOMPARE(box.okButton()->text(), QStringLiteral("OK"));

        // Each opening reads the file afresh.
        writeFile(path, "now it is there");
        TFormPropos again(dialogs, nullptr, path);
        QCOMPARE(again.aboutText()->toPlainText(), QStringLiteral("now it is there"));
        // Still the single error of the first box: the second one found its file and added none.
        QCOMPARE(dialogs.kinds(), QStringList{"error"});
    }

    void aboutCommandShowsTheDataFolderTextAndFreesTheBox()
    {
        // The About command reads the text from the window's data folder, whatever the working folder.
        QTemporaryDir dir;
        writeFile(dir.filePath("aide/about"), "text");
        FakeDialogs dialogs;
        TForm1 window(WindowContext{QDir(dir.path()), {}, &dialogs, {}, {}});
        QPointer<TFormPropos> seen;
        QTimer::singleShot(0, [&] {
            // This runs inside the modal loop that runCommand starts below, the only time the box
            // exists. The cast gives null if some other widget is modal.
            seen = dynamic_cast<TFormPropos *>(QApplication::activeModalWidget());
            QVERIFY(seen && seen->isVisible());
            QCOMPARE(seen->parentWidget(), &window);
            QCOMPARE(seen->aboutText()->toPlainText(), QStringLiteral("text"));
            seen->okButton()->click();
        });
        QVERIFY(window.runCommand(command::AproposClick));
        // QPointer turns null when its object is destroyed. The parent window is still alive here,
        // so the box was freed by the command and not by its parent.
        QVERIFY(seen.isNull());
        QVERIFY(dialogs.shown.isEmpty());
    }

    void clockHintAdvancesWhileTheMouseRests()
    {
        QTemporaryDir dir;
        const qf::shell::DebugLog log(dir.filePath("debug.log"));
        QWidget window;
        window.resize(200, 100);
        auto *image = new QLabel(&window);
        image->setObjectName(QStringLiteral("imgHeure"));
        image->setGeometry(8, 8, 16, 16);
        QSlider reshow;
        reshow.setRange(0, 2000);
        reshow.setValue(40);  // the window's track bar says 1000; a shorter interval keeps the test quick
        QTime now(9, 5, 3);
        // The clock is a lambda that reads now by reference, so assigning to now moves the time
        // the hint sees without waiting for real seconds.
        ClockHint hint(*image, reshow, log, [&now] { return now; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The point (8, 8) is the middle of the 16 by 16 label. The cursor is moved there first,
        // and the tooltip event then carries the same spot in local and screen coordinates.
        const QPoint over = image->mapToGlobal(QPoint(8, 8));
        QCursor::setPos(over);
        QHelpEvent event(QEvent::ToolTip, QPoint(8, 8), over);
        QApplication::sendEvent(image, &event);
        // Each part is padded with a space to two places, so 9:05:03 gives " 9: 5: 3" and midnight
        // below gives " 0: 0: 0".
        QCOMPARE(hint.shownText(), QStringLiteral("Time:  9: 5: 3"));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Time:  9: 5: 3"));

        now = QTime(14, 30, 7);
        // No second event is sent: the new time has to appear through the hint's own refresh,
        // which the macro waits for by polling.
        QTRY_COMPARE(hint.shownText(), QStringLiteral("Time: 14:30: 7"));
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Time: 14:30: 7"));
        now = QTime(0, 0, 0);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Time:  0: 0: 0"));

        // The mouse leaves: the hint goes and is not rebuilt.
        QCursor::setPos(window.mapToGlobal(QPoint(150, 80)));
        // The cursor now stands at (150, 80), well outside the label, which covers 8 to 24 in both
        // directions.
        QTRY_VERIFY(hint.shownText().isEmpty());
        now = QTime(1, 2, 3);
        // Waits three of the 40 ms intervals, long enough for a refresh still running to bring the
        // text back with the new time.
        QTest::qWait(120);
        QVERIFY(hint.shownText().isEmpty());

        QFile file(dir.filePath("debug.log"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QVERIFY(lines.size() >= 4);
        QVERIFY2(lines.first().startsWith("TForm1.imgHeureShowHint HintControl=imgHeure:QLabel HintWindowClass="),
                 lines.first().constData());
        QVERIFY(lines.first().contains(" HintStr= HintData=nil"));
    }

    void helpOpensThePageInTheDataFolder()
    {
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        FakeDialogs dialogs;
        TForm1 window(WindowContext{QDir(QStringLiteral("/opt/quillforge")), {}, &dialogs, {}, {}});
        QVERIFY(window.runCommand(command::AideClick));
        // The handler is registered for the whole process, so it is removed before the
        // comparisons, which leave the function on failure, and before the recorder is destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(recorder.urls.size(), 1);
        // The folder need not exist: only the address built from the data folder is compared.
        QCOMPARE(recorder.urls[0], QUrl::fromLocalFile(QStringLiteral("/opt/quillforge/aide/index.html")));
    }
};

// Supplies main() with an application object and runs each private slot as a test. The moc file is
// included after it because the Q_OBJECT classes are defined in this source file and not in a
// header.
QTEST_MAIN(AboutClockHelpTest)
#include "AboutClockHelpTest.moc"
