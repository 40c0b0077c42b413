#include "FakeDialogs.h"
#include "snippets/core/Palette.h"
#include "snippets/ui/PaletteButtons.h"
#include "snippets/ui/SnippetCommands.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

using namespace qf::snippets;

class PaletteButtonsTest : public QObject {
    Q_OBJECT

private:
    QWidget window_;
    QScrollArea *table_ = nullptr;
    QsciScintilla *editor_ = nullptr;
    QList<QPushButton *> buttons_;
    QStringList clicked_;
    FakeDialogs dialogs_;
    SnippetCommands commands_{dialogs_};

    // QsciScintilla::bytes() hands back a terminating NUL as well.
    QByteArray range(long from, long to) const {
        return editor_->bytes(static_cast<int>(from), static_cast<int>(to)).left(to - from);
    }
    QByteArray document() const {
        return range(0, editor_->SendScintilla(QsciScintilla::SCI_GETLENGTH));
    }
    QPushButton *button(const char *name) const { return table_->findChild<QPushButton *>(name); }
    void clear() {
        editor_->clear();
        clicked_.clear();
    }

private slots:
    void initTestCase() {
        auto *layout = new QHBoxLayout(&window_);
        table_ = new QScrollArea(&window_);
        table_->setObjectName("Table");
        table_->setFixedWidth(184);
        editor_ = new QsciScintilla(&window_);
        layout->addWidget(table_);
        layout->addWidget(editor_);
        buttons_ = BuildPaletteButtons(table_, [this](const PaletteEntry &entry) {
            clicked_ << QString::fromUtf8(entry.control.data(), static_cast<qsizetype>(entry.control.size()));
            commands_.run(entry.control, editor_);
        });
        window_.resize(800, 480);
        window_.show();
        window_.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window_));
    }

    void buildsEveryButtonInItsGridCell() {
        QCOMPARE(buttons_.size(), 117);
        QCOMPARE(table_->widget()->findChildren<QPushButton *>().size(), 117);
        const auto palette = Palette();
        for (qsizetype i = 0; i < buttons_.size(); ++i) {
            const PaletteEntry &entry = palette[static_cast<std::size_t>(i)];
            const QPushButton *b = buttons_[i];
            QCOMPARE(b->objectName().toStdString(), std::string(entry.control));
            QCOMPARE(b->parentWidget(), table_->widget());
            QCOMPARE(b->geometry(),
                     QRect(kPaletteColumnLeft[entry.column - 1], 8 + 32 * (entry.row - 1), entry.width, 28));
            QCOMPARE(b->text().toStdString(), std::string(entry.caption));
            QVERIFY(!b->accessibleName().isEmpty());
        }
        QCOMPARE(button("btnAacute")->size(), QSize(27, 28));
        QCOMPARE(button("btnhellip1")->geometry().topLeft(), QPoint(41, 744));
        // The whole grid can be scrolled into view.
        QVERIFY(table_->widget()->height() >= 744 + 28);
    }

    void captionsKeepTheirAmpersands_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("accessibleName");
        QTest::newRow("accelerator") << "btnAuml" << QString::fromUtf8("&\xC3\x84") << QString::fromUtf8("\xC3\x84");
        QTest::newRow("doubled") << "btnamp" << "&&" << "&";
        QTest::newRow("no caption") << "btnnbsp" << "" << "&nbsp;";
        QTest::newRow("quote") << "btnquot" << "\"" << "\"";
        QTest::newRow("U circumflex") << "btnUcirc" << QString::fromUtf8("\xC3\x9B") << QString::fromUtf8("\xC3\x9B");
    }

    void captionsKeepTheirAmpersands() {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, accessibleName);
        const QPushButton *b = button(qPrintable(control));
        QVERIFY(b != nullptr);
        QCOMPARE(b->text(), text);
        QCOMPARE(b->accessibleName(), accessibleName);
    }

    // Clicking each button reaches the callback with that button's own entry, and inserts its reference.
    void everyClickInsertsItsOwnReference() {
        clear();
        QByteArray expected;
        for (QPushButton *b : buttons_) {
            table_->ensureWidgetVisible(b);
            QTest::mouseClick(b, Qt::LeftButton);
            QCOMPARE(clicked_.last(), b->objectName());
            expected += FindPaletteEntry(b->objectName().toStdString())->reference.data();
        }
        QCOMPARE(clicked_.size(), 117);
        QCOMPARE(document(), expected);
        QVERIFY(editor_->hasFocus());
    }

    void insertsTheReferenceAtTheCaret_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("e acute") << "btneacute1" << QByteArray("ab&eacute;cd");
        QTest::newRow("percent sign") << "btnpercnt" << QByteArray("ab&percnt;cd");
        QTest::newRow("per mille sign") << "btnpermil" << QByteArray("ab&permil;cd");
        QTest::newRow("U circumflex") << "btnUcirc" << QByteArray("ab&Ucirc;cd");
        QTest::newRow("ampersand") << "btnamp" << QByteArray("ab&amp;cd");
        QTest::newRow("numeric") << "btnmnplus" << QByteArray("ab&#8723;cd");
    }

    void insertsTheReferenceAtTheCaret() {
        QFETCH(QString, control);
        QFETCH(QByteArray, expected);
        clear();
        editor_->setText("abcd");
        editor_->setCursorPosition(0, 2);
        QPushButton *b = button(qPrintable(control));
        table_->ensureWidgetVisible(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(document(), expected);
        int line = -1;
        int index = -1;
        editor_->getCursorPosition(&line, &index);
        QCOMPARE(index, expected.size() - 2);
        QVERIFY(editor_->hasFocus());

        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(document(), expected.left(expected.size() - 2) + expected.mid(2, expected.size() - 4) + "cd");
    }
};

QTEST_MAIN(PaletteButtonsTest)
#include "PaletteButtonsTest.moc"
