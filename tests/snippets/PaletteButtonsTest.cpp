/*
 * Builds the real palette buttons in a scroll area beside an editor and drives them with mouse
 * clicks. A click passes its palette entry to a callback that records the control name and then
 * runs the snippet command of that name on the editor. The tests compare the buttons with the
 * palette data and the editor's bytes with the expected references. All of them share one window,
 * built once in initTestCase, so the clicking tests empty the editor and the click record first.
 */
#include "snippets/ui/PaletteButtons.h"
#include "EditorPane.h"
#include "FakeDialogs.h"
#include "snippets/core/Palette.h"
#include "snippets/ui/SnippetCommands.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace qf::snippets;

// Qt Test runs initTestCase before the other slots, and they rely on the pointers and buttons it
// fills in. A slot ending in _data supplies the rows for the slot of the same name without that
// ending.
class PaletteButtonsTest : public QObject {
    Q_OBJECT

private:
    QWidget m_window;
    QScrollArea *m_table = nullptr;
    QsciScintilla *m_editor = nullptr;
    QList<QPushButton *> m_buttons;
    QStringList m_clicked;
    FakeDialogs m_dialogs;
    // Takes m_dialogs in its initialiser, so it has to stay declared after it.
    SnippetCommands m_commands{m_dialogs};

    QByteArray document() const { return editorBytes(*m_editor); }
    // Searches by object name through all descendants of the scroll area; gives null when no
    // button has that name.
    QPushButton *button(const char *name) const { return m_table->findChild<QPushButton *>(name); }
    void clear()
    {
        m_editor->clear();
        m_clicked.clear();
    }

private slots:
    void initTestCase()
    {
        auto *layout = new QHBoxLayout(&m_window);
        m_table = new QScrollArea(&m_window);
        m_table->setObjectName("Table");
        m_table->setFixedWidth(184);
        m_editor = new QsciScintilla(&m_window);
        layout->addWidget(m_table);
        layout->addWidget(m_editor);
        m_buttons = buildPaletteButtons(m_table, [this](const PaletteEntry &entry) {
            // The control name is a view with its own length, so the size is passed instead of
            // relying on a terminating NUL.
            m_clicked << QString::fromUtf8(entry.control.data(), static_cast<qsizetype>(entry.control.size()));
            m_commands.run(entry.control, m_editor);
        });
        m_window.resize(800, 480);
        m_window.show();
        m_window.activateWindow();
        // A widget reports keyboard focus only while its window is active, so the later hasFocus()
        // checks depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&m_window));
    }

    void buildsEveryButtonInItsGridCell()
    {
        QCOMPARE(m_buttons.size(), 117);
        QCOMPARE(m_table->widget()->findChildren<QPushButton *>().size(), 117);
        const auto entries = palette();
        for (qsizetype i = 0; i < m_buttons.size(); ++i) {
            // Buttons are returned in palette order, so one index serves both lists.
            const PaletteEntry &entry = entries[static_cast<std::size_t>(i)];
            const QPushButton *b = m_buttons[i];
            QCOMPARE(b->objectName().toStdString(), std::string(entry.control));
            QCOMPARE(b->parentWidget(), m_table->widget());
            // Rows and columns count from 1. Rows are 32 pixels apart and buttons 28 high, which
            // leaves a gap of 4. The position is relative to the scrolled content widget, so
            // scrolling does not change it.
            QCOMPARE(b->geometry(),
                     QRect(kPaletteColumnLeft[entry.column - 1], 8 + 32 * (entry.row - 1), entry.width, 28));
            QCOMPARE(b->text().toStdString(), std::string(entry.caption));
            QVERIFY(!b->accessibleName().isEmpty());
        }
        QCOMPARE(button("btnAacute")->size(), QSize(27, 28));
        // Row 24 starts at 8 + 32 * 23 = 744.
        QCOMPARE(button("btnhellip1")->geometry().topLeft(), QPoint(41, 744));
        // The whole grid can be scrolled into view.
        QVERIFY(m_table->widget()->height() >= 744 + 28);
    }

    void captionsKeepTheirAmpersands_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("accessibleName");
        // In a Qt button text a single & marks the next character as the shortcut key and && draws
        // one &. The text must keep these marks while the accessible name drops them; without a
        // caption, the name falls back to the reference.
        QTest::newRow("accelerator") << "btnAuml" << QString::fromUtf8("&\xC3\x84") << QString::fromUtf8("\xC3\x84");
        QTest::newRow("doubled") << "btnamp"
                                 << "&&"
                                 << "&";
        QTest::newRow("no caption") << "btnnbsp"
                                    << ""
                                    << "&nbsp;";
        QTest::newRow("quote") << "btnquot"
                               << "\""
                               << "\"";
        QTest::newRow("U circumflex") << "btnUcirc" << QString::fromUtf8("\xC3\x9B") << QString::fromUtf8("\xC3\x9B");
    }

    void captionsKeepTheirAmpersands()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, accessibleName);
        const QPushButton *b = button(qPrintable(control));
        QVERIFY(b != nullptr);
        QCOMPARE(b->text(), text);
        QCOMPARE(b->accessibleName(), accessibleName);
    }

    // Clicking each button reaches the callback with that button's own entry, and inserts its reference.
    void everyClickInsertsItsOwnReference()
    {
        clear();
        QByteArray expected;
        for (QPushButton *b : m_buttons) {
            // The content is at least 772 pixels high in a window of 480, so lower buttons must be
            // scrolled into view before the click.
            m_table->ensureWidgetVisible(b);
            QTest::mouseClick(b, Qt::LeftButton);
            QCOMPARE(m_clicked.last(), b->objectName());
            // Appending data() reads up to a NUL, so each reference must be backed by a
            // NUL-terminated string.
            expected += findPaletteEntry(b->objectName().toStdString())->reference.data();
        }
        QCOMPARE(m_clicked.size(), 117);
        // The caret stays behind each inserted reference, so the document is the references joined
        // in button order.
        QCOMPARE(document(), expected);
        QVERIFY(m_editor->hasFocus());
    }

    void insertsTheReferenceAtTheCaret_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("e acute") << "btneacute1" << QByteArray("ab&eacute;cd");
        QTest::newRow("percent sign") << "btnpercnt" << QByteArray("ab&percnt;cd");
        QTest::newRow("per mille sign") << "btnpermil" << QByteArray("ab&permil;cd");
        QTest::newRow("U circumflex") << "btnUcirc" << QByteArray("ab&Ucirc;cd");
        QTest::newRow("ampersand") << "btnamp" << QByteArray("ab&amp;cd");
        QTest::newRow("numeric") << "btnmnplus" << QByteArray("ab&#8723;cd");
    }

    void insertsTheReferenceAtTheCaret()
    {
        QFETCH(QString, control);
        QFETCH(QByteArray, expected);
        clear();
        m_editor->setText("abcd");
        m_editor->setCursorPosition(0, 2);
        QPushButton *b = button(qPrintable(control));
        m_table->ensureWidgetVisible(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(document(), expected);
        int line = -1;
        int index = -1;
        m_editor->getCursorPosition(&line, &index);
        // The two bytes after the caret are "cd": for "ab&eacute;cd", 12 bytes long, the index is
        // 10. The text is ASCII, so bytes and columns agree.
        QCOMPARE(index, expected.size() - 2);
        QVERIFY(m_editor->hasFocus());

        QTest::mouseClick(b, Qt::LeftButton);
        // The second reference goes directly after the first. For e acute, left(10) is
        // "ab&eacute;" and mid(2, 8) is "&eacute;", giving "ab&eacute;&eacute;cd".
        QCOMPARE(document(), expected.left(expected.size() - 2) + expected.mid(2, expected.size() - 4) + "cd");
    }
};

// Creates the QApplication before the test object, which the QWidget member needs. The moc include
// below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(PaletteButtonsTest)
#include "PaletteButtonsTest.moc"
