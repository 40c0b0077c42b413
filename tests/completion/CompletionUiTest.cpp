// The providers in a bare QScintilla editor: Ctrl+Space, the popup, narrowing while typing, choosing.

#include "completion/core/Vocabulary.h"
#include "completion/ui/CompletionProviders.h"
#include "completion/ui/EditorCompletion.h"
#include "completion/ui/FilterCheckBoxes.h"

#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

using namespace qf::completion;
using Sci = QsciScintillaBase;

namespace {

// Each view is copied with its explicit size, since a string_view need not end in a null.
// Vocabulary order and duplicates are kept, because the tests compare whole lists in order.
QStringList allEntries()
{
    QStringList words;
    for (std::string_view word : vocabulary())
        words << QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
    return words;
}

// What the word "ma" in either case must offer, in popup order. "margin" stands twice because
// repeated entries are not merged, and the order is not alphabetical: "margin" follows
// "margin-top" and "max" comes last.
const QStringList kMa = {"margin-left", "margin-right", "margin-top", "margin", "margin", "max-width", "max"};

}  // namespace

// Drives completion through real key events on a shown editor and checks the result from three
// sides: the popup, the document bytes and the list state kept in each provider. Every test starts
// with a new editor attached to the markup provider. The usual path is load(), then ctrlSpace(),
// then listOpen(), popupEntries(), text() or caret(). Tests that need the CSS provider attach it
// themselves, and they must do so before ctrlSpace().
class CompletionUiTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ctrlSpaceOpensTheAttachedProvidersList_data();
    void ctrlSpaceOpensTheAttachedProvidersList();
    void popupShowsSixRowsBelowTheCaret();
    void lonelyEntryGoesInAtOnce_data();
    void lonelyEntryGoesInAtOnce();
    void noEntryNoPopup_data();
    void noEntryNoPopup();
    void longLinesAndWordsAreReadWhole();
    void caretPastTheLineEndHasNoWord();
    void typingAndDeletingFilterTheOpenList_data();
    void typingAndDeletingFilterTheOpenList();
    void wordEndersCloseTheList_data();
    void wordEndersCloseTheList();
    void shiftSpaceTypesASpace();
    void choosingReplacesTheWord_data();
    void choosingReplacesTheWord();
    void gripResizesThePopupForNextTime();
    void attachingAgainReplacesTheProvider();
    void providerGoneLeavesTheEditorWorking();
    void filterCheckBoxes();

private:
    void load(const QByteArray &text, long caret = -1);
    void ctrlSpace() { QTest::keyClick(editor_.get(), Qt::Key_Space, Qt::ControlModifier); }
    bool listOpen() const { return editor_->SendScintilla(Sci::SCI_AUTOCACTIVE) != 0; }
    QStringList popupEntries() const;
    // bytes() returns one byte more than the document holds, so the last one is cut off before
    // comparing.
    QByteArray text() const { return editor_->bytes(0, editor_->length()).chopped(1); }
    long caret() const { return editor_->SendScintilla(Sci::SCI_GETCURRENTPOS); }

    // Declared before the editor, so even without cleanup() the editor would be destroyed first,
    // while the providers it is attached to still exist.
    std::unique_ptr<CompletionProviders> providers_;
    std::unique_ptr<QsciScintilla> editor_;
};

void CompletionUiTest::init()
{
    providers_ = std::make_unique<CompletionProviders>();
    editor_ = std::make_unique<QsciScintilla>();
    editor_->resize(640, 400);
    editor_->move(20, 20);
    editor_->show();
    // The geometry checks and the key events need a window that is really on screen, so nothing
    // may go on before it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
    providers_->attach(*editor_, false);
}

void CompletionUiTest::cleanup()
{
    editor_.reset();
    providers_.reset();
}

// Positions are counted in bytes. A negative caret means the end of the text, so "p { z" with -1
// puts it at 5. The text goes in as a C string and would stop at an embedded null.
void CompletionUiTest::load(const QByteArray &text, long caret)
{
    editor_->SendScintilla(Sci::SCI_SETTEXT, text.constData());
    // Without this the loading itself would be an undo step, and tests that call undo() once could
    // not tell the completion's step from it.
    editor_->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    editor_->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(caret < 0 ? text.size() : caret));
}

// Gives an empty list when there is no popup, so comparing with a non-empty list also proves that
// a popup exists.
QStringList CompletionUiTest::popupEntries() const
{
    QStringList entries;
    if (QListWidget *popup = completionPopup(*editor_)) {
        for (int i = 0; i < popup->count(); ++i)
            entries << popup->item(i)->text();
    }
    return entries;
}

void CompletionUiTest::ctrlSpaceOpensTheAttachedProvidersList_data()
{
    QTest::addColumn<bool>("css");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("html: word after a tag") << false << QByteArray("<p>ma") << kMa;
    // "<" is not part of the word, so only "di" is matched. "div" comes last here, which is why
    // choosing it elsewhere takes four presses of Down.
    QTest::newRow("html: tag name") << false << QByteArray("<p>\n<di")
                                    << QStringList{"disc", "display: block", "display:inline-block", "display", "div"};
    QTest::newRow("css: property") << true << QByteArray("p {\n  MA") << kMa;
    QTest::newRow("css: empty word offers everything") << true << QByteArray("p { ") << allEntries();
}

// Besides the popup, this checks that the request went to one provider: the chosen one holds the
// same first entry as the popup, while the other one's list and word stay empty.
void CompletionUiTest::ctrlSpaceOpensTheAttachedProvidersList()
{
    QFETCH(bool, css);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);

    providers_->attach(*editor_, css);
    Provider &chosen = css ? providers_->css() : providers_->markup();
    Provider &other = css ? providers_->markup() : providers_->css();
    QCOMPARE(attachedProvider(*editor_), &chosen);

    load(text);
    ctrlSpace();
    QVERIFY(listOpen());
    QCOMPARE(popupEntries(), expected);
    QCOMPARE(completionPopup(*editor_)->currentRow(), 0);
    QCOMPARE(QString::fromStdString(chosen.list().itemList.front()), expected.front());
    QVERIFY(other.list().itemList.empty());
    QVERIFY(other.list().currentString.empty());
    // Ctrl+Space itself leaves the text alone.
    QCOMPARE(this->text(), text);
}

// The two spaces before the caret leave the word empty, so the full vocabulary is offered and
// there are more than enough entries to fill six rows.
void CompletionUiTest::popupShowsSixRowsBelowTheCaret()
{
    load("<p>\n  ");
    ctrlSpace();
    QListWidget *popup = completionPopup(*editor_);
    QVERIFY(popup);
    QCOMPARE(popup->width(), 262);

    const int rowHeight = popup->sizeHintForRow(0);
    QVERIFY(rowHeight > 0);
    // Integer division drops a partly visible row, so this counts whole rows.
    QCOMPARE(popup->viewport()->height() / rowHeight, 6);

    // The selected row is drawn in the highlight colour even though the popup never has the focus.
    QCOMPARE(popup->selectedItems().size(), 1);
    QCOMPARE(popup->palette().color(QPalette::Inactive, QPalette::Highlight),
             popup->palette().color(QPalette::Active, QPalette::Highlight));

    const long pos = caret();
    // Scintilla gives the top of the caret's line in viewport coordinates, while the popup's
    // geometry is in screen coordinates. The point has to be mapped before the two can be
    // compared.
    const QPoint caretTop(editor_->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, pos),
                          editor_->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, pos));
    const QPoint caretGlobal = editor_->viewport()->mapToGlobal(caretTop);
    const int lineHeight = editor_->SendScintilla(Sci::SCI_TEXTHEIGHT, 1UL);
    QVERIFY2(
        popup->geometry().top() >= caretGlobal.y() + lineHeight,
        qPrintable(QStringLiteral("popup at %1, caret line at %2").arg(popup->geometry().top()).arg(caretGlobal.y())));
    QVERIFY(qAbs(popup->geometry().left() - caretGlobal.x()) < 40);
}

// The expected caret is the start of the word plus the length of the entry. In "p { z" the word
// starts at 4 and "z-index" has 7 bytes, so the caret ends at 11.
void CompletionUiTest::lonelyEntryGoesInAtOnce_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<long>("caret");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<long>("expectedCaret");

    QTest::newRow("z") << QByteArray("p { z") << -1L << QByteArray("p { z-index") << 11L;
    QTest::newRow("upper case replaced") << QByteArray("  Z") << -1L << QByteArray("  z-index") << 9L;
    QTest::newRow("background-i") << QByteArray("background-i") << -1L << QByteArray("background-image") << 16L;
    // The caret sits at 15, after "<p>" (3) and "BACKGROUND-I" (12). The entry has 16 bytes, so
    // the caret moves to 19 and "</p>" stays behind it.
    QTest::newRow("inside a line") << QByteArray("<p>BACKGROUND-I</p>") << 15L << QByteArray("<p>background-image</p>")
                                   << 19L;
    QTest::newRow("after a quote") << QByteArray("<a href=\"javas") << -1L << QByteArray("<a href=\"javascript") << 19L;
}

// With a single match there is nothing to choose, so Ctrl+Space replaces the word straight away
// and no popup stays open.
void CompletionUiTest::lonelyEntryGoesInAtOnce()
{
    QFETCH(QByteArray, text);
    QFETCH(long, caret);
    QFETCH(QByteArray, expected);
    QFETCH(long, expectedCaret);

    load(text, caret);
    ctrlSpace();
    QVERIFY(!listOpen());
    QCOMPARE(this->text(), expected);
    QCOMPARE(this->caret(), expectedCaret);
}

void CompletionUiTest::noEntryNoPopup_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("readOnly");

    QTest::newRow("nothing extends it") << QByteArray("marginx") << false;
    QTest::newRow("non-ASCII word") << QByteArray("caf\xC3\xA9") << false;
    // "ma" has matches in a writable editor, so here it is the read-only state alone that keeps
    // the list shut.
    QTest::newRow("read-only editor") << QByteArray("ma") << true;
}

void CompletionUiTest::noEntryNoPopup()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, readOnly);

    load(text);
    editor_->setReadOnly(readOnly);
    ctrlSpace();
    QVERIFY(!listOpen());
    QCOMPARE(this->text(), text);
}

// Guards against a fixed-size buffer for the line or the word. The first word has 1002 bytes and
// matches nothing, yet the provider must have recorded it in full. In the second text "(" ends the
// long run, so only the two bytes after it count.
void CompletionUiTest::longLinesAndWordsAreReadWhole()
{
    const QByteArray longRun(1000, 'q');
    load("p " + longRun + "ma");
    ctrlSpace();
    QVERIFY(!listOpen());
    QCOMPARE(providers_->markup().list().currentString, std::string(1000, 'q') + "ma");

    load(longRun + "(ma");
    ctrlSpace();
    QCOMPARE(popupEntries(), kMa);
    QCOMPARE(providers_->markup().list().currentString, std::string("ma"));
}

// In virtual space the caret is drawn three columns right of "ma" while its document position is
// still 2. Reading back from that position alone would find "ma"; the word must count as empty and
// the full list be offered.
void CompletionUiTest::caretPastTheLineEndHasNoWord()
{
    load("ma");
    editor_->SendScintilla(Sci::SCI_SETVIRTUALSPACEOPTIONS, static_cast<unsigned long>(Sci::SCVS_USERACCESSIBLE));
    editor_->SendScintilla(Sci::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, 3L);
    // The anchor moves along with the caret, so the selection stays empty.
    editor_->SendScintilla(Sci::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, 3L);
    ctrlSpace();
    QCOMPARE(popupEntries(), allEntries());
    QVERIFY(providers_->markup().list().currentString.empty());
}

void CompletionUiTest::typingAndDeletingFilterTheOpenList_data()
{
    QTest::addColumn<QString>("language");
    // The document editors carry lexers, and QScintilla consults a lexer on every typed character.
    for (const char *language : {"plain", "html", "css", "javascript"})
        QTest::newRow(language) << QString::fromLatin1(language);
}

void CompletionUiTest::typingAndDeletingFilterTheOpenList()
{
    QFETCH(QString, language);
    // setLexer() does not take ownership, so the lexer lives here for the length of the test. It
    // stays null for "plain".
    std::unique_ptr<QsciLexer> lexer;
    if (language == QLatin1String("html"))
        lexer = std::make_unique<QsciLexerHTML>();
    else if (language == QLatin1String("css"))
        lexer = std::make_unique<QsciLexerCSS>();
    else if (language == QLatin1String("javascript"))
        lexer = std::make_unique<QsciLexerJavaScript>();
    editor_->setLexer(lexer.get());
    // Declared after the lexer and therefore run before its destructor, also when a failed check
    // returns early. The editor is thus never left pointing at a deleted lexer.
    auto unsetLexer = qScopeGuard([this] { editor_->setLexer(nullptr); });

    // An upper-case word: Scintilla's own matching would select a later entry than the first.
    load("p { M");
    ctrlSpace();
    QCOMPARE(popupEntries(), kMa);
    // Taken while the word is "M" and used as the reference for each later step, since the popup
    // is aligned with the start of the word and not with the caret.
    const int popupX = completionPopup(*editor_)->x();

    struct Step {
        const char *name;
        Qt::Key key;  // Qt::Key_unknown: type `typed`
        const char *typed;
        QStringList expected;  // empty: the popup has closed
        QByteArray text;
    };
    // Each step continues from the text the one before it left, so their order matters. From "M"
    // the word grows to "MaX-" and the list shrinks to one entry, then Backspace widens it again.
    // At "p { " the word is empty and everything is offered. One more Backspace removes the space
    // before the word's start, which closes the list.
    const Step steps[] = {
        {"a", Qt::Key_unknown, "a", kMa, "p { Ma"},
        {"X", Qt::Key_unknown, "X", {"max-width", "max"}, "p { MaX"},
        // A lone entry left while typing stays on offer: the user may still be writing another word.
        {"-", Qt::Key_unknown, "-", {"max-width"}, "p { MaX-"},
        {"back to MaX", Qt::Key_Backspace, "", {"max-width", "max"}, "p { MaX"},
        {"back to Ma", Qt::Key_Backspace, "", kMa, "p { Ma"},
        {"back to M", Qt::Key_Backspace, "", kMa, "p { M"},
        {"empty word", Qt::Key_Backspace, "", allEntries(), "p { "},
        {"past the word", Qt::Key_Backspace, "", {}, "p {"},
    };
    for (const Step &step : steps) {
        if (step.key == Qt::Key_unknown)
            QTest::keyClicks(editor_.get(), QString::fromLatin1(step.typed));
        else
            QTest::keyClick(editor_.get(), step.key);
        QCOMPARE(text(), step.text);
        QCOMPARE(listOpen(), !step.expected.isEmpty());
        // A closed popup has no rows or geometry to check; the text and the closed state were
        // already compared above.
        if (!listOpen())
            continue;
        QVERIFY2(popupEntries() == step.expected, step.name);
        QVERIFY2(completionPopup(*editor_)->currentRow() == 0, step.name);
        QCOMPARE(completionPopup(*editor_)->width(), 262);
        // The popup stays lined up with the word while it grows and shrinks.
        QVERIFY2(completionPopup(*editor_)->x() == popupX, step.name);
    }

    // Nothing left to offer closes the popup and keeps what was typed.
    load("max");
    ctrlSpace();
    QVERIFY(listOpen());
    // No entry starts with "maxq", so the list closes by itself, unlike the "MaX-" step, where one
    // entry was left.
    QTest::keyClicks(editor_.get(), "q");
    QVERIFY(!listOpen());
    QCOMPARE(text(), QByteArray("maxq"));
}

void CompletionUiTest::wordEndersCloseTheList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    QTest::newRow("space") << QStringLiteral(" ") << Qt::KeyboardModifiers();
    QTest::newRow("shift+space") << QStringLiteral(" ") << Qt::KeyboardModifiers(Qt::ShiftModifier);
    for (const char *ender : {"(", ".", "<", "/", "=", "\"", "'", "{", "}", ";"})
        QTest::newRow(ender) << QString::fromLatin1(ender) << Qt::KeyboardModifiers();
}

// The text must end as "ma" plus the typed character. That shows the character was typed as usual
// and that closing the list did not insert the selected entry.
void CompletionUiTest::wordEndersCloseTheList()
{
    QFETCH(QString, typed);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    load("ma");
    ctrlSpace();
    QVERIFY(listOpen());
    if (typed == QLatin1String(" "))
        QTest::keyClick(editor_.get(), Qt::Key_Space, modifiers);
    else
        QTest::keyClicks(editor_.get(), typed);
    QVERIFY(!listOpen());
    QCOMPARE(QString::fromUtf8(text()), QStringLiteral("ma") + typed);
}

// Shift+Space must not act as a completion request. The Ctrl+Space after it finds an empty word
// behind the space and offers all 106 entries, though "ab" stands just before.
void CompletionUiTest::shiftSpaceTypesASpace()
{
    load("ab");
    QTest::keyClick(editor_.get(), Qt::Key_Space, Qt::ShiftModifier);
    QCOMPARE(text(), QByteArray("ab "));
    QVERIFY(!listOpen());
    ctrlSpace();
    QCOMPARE(text(), QByteArray("ab "));
    QCOMPARE(popupEntries().size(), 106);
}

// "downs" counts from the first row, which is selected when the list opens. For "MA", one press
// goes from "margin-left" to "margin-right".
void CompletionUiTest::choosingReplacesTheWord_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<long>("caret");
    QTest::addColumn<int>("downs");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("second entry") << QByteArray("MA") << -1L << 1 << int(Qt::Key_Return) << QByteArray("margin-right");
    QTest::newRow("tag name with tab") << QByteArray("<di") << -1L << 4 << int(Qt::Key_Tab) << QByteArray("<div");
    // The caret is at 2, before the semicolon. Only the word to its left is replaced, so ";" must
    // survive.
    QTest::newRow("text after the caret stays")
        << QByteArray("ma;") << 2L << 0 << int(Qt::Key_Return) << QByteArray("margin-left;");
    QTest::newRow("entry with a space") << QByteArray("  nav") << -1L << 1 << int(Qt::Key_Return)
                                        << QByteArray("  nav ul");
}

void CompletionUiTest::choosingReplacesTheWord()
{
    QFETCH(QByteArray, text);
    QFETCH(long, caret);
    QFETCH(int, downs);
    QFETCH(int, key);
    QFETCH(QByteArray, expected);

    load(text, caret);
    ctrlSpace();
    QVERIFY(listOpen());
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(editor_.get(), Qt::Key_Down);
    QTest::keyClick(editor_.get(), Qt::Key(key));
    QVERIFY(!listOpen());
    QCOMPARE(this->text(), expected);

    // One undo step takes the whole replacement back.
    editor_->undo();
    QCOMPARE(this->text(), text);
}

// Simulates a drag of the popup's corner grip, then checks three things in turn: the open popup
// changes size, the provider remembers it, and the next popup uses it.
void CompletionUiTest::gripResizesThePopupForNextTime()
{
    load("m");
    ctrlSpace();
    QListWidget *popup = completionPopup(*editor_);
    QVERIFY(popup);
    auto *grip = popup->findChild<QWidget *>(QStringLiteral("qf_completion_grip"));
    QVERIFY(grip);
    QVERIFY(grip->isVisible());
    QCOMPARE(grip->geometry().bottomRight(), popup->rect().bottomRight());

    const QSize before = popup->size();
    const QPoint local = grip->rect().center();
    const QPoint global = grip->mapToGlobal(local);
    // The height grows by exact multiples of a row, so the remembered line count must rise by
    // exactly 3.
    const QPoint delta(100, 3 * popup->sizeHintForRow(0));
    // Local and global positions are shifted by the same offset, so the handler sees one
    // consistent drag whichever it reads. Press and release name the left button as the cause,
    // while the move names none and reports it as held.
    auto send = [&](QEvent::Type type, QPoint offset, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(local + offset), QPointF(global + offset), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(grip, &event);
    };
    send(QEvent::MouseButtonPress, {}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, delta, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, delta, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(popup->size(), before + QSize(delta.x(), delta.y()));
    // The grip follows the corner.
    QCOMPARE(grip->geometry().bottomRight(), popup->rect().bottomRight());

    Provider &provider = providers_->markup();
    // The width of 262 plus the 100 pixels dragged.
    QCOMPARE(provider.popupWidth(), 362);
    QCOMPARE(provider.linesInWindow(), Provider::kLinesInWindow + 3);

    // The next popup opens at the new size; a short list still shows only its own rows.
    editor_->SendScintilla(Sci::SCI_AUTOCCANCEL);
    // An empty word offers the whole vocabulary, so there are enough entries to fill the 9 rows (6
    // plus 3) expected below.
    load("");
    ctrlSpace();
    popup = completionPopup(*editor_);
    QVERIFY(popup);
    QCOMPARE(popup->width(), 362);
    QCOMPARE(popup->viewport()->height() / popup->sizeHintForRow(0), 9);
}

// Attaching the same provider twice must leave a single EditorCompletion child on the editor, and
// a request must then reach the CSS provider and not the markup one attached in init().
void CompletionUiTest::attachingAgainReplacesTheProvider()
{
    providers_->attach(*editor_, true);
    providers_->attach(*editor_, true);
    QCOMPARE(attachedProvider(*editor_), &providers_->css());
    QCOMPARE(editor_->findChildren<EditorCompletion *>().size(), 1);

    load("z");
    ctrlSpace();
    QCOMPARE(text(), QByteArray("z-index"));
    QCOMPARE(providers_->css().list().currentString, std::string("z"));
    QVERIFY(providers_->markup().list().currentString.empty());

    // Changing the provider closes a list the other one opened.
    load("ma");
    ctrlSpace();
    QVERIFY(listOpen());
    providers_->attach(*editor_, false);
    QVERIFY(!listOpen());
}

// Reverses the order used in cleanup(): the providers go first, while a list is open. The editor
// must then report no attached provider. The later reset() in cleanup() finds an empty pointer and
// does nothing.
void CompletionUiTest::providerGoneLeavesTheEditorWorking()
{
    load("ma");
    ctrlSpace();
    QVERIFY(listOpen());
    providers_.reset();
    QCOMPARE(attachedProvider(*editor_), nullptr);

    // Typing with the orphaned list open, then asking again, must neither crash nor offer anything.
    QTest::keyClicks(editor_.get(), "r");
    QVERIFY(!listOpen());
    ctrlSpace();
    QVERIFY(!listOpen());
    QCOMPARE(text(), QByteArray("mar"));
}

void CompletionUiTest::filterCheckBoxes()
{
    QWidget window;
    auto *synEdit1 = new QWidget(&window);
    auto *synEdit2 = new QWidget(&window);
    for (QWidget *editor : {synEdit1, synEdit2})
        editor->setFocusPolicy(Qt::StrongFocus);
    const FilterCheckBoxes boxes = createFilterCheckBoxes(window, synEdit1, synEdit2);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Pairs each box with its own target, so swapped names, captions or editors would fail.
    const struct {
        const char *name;
        const char *caption;
        QCheckBox *box;
        QWidget *focusTarget;
    } rows[] = {
        {"chkExecHTML", "FilterHTML", boxes.chkExecHTML, synEdit1},
        {"chkExecCSS", "FilterCSS", boxes.chkExecCSS, synEdit2},
    };
    for (const auto &row : rows) {
        QVERIFY(row.box);
        QCOMPARE(window.findChild<QCheckBox *>(QLatin1String(row.name)), row.box);
        QCOMPARE(row.box->text(), QLatin1String(row.caption));
        QVERIFY(row.box->isChecked());
        // The boxes stay hidden even though their window has been shown, so the loop below toggles
        // them from code.
        QVERIFY(!row.box->isVisible());
    }
    for (const auto &row : rows) {
        // Changing a box hands the focus to its target. The second row has to move it away from
        // the first target, so a box that did nothing would be noticed.
        row.box->setChecked(!row.box->isChecked());
        QVERIFY2(window.focusWidget() == row.focusTarget, row.name);
    }

    // A target that has gone is skipped.
    delete synEdit1;
    // There is no check after this: the test passes if toggling does not touch the deleted widget.
    boxes.chkExecHTML->toggle();
}

QTEST_MAIN(CompletionUiTest)
#include "CompletionUiTest.moc"
