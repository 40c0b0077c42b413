// What a user does without changing the text must not change a byte of the file: realistic files, each
// taken through the ways of opening and saving it, in the real window offscreen. The editor's model keeps
// two forms on purpose, named where the expected bytes are made: the last line gets a break when saved
// (every line ends with one), and Open drops a UTF-8 byte-order mark (the file is saved as plain UTF-8).

#include "ExternalChanges.h"
#include "TestFiles.h"
#include "WindowFixture.h"

#include <QTemporaryDir>
#include <QtTest>

using qf::editor::DocumentEditor;
using qf::test::readFile;
using qf::test::writeFile;

namespace {
const QByteArray kBom("\xEF\xBB\xBF");

struct FileForm {
    const char *name;
    QByteArray bytes;
    QByteArray lastBreak = {};  // for a file whose last line has no break: the file's usual one, which it gets
};

QList<FileForm> fileForms()
{
    QByteArray longLine(2 * 1024 * 1024, 'w');
    return {
        {"lf", "<p>a</p>\n<p>b</p>\n"},
        {"crlf", "<p>a</p>\r\n<p>b</p>\r\n"},
        {"cr", "<p>a</p>\r<p>b</p>\r"},
        {"mixed breaks", "a\r\nb\nc\rd\n"},
        {"crlf file ending in cr", "a\r\nb\r\nc\r"},
        {"cr before crlf", "a\r\r\nb\r\n"},
        {"bom, lf", kBom + "<p>\xC3\xA9t\xC3\xA9</p>\n"},
        {"bom, crlf, no final break", kBom + "a\r\nb", "\r\n"},
        {"bom, lone break", kBom + "\n"},
        {"no final break", "<p>a</p>\n<p>b</p>", "\n"},
        {"one line, no break", "<p>", "\n"},
        {"lone lf", "\n"},
        {"lone crlf", "\r\n"},
        {"lone cr", "\r"},
        {"blank lines", "\n\n\n"},
        {"empty", ""},
        {"trailing spaces and tabs", "a  \n\tb\t \n  \n"},
        {"nul bytes", QByteArray("a\0b\n\0\n", 6)},
        {"invalid utf-8", "caf\xE9\n\xFF\xFE\n\xC3\n"},
        {"long line", longLine + "\nshort\n"},
    };
}

// The bytes a file saves as when the user changed nothing, by the editor's model.
struct Expected {
    QByteArray bytes;
    bool breakAdded = false;  // the last line had no break: it gets the file's usual one
    bool bomDropped = false;  // opened with Open, which drops the byte-order mark
};
Expected expectedSave(const FileForm &form, bool opened)
{
    Expected e{form.bytes};
    if (opened && e.bytes.startsWith(kBom)) {
        e.bytes = e.bytes.sliced(kBom.size());
        e.bomDropped = true;
    }
    if (!form.lastBreak.isEmpty()) {
        e.bytes += form.lastBreak;
        e.breakAdded = true;
    }
    return e;
}

int g_cases = 0, g_changed = 0, g_breakAdded = 0, g_bomDropped = 0;
}  // namespace

class UnchangedBytesTest : public QObject, WindowFixture {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(start());
    }
    void cleanup()
    {
        stop();
        m_dir.reset();
    }
    void cleanupTestCase()
    {
        qInfo("cases tried %d, bytes changed that the user did not change: %d; kept on purpose: a break added to "
              "the last line %d times, a byte-order mark dropped by Open %d times",
              g_cases, g_changed, g_breakAdded, g_bomDropped);
    }

    void savingWithoutChangingTheTextKeepsEveryByte_data()
    {
        QTest::addColumn<int>("form");     // in fileForms()
        QTest::addColumn<bool>("opened");  // Open, else a drop (which keeps a byte-order mark in the text)
        QTest::addColumn<QString>("steps");
        const QList<FileForm> forms = fileForms();
        for (int form = 0; form < forms.size(); ++form)
            for (bool opened : {true, false})
                for (const char *steps : {"save", "type-delete-save", "type-undo-save", "reload-save", "save-as"})
                    QTest::addRow("%s, %s, %s", forms[form].name, opened ? "open" : "drop", steps)
                        << form << opened << QString::fromLatin1(steps);
    }
    void savingWithoutChangingTheTextKeepsEveryByte()
    {
        QFETCH(int, form);
        QFETCH(bool, opened);
        QFETCH(QString, steps);
        const FileForm file = fileForms().at(form);
        const QByteArray &original = file.bytes;
        const QString path = m_dir->filePath(QStringLiteral("page.html"));
        writeFile(path, original);
        if (opened) {
            dialogs->openAnswers.enqueue(path);
            QVERIFY(run("OuvrirHCClick"));
        } else {
            emit window->filesDropped({path});
        }
        DocumentEditor *e = active();
        QVERIFY(e);
        const QByteArray text = e->textBytes();
        e->setCursorPosition(0, 0);
        if (steps == "type-delete-save") {
            QTest::keyClicks(e, "x");
            QTest::keyClick(e, Qt::Key_Backspace);
        } else if (steps == "type-undo-save") {
            QTest::keyClicks(e, "x");
            e->undo();
        } else if (steps == "reload-save") {
            // Another program changes the file, then puts it back: the document follows both times.
            writeFile(path, "<p>other</p>\n");
            window->externalChanges().check();
            QCOMPARE(e->textBytes(), QByteArray("<p>other</p>"));
            writeFile(path, original);
            window->externalChanges().check();
        }
        const QString target = steps == "save-as" ? m_dir->filePath(QStringLiteral("copy.html")) : path;
        dialogs->saveAnswers.enqueue(target);
        QVERIFY(run("EnregistrerClick"));
        QVERIFY(dialogs->shownOf(QStringLiteral("question")).isEmpty());
        QVERIFY(dialogs->shownOf(QStringLiteral("error")).isEmpty());

        const Expected expected = expectedSave(file, opened);
        const QByteArray saved = readFile(target);
        ++g_cases;
        g_changed += saved != expected.bytes;
        g_breakAdded += expected.breakAdded;
        g_bomDropped += expected.bomDropped;
        QCOMPARE(saved, expected.bytes);
        QCOMPARE(e->textBytes(), text);
    }
};

QTEST_MAIN(UnchangedBytesTest)
#include "UnchangedBytesTest.moc"
