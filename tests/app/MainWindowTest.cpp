// The main window shell as the user meets it: every control and menu item under its name with its texts,
// pictures and shortcut, each wired to its handler; the layout at the design size and when it grows; menu
// shortcuts reaching the menus while a document editor has the focus; menus opening with Alt and their
// access key.

#include "ExpectedTitle.h"
#include "MainWindowBuilder.h"
#include "Mnemonics.h"
#include "Pictures.h"
#include "WindowComposition.h"
#include "editor/KeyBindings.h"

#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSet>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

using namespace qf::app;

namespace {

// The compiler joins these literals to the hint before them. The leading newline makes them the
// second line, which buttons() cuts off when it works out the accessible name.
#define CSS1 "\n(Requires CSS tags available in the CSS tab)"
#define HTML2 "\n(Requires HTML tags available in the Specialized tab)"

// One button as the user should meet it. The handler name has no column, because buttons() derives
// it from the object name.
struct ExpectedButton {
    const char *name;
    const char *parent;  // object name of the panel or tab sheet
    const char *caption;
    const char *style;  // "", "bold", "italic", "underline"
    const char *hint;   // as shown, second line included
    // Index given to picture(). -1 means no picture, and buttons() then demands that the icon is
    // null.
    int picture;
};

// The expected window, written out independently of the program's own tables so that a slip in either
// shows up here.
const ExpectedButton kButtons[] = {
    {"btnNouveauHtml", "Panel3", "", "", "New HTML file", 20},
    {"btnNouveauXHtml", "Panel3", "", "", "New XHTML file", 25},
    {"btnNouveauCss", "Panel3", "", "", "New CSS file", 21},
    {"btnNouveauXml", "Panel3", "", "", "New XML file", 26},
    {"btnJS", "Panel3", "", "", "New JavaScript file", 44},
    {"btnOuvrir", "Panel3", "", "", "Open", 22},
    {"btnSave", "Panel3", "", "", "Save current file", 23},
    {"btnSaveAll", "Panel3", "", "", "Save All", 43},
    {"btnFermer", "Panel3", "", "", "Close active tab", 24},
    {"btnUndo", "Panel3", "", "", "Undo", 40},
    {"btnRedo", "Panel3", "", "", "Redo", 41},
    {"btnRechercher", "Panel3", "", "", "Search", 39},
    {"btnApercu", "Panel3", "", "", "Preview in the web browser", 45},

    {"btnH1", "TabSheet1", "Title", "", "Title <h>", -1},
    {"btnTexte", "TabSheet1", "Text", "", "Text <p>", -1},
    {"btnBr", "TabSheet1", "Br", "", "Line break", -1},
    {"btnGras", "TabSheet1", "G", "bold", "Bold", -1},
    {"btnItalic", "TabSheet1", "I", "italic", "Italic", -1},
    {"btnSurlign", "TabSheet1", "S", "underline", "Underline", -1},
    {"btnStrong", "TabSheet1", "Strong", "", "Highlighting", -1},
    {"BitBtn1", "TabSheet1", "", "", "Left alignment", 0},
    {"BitBtn2", "TabSheet1", "", "", "Center Alignment", 1},
    {"BitBtn3", "TabSheet1", "", "", "Right alignment", 2},
    {"BitBtn4", "TabSheet1", "", "", "Justified alignment", 3},
    {"btnColor", "TabSheet1", "", "", "Color", 42},
    {"btnCom", "TabSheet1", "", "", "Comment", 4},

    {"btnImage", "TabSheet2", "", "", "Insert an image", 5},
    {"btnGaucheHtml", "TabSheet2", "", "", "HTML tag to insert an image on the left" CSS1, 15},
    {"btnCentreHtml", "TabSheet2", "", "", "HTML tag to insert an image in the center" CSS1, 13},
    {"btnDroitHtml", "TabSheet2", "", "", "HTML tag to insert an image on the right" CSS1, 13},
    {"btnVideo", "TabSheet2", "", "", "Insert a video player", 12},
    {"btnLien", "TabSheet2", "", "", "Hyperlink", 6},
    {"btnLigne", "TabSheet2", "", "", "Horizontal line", 7},
    {"btnEnteteHTML", "TabSheet2", "Header", "", "HTML tag to insert a header" CSS1, -1},
    {"btnFooterHTML", "TabSheet2", "Footer", "", "HTML tag to insert a footer" CSS1, -1},
    {"btnLateralHTML", "TabSheet2", "Side menu", "", "HTML tag to insert a side menu" CSS1, -1},
    {"btnLettrineHTML", "TabSheet2", "", "", "HTML tag to insert a drop cap" CSS1, 19},
    {"btnMenuDeroulant", "TabSheet2", "", "", "Scrolling menu", 16},
    {"btnPrint", "TabSheet2", "", "", "Print", 17},
    {"btnPopUp", "TabSheet2", "", "", "Dialog window", 18},

    {"btnTableau", "TabSheet3", "", "", "Table", 8},
    {"btnList2", "TabSheet3", "", "", "Ordered list", 10},
    {"btnList", "TabSheet3", "", "", "Unordered list", 9},

    {"btnCheckbox", "TabSheet5", "", "", "Insert a checkbox", 27},
    {"btnRadio", "TabSheet5", "", "", "Insert a radio button", 28},
    {"btnBox", "TabSheet5", "", "", "Insert a box", 29},
    {"btnMenuDeroul", "TabSheet5", "", "", "Insert drop-down menu", 30},
    {"btnBoiteTexte", "TabSheet5", "", "", "Insert a text box", 31},
    {"btnPassword", "TabSheet5", "", "", "Insert a password", 32},
    {"btnTextArea", "TabSheet5", "", "", "Insert a text box", 33},
    {"btnBouton", "TabSheet5", "", "", "Insert a button", 34},
    {"btnRecommencer", "TabSheet5", "", "", "Insert button to start again", 35},
    {"btnSoumettre", "TabSheet5", "", "", "Insert button to submit", 36},
    {"btnFichier", "TabSheet5", "", "", "Insert a button to select a file", 37},

    {"btnCSS", "TabSheet4", "", "", "Call a CSS stylesheet", 11},
    {"btnComCss", "TabSheet4", "", "", "Comment", 4},
    {"btnEnteteCSS", "TabSheet4", "Header", "", "CSS tag to insert a header" HTML2, -1},
    {"btnFooterCSS", "TabSheet4", "Footer", "", "CSS tag to insert a footer" HTML2, -1},
    {"btnFondCss", "TabSheet4", "Background", "", "CSS tag to insert a background image", -1},
    {"btnLateralCss", "TabSheet4", "Side menu", "", "CSS tag to insert a side menu" HTML2, -1},
    {"btnTitreCSS", "TabSheet4", "Title", "", "CSS tag to adjust the title", -1},
    {"btnTexteCSS", "TabSheet4", "Text", "", "CSS tag to adjust the text", -1},
    {"btnLettrineCSS", "TabSheet4", "", "", "CSS tag to insert a drop cap" HTML2, 19},
    {"GrasCSS", "TabSheet4", "G", "bold", "Bold CSS tag", -1},
    {"ItalicCSS", "TabSheet4", "I", "italic", "CSS Italic Tag", -1},
    {"SoulignCSS", "TabSheet4", "S", "underline", "CSS Underline tag", -1},
    {"BarreCSS", "TabSheet4", "B", "", "CSS strikethrough text tag", -1},
    {"LignDessCSS", "TabSheet4", "S", "", "Line CSS tag above text", -1},
    {"btnGaucheCss", "TabSheet4", "", "", "CSS tag to insert an image on the left" HTML2, 15},
    {"btnCentreCss", "TabSheet4", "", "", "CSS tag to insert an image in the center" HTML2, 13},
    {"btnDroitCss", "TabSheet4", "", "", "CSS tag to insert an image on the right" HTML2, 14},
};

// One line of a menu. Separators have rows too, because menusInOrder() compares whole menus, while
// menuItems_data() leaves them out.
struct ExpectedMenuItem {
    const char *menu;
    const char *name;  // "-" for a separator
    const char *caption;
    const char *shortcut;  // as users read it in the menu; a second key after "; "
};

// Buttons that would be announced alike get a line more in their accessible description.
const std::pair<const char *, const char *> kAccessibleNotes[] = {
    {"btnCom", "HTML comment <!-- -->"},
    {"btnComCss", "CSS comment /* */"},
    {"btnBoiteTexte", "One-line text field <input type=\"text\">"},
    {"btnTextArea", "Text area of several lines <textarea>"},
};

// The order of the rows within a menu is part of what is tested. The first two columns are object
// names and have to match the program's letter for letter; an empty shortcut means that the item
// must have none.
const ExpectedMenuItem kMenuItems[] = {
    {"Fichier", "NouveauHTML", "New HTML", "Ctrl+N"},
    {"Fichier", "NouveauXHTML", "New XHTML", "Ctrl+Shift+X"},
    {"Fichier", "NouveauCSS", "New CSS", "Ctrl+Shift+N"},
    {"Fichier", "NouceauXML", "New XML", "Ctrl+Shift+M"},
    {"Fichier", "MenuItem2", "New JavaScript", "Ctrl+Shift+J"},
    {"Fichier", "-", "", ""},
    {"Fichier", "OuvrirHC", "Open", "Ctrl+O"},
    {"Fichier", "-", "", ""},
    {"Fichier", "Enregistrer", "Save", "Ctrl+S"},
    {"Fichier", "MenuItem1", "Save All", "Ctrl+Shift+S"},
    {"Fichier", "-", "", ""},
    {"Fichier", "Fermer", "Close active tab", "Ctrl+Shift+Q"},
    {"Fichier", "FermerAll", "Close all", ""},
    {"Fichier", "-", "", ""},
    {"Fichier", "RouvrirSession", "Reopen the documents at the next start", ""},
    {"Fichier", "-", "", ""},
    {"Fichier", "Quitter", "Close", "Ctrl+Shift+Alt+Q"},
    {"Edition", "Annuler", "Undo", "Ctrl+Z"},
    {"Edition", "Refaire", "Redo", "Ctrl+Shift+Z"},
    {"Edition", "-", "", ""},
    {"Edition", "Rechercher", "Search", "Ctrl+F"},
    {"Edition", "-", "", ""},
    {"Edition", "Couper", "Cut", "Ctrl+X"},
    {"Edition", "Copier", "Copy", "Ctrl+C"},
    {"Edition", "Coller", "Paste", "Ctrl+V"},
    {"Edition", "Supprimer", "Delete", "Delete"},
    {"Edition", "-", "", ""},
    {"Edition", "SelectAll", "Select all", "Ctrl+A"},
    {"Edition", "-", "", ""},
    {"Edition", "FindNext", "Find next", "F3"},
    {"Edition", "FindPrevious", "Find previous", "Shift+F3"},
    {"Edition", "Replace", "Replace", "Ctrl+Shift+H"},
    {"Edition", "FindInDocuments", "Find in all documents", "Ctrl+Shift+F"},
    {"Edition", "GoToLine", "Go to line", "Ctrl+Alt+G"},
    {"Edition", "-", "", ""},
    {"Edition", "NextDocument", "Next document", "Ctrl+PgDown; Ctrl+Tab"},
    {"Edition", "PreviousDocument", "Previous document", "Ctrl+PgUp; Ctrl+Shift+Tab"},
    {"Edition", "-", "", ""},
    {"Edition", "BaliseAssociee", "Go to matching tag", "Ctrl+Shift+K"},
    {"Edition", "ContenuElement", "Select element content", "Ctrl+Shift+E"},
    {"Edition", "CompleterIci", "Complete here", "Ctrl+Shift+Space"},
    {"Affichage", "FermerBalises", "Close tags automatically", ""},
    {"Affichage", "SurlignerBalises", "Highlight matching tags", ""},
    {"Affichage", "MargePliage", "Fold margin", ""},
    {"Affichage", "CompletionAuto", "Complete automatically", ""},
    {"Affichage", "-", "", ""},
    {"Affichage", "PlierTout", "Fold all", "Ctrl+Alt+F"},
    {"Affichage", "DeplierTout", "Unfold all", "Ctrl+Alt+U"},
    {"Affichage", "-", "", ""},
    {"Affichage", "ZoomAvant", "Zoom in", "Ctrl++; Ctrl+="},
    {"Affichage", "ZoomArriere", "Zoom out", "Ctrl+-"},
    {"Affichage", "ZoomNormal", "Normal size", "Ctrl+0"},
    {"Affichage", "-", "", ""},
    {"Affichage", "RetourLigne", "Word wrap", ""},
    {"Affichage", "MontrerEspaces", "Show white space", ""},
    {"Affichage", "MontrerFinsLigne", "Show line breaks", ""},
    {"Affichage", "-", "", ""},
    {"Affichage", "RetourTexte", "Back to the text", "Esc"},
    {"Affichage", "-", "", ""},
    {"Affichage", "ApercuNavigateur", "Preview in the web browser", "F12"},
    {"Commun", "Titreh1", "Title <h1>", "Ctrl+H"},
    {"Commun", "Textep", "Text <p>", "Ctrl+P"},
    {"Commun", "-", "", ""},
    {"Commun", "br", "Line break <br>", "Ctrl+B"},
    {"Commun", "-", "", ""},
    {"Commun", "Gras", "Bold", "Ctrl+G"},
    {"Commun", "Italic", "Italic", "Ctrl+I"},
    {"Commun", "Souligner", "Underline", "Ctrl+U"},
    {"Commun", "Strong", "Strong", "Ctrl+Shift+G"},
    {"Commun", "-", "", ""},
    {"Commun", "AlignG", "Left alignment", "Ctrl+L"},
    {"Commun", "AlignC", "Centered Alignment", "Ctrl+E"},
    {"Commun", "AlignD", "Right alignment", "Ctrl+R"},
    {"Commun", "AlignJ", "Justified alignment", "Ctrl+J"},
    {"Outils", "MenuOpenWin", "Open charset=windows-1252", ""},
    {"Outils", "MenuOpenIso1", "Open charset=iso-8859-1", ""},
    {"Outils", "MenuOpenIso15", "Open charset=iso-8859-15", ""},
    {"Outils", "-", "", ""},
    {"Outils", "ConverstionCharsetWin", "Windows-1252-utf-8 charset conversion", ""},
    {"Outils", "ConverstionCharsetIso1", "Iso-8859-1-utf-8 charset conversion", ""},
    {"Outils", "ConverstionCharsetIso15", "Iso-8859-15-utf-8 charset conversion", ""},
    {"AideMenu", "Aide", "Help", "F1"},
    {"AideMenu", "-", "", ""},
    {"AideMenu", "Apropos", "About", ""},
};

// Splits at a semicolon with a space, so "Ctrl++; Ctrl+=" gives two keys and the plus signs stay
// whole. An empty text gives an empty list. The order is kept, because menuItems() compares it
// with the action's own list.
QList<QKeySequence> expectedShortcuts(const char *text)
{
    QList<QKeySequence> keys;
    // The table writes "Delete" and "Ctrl+Shift+Alt+Q"; Qt spells the first "Del" and accepts any order.
    for (const QString &key : QString::fromLatin1(text).split(QStringLiteral("; "), Qt::SkipEmptyParts))
        keys << QKeySequence(key == QLatin1String("Delete") ? QStringLiteral("Del") : key, QKeySequence::PortableText);
    return keys;
}

// The note comes with its newline in front, so buttons() can append it straight to the hint. A
// button without a note gets an empty string and its hint stays as it is.
QString accessibleNote(const char *button)
{
    for (const auto &[name, note] : kAccessibleNotes) {
        if (qstrcmp(name, button) == 0)
            return u'\n' + QString::fromUtf8(note);
    }
    return {};
}

// Pixels painted by an icon at 16 x 16: a blank picture paints none.
int paintedPixels(const QIcon &icon)
{
    // The fixed format gives every pixel an alpha value to read. The loops use the size of the
    // image itself, because an icon may give a smaller pixmap than the one asked for.
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0;
    // A partly transparent pixel counts as painted as well.
    return painted;
}

// One command as the window's callback received it. The sender is compared with the clicked
// control and is not owned here.
struct Call {
    QString command;
    QObject *sender;
};

// The command the window's tables give the control named `name`.
QString commandOfControl(const char *name)
{
    // The name is a pointer with a length, so the length is passed on instead of relying on a
    // terminator.
    const auto named = [](qf::shell::CommandId id) {
        return QString::fromLatin1(id.name().data(), qsizetype(id.name().size()));
    };
    // Looks through the file buttons, then the buttons on the tabs, then the menu items, and takes
    // the first match. The command comes from the program's own tables, so comparing with it
    // checks that a control is wired as its table says; names and texts are checked against the
    // lists above.
    for (const ButtonRow &b : fileCommandButtons())
        if (qstrcmp(b.name, name) == 0)
            return named(b.command);
    for (const CommandTab &tab : commandTabs())
        for (const ButtonRow &b : tab.buttons)
            if (qstrcmp(b.name, name) == 0)
                return named(b.command);
    // A menu row may have a null name, and the test below passes over it.
    for (const MenuEntry &menu : menus())
        for (const MenuItemRow &item : menu.items)
            if (item.name && qstrcmp(item.name, name) == 0)
                return named(item.command);
    // An unknown name gives an empty string, which does not equal the name of a real command.
    return {};
}

}  // namespace

// One window, built in initTestCase(), serves all the tests except layoutAtDesignSize(). A test
// that adds pages to PageControl2 or changes the icon theme therefore has to undo it. The window's
// command callback records into m_calls, so clicks, triggers and key presses can be checked
// without running a real command.
class MainWindowTest : public QObject {
    Q_OBJECT

    QMainWindow *m_window = nullptr;
    // Pointers to widgets that belong to m_window, not to be used once it is deleted.
    WindowParts m_parts;
    QList<Call> m_calls;

    QWidget *sheet(const char *name) { return m_parts.PageControl1->findChild<QWidget *>(name); }

private slots:
    void initTestCase()
    {
        // Comes before the window is built, so the theme is settled when the buttons get their
        // pictures.
        ensureIconTheme();
        m_window = new QMainWindow;
        // Stands in for the command dispatcher: each command is logged with its sender and nothing
        // is carried out, so even the item that quits can be triggered.
        m_parts = buildMainWindow(*m_window, [this](qf::shell::CommandId command, QObject *sender) {
            m_calls.append({QString::fromLatin1(command.name().data(), qsizetype(command.name().size())), sender});
        });
    }

    void cleanupTestCase() { delete m_window; }

    // Runs before every test function and every data row, so a count of 1 in a row means one call
    // from that row.
    void init() { m_calls.clear(); }

    // One data row for each button, labelled with its object name; the test gets the index and
    // reads kButtons itself.
    void buttons_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kButtons)); ++i)
            QTest::newRow(kButtons[i].name) << i;
    }

    void buttons()
    {
        QFETCH(int, row);
        const ExpectedButton &r = kButtons[row];
        // Searches the whole widget tree by object name. The next check asks that the map in
        // m_parts holds the same object.
        auto *button = m_window->findChild<QAbstractButton *>(r.name);
        QVERIFY2(button, r.name);
        QCOMPARE(m_parts.buttons.value(r.name), button);
        QVERIFY(button->parentWidget()->objectName() == QLatin1String(r.parent));
        QCOMPARE(button->text(), QString::fromUtf8(r.caption));
        // QByteArray compares the characters; comparing two const char pointers would compare
        // addresses. All three font properties are checked on every row, so a "bold" row also
        // proves that the caption is neither italic nor underlined.
        QCOMPARE(button->font().bold(), QByteArray(r.style) == "bold");
        QCOMPARE(button->font().italic(), QByteArray(r.style) == "italic");
        QCOMPARE(button->font().underline(), QByteArray(r.style) == "underline");
        const QString hint = QString::fromUtf8(r.hint);
        QCOMPARE(button->toolTip(), hint);
        // A button with a caption is announced by the caption, a button with just a picture by the
        // first line of its hint. For btnGaucheHtml that is "HTML tag to insert an image on the
        // left", without the line about the CSS tab.
        const QString accessibleName = *r.caption ? QString::fromUtf8(r.caption) : hint.section(u'\n', 0, 0);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
        // The description is the whole hint with the note, if there is one. For btnCom it is
        // "Comment", a newline, then "HTML comment <!-- -->".
        QCOMPARE(accessible->text(QAccessible::Description), hint + accessibleNote(r.name));
        // The action interface is what lets an assistive tool press the button.
        QVERIFY(accessible->actionInterface());
        if (r.picture >= 0) {
            // Icons share a cache key when they are copies of the same icon, so this also needs
            // picture() to hand out the same icon on each call, not an equal one drawn again.
            QCOMPARE(button->icon().cacheKey(), picture(r.picture).cacheKey());
        } else {
            QVERIFY(button->icon().isNull());
        }

        // The button carries its handler name and runs its command.
        QCOMPARE(button->property("handler").toString(), QString::fromUtf8(r.name) + QStringLiteral("Click"));
        button->click();
        // Exactly one call: a button connected twice would fail here.
        QCOMPARE(m_calls.size(), 1);
        QCOMPARE(m_calls[0].command, commandOfControl(r.name));
        QCOMPARE(m_calls[0].sender, button);
    }

    void menuItems_data()
    {
        QTest::addColumn<int>("row");
        // Separators are left out because their name "-" belongs to no action that could be looked
        // up.
        for (int i = 0; i < int(std::size(kMenuItems)); ++i) {
            if (QByteArray(kMenuItems[i].name) != "-")
                QTest::newRow(kMenuItems[i].name) << i;
        }
    }

    // Checks an item from four sides: its place in the menu, its text and keys, what a screen
    // reader gets, and the command it sends.
    void menuItems()
    {
        QFETCH(int, row);
        const ExpectedMenuItem &r = kMenuItems[row];
        auto *action = m_window->findChild<QAction *>(r.name);
        QVERIFY2(action, r.name);
        QCOMPARE(m_parts.actions.value(r.name), action);
        auto *menu = m_parts.menus.value(r.menu);
        QVERIFY(menu && menu->actions().contains(action));
        // The access key mark is taken off first; accessKeysOpenTheirMenus() tests those keys.
        QCOMPARE(qf::test::withoutMnemonic(action->text()), QString::fromUtf8(r.caption));
        // Compares the lists in order, so for NextDocument Ctrl+PgDown has to come before
        // Ctrl+Tab.
        QCOMPARE(action->shortcuts(), expectedShortcuts(r.shortcut));
        // The help key works in every window of the program, the other shortcuts just while the
        // main window is active.
        QCOMPARE(action->shortcutContext(),
                 QByteArray(r.name) == "Aide" ? Qt::ApplicationShortcut : Qt::WindowShortcut);

        // What a screen reader hears for the item inside its menu.
        QAccessibleInterface *accessibleMenu = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(accessibleMenu);
        // The accessible children follow the list of actions, separators included, so the position
        // of the action serves as the child index.
        QAccessibleInterface *item = accessibleMenu->child(int(menu->actions().indexOf(action)));
        QVERIFY(item);
        QCOMPARE(item->text(QAccessible::Name), QString::fromUtf8(r.caption));

        QCOMPARE(action->property("handler").toString(), QString::fromUtf8(r.name) + QStringLiteral("Click"));
        // Triggers the action directly; the way from a key press to an action is tested in
        // menuShortcutsReachMenusFromEditor().
        action->trigger();
        QCOMPARE(m_calls.size(), 1);
        QCOMPARE(m_calls[0].command, commandOfControl(r.name));
        QCOMPARE(m_calls[0].sender, action);
    }

    void menusInOrder()
    {
        QStringList titles;
        // Each entry joins object name and visible title, so one comparison settles the order, the
        // number and the texts of the menus.
        for (QAction *top : m_parts.MainMenu1->actions())
            titles << top->menu()->objectName() + u'=' + qf::test::withoutMnemonic(top->text());
        QCOMPARE(titles, (QStringList{"Fichier=File", "Edition=Edition", "Affichage=View", "Commun=Common",
                                      "Outils=Tools", "AideMenu=Help"}));
        QCOMPARE(m_parts.MainMenu1->objectName(), QStringLiteral("MainMenu1"));
        QCOMPARE(m_window->menuBar(), m_parts.MainMenu1);
        // The order in which the map gives its menus does not matter, because each menu gathers
        // its own rows by object name.
        for (QMenu *menu : m_parts.menus) {
            QStringList expected, actual;
            for (const ExpectedMenuItem &r : kMenuItems)
                if (menu->objectName() == QLatin1String(r.menu))
                    expected << QString::fromUtf8(r.name);
            // A separator is written as "-", as in the table, so a separator that is missing or
            // misplaced shows up as a difference.
            for (QAction *a : menu->actions())
                actual << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
            QCOMPARE(actual, expected);
        }
    }

    void commandTabsAndStart()
    {
        QStringList tabs;
        for (int i = 0; i < m_parts.PageControl1->count(); ++i)
            tabs << m_parts.PageControl1->widget(i)->objectName() + u'=' + m_parts.PageControl1->tabText(i);
        // The order on screen does not follow the numbers in the names: TabSheet4 comes last, at
        // index 4, and layoutAtDesignSize() uses that index.
        QCOMPARE(tabs, (QStringList{"TabSheet1=Common", "TabSheet2=Specialized", "TabSheet3=Tables and lists",
                                    "TabSheet5=Form", "TabSheet4=CSS"}));
        QCOMPARE(m_parts.PageControl1->currentIndex(), 0);
        QVERIFY(m_window->windowState() & Qt::WindowMaximized);
        QCOMPARE(m_window->windowTitle(), expectedTitle());
        // The document area is expected to be empty, so a test that puts pages into it has to
        // delete them again.
        QCOMPARE(m_parts.PageControl2->count(), 0);
        QCOMPARE(m_parts.PageControl2->objectName(), QStringLiteral("PageControl2"));
        QVERIFY(m_parts.Table->widget() == m_parts.TableContents);
        QCOMPARE(m_parts.TableContents->children().size(), 0);
        QCOMPARE(m_parts.Table->frameShape(), QFrame::NoFrame);

        // A tab change runs no command: the document workspace follows its tab control by itself, and a
        // command nobody registered would have gone nowhere.
        auto *page = new QWidget;
        // addTab() makes the page a child of the tab control, which would delete it along with the
        // window.
        m_parts.PageControl2->addTab(page, QStringLiteral("page.html"));
        QVERIFY(m_calls.isEmpty());
        // Deleting the page also takes its tab away, which leaves the shared window as it was.
        delete page;
    }

    void hiddenControls()
    {
        for (const char *name : {"SynEdit1", "SynEdit2", "ReshowTimeoutTrackBar"}) {
            auto *widget = m_window->findChild<QWidget *>(name);
            QVERIFY2(widget, name);
            // isHidden() is true for a widget that was hidden itself. isVisible() would be false
            // for every child of a window not yet shown and would prove nothing.
            QVERIFY2(widget->isHidden(), name);
        }
        // A plain widget under the same name would not do: this one has to be the editor
        // component.
        QVERIFY(qobject_cast<QsciScintilla *>(m_parts.SynEdit1));
        QCOMPARE(m_parts.ReshowTimeoutTrackBar->minimum(), 0);
        QCOMPARE(m_parts.ReshowTimeoutTrackBar->maximum(), 2000);
        QCOMPARE(m_parts.ReshowTimeoutTrackBar->value(), 1000);
        auto *clock = m_window->findChild<QLabel *>("imgHeure");
        // Looked up by its object name, then checked for its parent, because the position below is
        // relative to Panel6.
        QVERIFY(clock && clock->parentWidget() == m_parts.Panel6);
        QCOMPARE(clock->geometry(), QRect(8, 8, 16, 16));
        QVERIFY(!clock->pixmap().isNull());
        QVERIFY(clock->toolTip().isEmpty());
    }

    // At the design size every region has its table extent and every button of every tab lies wholly
    // inside its sheet, without overlapping another: no command is out of reach.
    void layoutAtDesignSize()
    {
        // Uses a window of its own, so resizing does not disturb the shared one. No button is
        // clicked here, so its callback does nothing.
        QMainWindow window;
        const WindowParts parts = buildMainWindow(window, [](qf::shell::CommandId, QObject *) {});
        // The window is built maximized, and a maximized window would not keep the size set below.
        window.setWindowState(Qt::WindowNoState);
        window.show();
        // The height of the menu bar depends on style and font, so it is added on top to give the
        // central area exactly 1028 x 600.
        window.resize(1028, 600 + parts.MainMenu1->height());
        // Resizing and layout go through the event loop, so the test waits for the size before it
        // reads any geometry.
        QTRY_COMPARE(parts.central->size(), QSize(1028, 600));

        QCOMPARE(parts.Panel1->geometry(), QRect(0, 0, 1028, 112));
        QCOMPARE(parts.Panel3->width(), 182);
        QCOMPARE(parts.Panel6->width(), 34);
        QCOMPARE(parts.PageControl1->height(), 110);
        QCOMPARE(parts.PageControl1->width(), 810);
        // The regions add up: 112 + 460 + 28 = 600 in height and 184 + 844 = 1028 in width.
        QCOMPARE(parts.Panel2->geometry(), QRect(0, 112, 184, 460));
        QCOMPARE(parts.Panel4->geometry(), QRect(0, 572, 1028, 28));
        QCOMPARE(parts.PageControl2->geometry(), QRect(184, 112, 844, 460));
        QCOMPARE(parts.Panel5->height(), 10);
        // QRect::bottom() is the last row inside the rectangle, so the next widget starts one
        // below it.
        QCOMPARE(parts.Table->geometry().top(), parts.Panel5->geometry().bottom() + 1);

        // A page that is not on top may not be laid out yet, so each one is brought to the front
        // and awaited before its buttons are measured.
        for (int t = 0; t < parts.PageControl1->count(); ++t) {
            parts.PageControl1->setCurrentIndex(t);
            QWidget *page = parts.PageControl1->widget(t);
            QTRY_VERIFY(page->isVisible());
            // Starts empty for each page and grows with each button checked, so every pair on a
            // page is compared once.
            QList<QRect> taken;
            for (auto *button : page->findChildren<QAbstractButton *>()) {
                const QRect r = button->geometry();
                QVERIFY2(page->rect().contains(r), qPrintable(button->objectName()));
                QCOMPARE(r.height(), 30);
                // Rectangles that merely touch do not intersect, so buttons may stand edge to
                // edge.
                for (const QRect &other : taken)
                    QVERIFY2(!other.intersects(r), qPrintable(button->objectName()));
                taken << r;
            }
        }
        // Buttons keep their table places where they fit: the first CSS buttons at their table's left edges.
        QCOMPARE(parts.buttons.value("btnComCss")->geometry().left(), 32);
        // At the design width the CSS buttons need two rows. The second starts 4 pixels below the
        // first, and the 1 is there because bottom() is still inside the button.
        QCOMPARE(parts.buttons.value("btnGaucheCss")->geometry().top(),
                 parts.buttons.value("btnCSS")->geometry().bottom() + 1 + 4);

        // Growing: bars widen, palette grows taller, documents grow both ways; the CSS row becomes one row.
        window.resize(1400, 900 + parts.MainMenu1->height());
        QTRY_COMPARE(parts.central->size(), QSize(1400, 900));
        QCOMPARE(parts.Panel1->size(), QSize(1400, 112));
        // The file buttons keep their width; the extra room goes elsewhere.
        QCOMPARE(parts.Panel3->width(), 182);
        QCOMPARE(parts.Panel4->size(), QSize(1400, 28));
        // The bars keep their heights and the middle takes the rest: 900 - 112 - 28 = 760 in
        // height, and 1400 - 184 = 1216 in width for the documents.
        QCOMPARE(parts.Panel2->size(), QSize(184, 760));
        QCOMPARE(parts.PageControl2->size(), QSize(1216, 760));
        // The last column of Panel1 is width - 1, so one column stays free to the right of Panel6.
        QCOMPARE(parts.Panel6->geometry().right(), parts.Panel1->width() - 2);
        // Index 4 is the CSS tab.
        parts.PageControl1->setCurrentIndex(4);
        // A top of 8 puts the last CSS button in the first row. Its left edge at 880 lies beyond
        // the 810 pixels the tab control had at the design size, where it could not have stood
        // there.
        QTRY_COMPARE(parts.buttons.value("btnDroitCss")->geometry().topLeft(), QPoint(880, 8));
    }

    void picturesNeverBlank()
    {
        // Covers the indexes 0 to 45; 45 is the highest one in kButtons. Both the picture in use
        // and the program's own drawing must paint more than 8 of the 256 pixels of a 16 x 16
        // icon, which rules out an empty or nearly empty one.
        for (int i = 0; i < 46; ++i) {
            QVERIFY2(paintedPixels(picture(i)) > 8, qPrintable(QString::number(i)));
            QVERIFY2(paintedPixels(drawnPicture(i)) > 8, qPrintable(QString::number(i)));
        }
        // Without any theme, every picture is the program's own drawing and still shows.
        const QString theme = QIcon::themeName();
        // The theme name and the search paths are global to the application, so both are saved
        // here and put back after the loop.
        const QStringList paths = QIcon::themeSearchPaths();
        // Empty paths together with an unknown theme name leave no theme to take an icon from.
        QIcon::setThemeSearchPaths({});
        QIcon::setThemeName(QStringLiteral("no-such-theme"));
        for (int i = 0; i < 46; ++i) {
            // Asks for a new choice under the settings just made, so the result tells where the
            // icon came from without a theme.
            const PictureChoice choice = choosePicture(i);
            QCOMPARE(choice.source, PictureSource::Drawing);
            QVERIFY(paintedPixels(choice.icon) > 8);
        }
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(theme);
        // Where the icon theme fits, it is used (Breeze or Adwaita is installed by the set-up script).
        QVERIFY(choosePicture(40).source != PictureSource::Drawing);
        // The name says which theme icon was taken; picture 40 is the one on btnUndo.
        QCOMPARE(choosePicture(40).name, QStringLiteral("edit-undo"));
    }

    void hintsShowTagsLiterally()
    {
        // A hint appears over a visible widget, so the shared window has to be shown first.
        m_window->show();
        QAbstractButton *button = m_parts.buttons.value("btnTexte");
        QTRY_VERIFY(button->isVisible());
        // Carries the same point in the button's and in the screen's coordinates. Sending the
        // event directly saves waiting for the mouse to rest on the button.
        QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &event);
        QTRY_VERIFY(QToolTip::isVisible());
        // The hint that pops up holds the escaped form, so rich text shows the tag as letters
        // instead of reading it as a paragraph. buttons() finds the plain form in toolTip(), so
        // the escaping happens on the way to the display.
        QVERIFY2(QToolTip::text().contains(QStringLiteral("&lt;p&gt;")), qPrintable(QToolTip::text()));
        // Hides the hint so that it does not stay open during the tests that follow.
        QToolTip::hideText();
    }

    // While a document editor has the focus, a menu shortcut that the editor component binds by default
    // reaches the menu once the clash is removed, and the editor's own editing keys stay the editor's.
    void menuShortcutsReachMenusFromEditor()
    {
        auto *editor = new QsciScintilla;
        // Takes the window as well, since a clash is between its menu shortcuts and the editor's
        // own keys.
        qf::editor::removeClashingKeyBindings(*editor, *m_window);
        m_parts.PageControl2->addTab(editor, QStringLiteral("page.html"));
        m_window->show();
        m_window->activateWindow();
        // A shortcut with window context works just while its window is active, so without this
        // the key presses below would reach no menu.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        m_calls.clear();

        // Shows that plain letters go to the editor. The text then serves as a witness: any menu
        // key the editor acted on as an edit would change it.
        QTest::keyClicks(editor, QStringLiteral("abc"));
        QCOMPARE(editor->text(), QStringLiteral("abc"));
        // Each row is a key with the menu item whose command it must send. The item that quits can
        // stand here because the callback just records.
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char *item;  // the menu item the key belongs to
        } keys[] = {
            {Qt::Key_L, Qt::ControlModifier, "AlignG"},     // editor default: cut line
            {Qt::Key_U, Qt::ControlModifier, "Souligner"},  // editor default: lower case
            {Qt::Key_N, Qt::ControlModifier, "NouveauHTML"},
            {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Refaire"},
            {Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, "Quitter"},
            {Qt::Key_F1, Qt::NoModifier, "Aide"},
            {Qt::Key_F12, Qt::NoModifier, "ApercuNavigateur"},
        };
        for (const auto &k : keys) {
            // Cleared for each key, so the count below belongs to this key alone.
            m_calls.clear();
            QTest::keyClick(editor, k.key, k.modifiers);
            QCOMPARE(m_calls.size(), 1);
            QCOMPARE(m_calls[0].command, commandOfControl(k.item));
            // The menu got the key and the editor did not edit with it as well: the editor's cut
            // line for Ctrl+L would have emptied the text.
            QCOMPARE(editor->text(), QStringLiteral("abc"));
        }

        // Undo stays the editor's: the text changes and the menu's Undo is not called.
        m_calls.clear();
        // Ctrl+Z is also the shortcut of the Annuler item, so the empty log shows that the editor
        // took the key first.
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(editor->text() != QLatin1String("abc"));
        QVERIFY(m_calls.isEmpty());

        // An editor left with the component's defaults keeps Ctrl+L for itself: the clash is real.
        auto *untouched = new QsciScintilla;
        m_parts.PageControl2->addTab(untouched, QStringLiteral("other.html"));
        // A tab added beside an open one does not come to the front by itself, and the editor has
        // to be visible to take the focus.
        m_parts.PageControl2->setCurrentWidget(untouched);
        untouched->setText(QStringLiteral("line"));
        untouched->setFocus();
        QTRY_VERIFY(untouched->hasFocus());
        m_calls.clear();
        QTest::keyClick(untouched, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(m_calls.isEmpty());
        // The editor cut its one line, so nothing is left of "line".
        QCOMPARE(untouched->text(), QString());
        // Deleting both editors removes their tabs and leaves PageControl2 empty for the other
        // tests.
        delete untouched;
        delete editor;
    }

    // Every menu and item has an access key of its own within its level; Alt and a menu's key open it.
    void accessKeysOpenTheirMenus()
    {
        // Gathers the problems of the whole menu bar first, so a failure lists them together
        // instead of stopping at the first.
        const QStringList problems = qf::test::mnemonicProblems(*m_parts.MainMenu1);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        for (QAction *top : m_parts.MainMenu1->actions()) {
            // The codes of Qt::Key for Latin letters are those of the capitals: "F" is 0x46, which
            // is Qt::Key_F. So the cast below needs a capital letter from mnemonicOf().
            const QChar key = qf::test::mnemonicOf(top->text());
            QTest::keyClick(m_window, Qt::Key(key.unicode()), Qt::AltModifier);
            // The menu opens through the event loop, and it must be the popup of this very title.
            QTRY_COMPARE(QApplication::activePopupWidget(), top->menu());
            QTest::keyClick(top->menu(), Qt::Key_Escape);
            QTRY_VERIFY(!QApplication::activePopupWidget());
            // The bar keeps the keyboard after a menu closes with Esc; a second Esc gives it back.
            QTest::keyClick(m_parts.MainMenu1, Qt::Key_Escape);
        }
        // Opening and closing menus must not run a command.
        QVERIFY(m_calls.isEmpty());
    }

    // The keys of replace, find in every document and go to line were free: no other menu item has them, and
    // the editor component binds none of them, so adding them took no key away from the editor.
    void newShortcutsTakeNoKeyInUse()
    {
        // These have to match the shortcuts of Replace, FindInDocuments and GoToLine in
        // kMenuItems.
        const QKeySequence added[] = {QKeySequence(QStringLiteral("Ctrl+Shift+H")),
                                      QKeySequence(QStringLiteral("Ctrl+Shift+F")),
                                      QKeySequence(QStringLiteral("Ctrl+Alt+G"))};
        // An editor whose bindings were not touched, so the set below holds the component's
        // defaults.
        QsciScintilla pristine;
        // Holds each key with its modifiers as one number, the same form toCombined() gives, so
        // the two can be compared directly. A command's second key is in it too.
        QSet<int> editorKeys;
        for (const QsciCommand *command : pristine.standardCommands()->commands())
            editorKeys << command->key() << command->alternateKey();
        QVERIFY(editorKeys.contains(QKeySequence(QStringLiteral("Ctrl+L"))[0].toCombined()));  // the check sees keys
        for (const QKeySequence &key : added) {
            QVERIFY2(!editorKeys.contains(key[0].toCombined()), qPrintable(key.toString()));
            // The count is 1 and not 0 because the list includes the item the key was added for; 2
            // would mean that another item has it as well.
            QCOMPARE(menuShortcuts().count(key), 1);
        }
    }

    void menuShortcutListFollowsTheMenus()
    {
        const QList<QKeySequence> keys = menuShortcuts();
        // Matches kMenuItems: 47 items have a shortcut, and NextDocument, PreviousDocument and
        // ZoomAvant have a second one, which makes 50. Adding or removing a menu shortcut changes
        // this number.
        QCOMPARE(keys.size(), 50);
        QVERIFY(keys.contains(QKeySequence(Qt::Key_F3)));
        QVERIFY(keys.contains(QKeySequence(Qt::Key_F12)));
        QVERIFY(keys.contains(QKeySequence(Qt::CTRL | Qt::Key_PageDown)));
        // An item's second key counts as well as its first.
        QVERIFY(keys.contains(QKeySequence(Qt::CTRL | Qt::Key_Tab)));
        QVERIFY(keys.contains(QKeySequence(Qt::CTRL | Qt::Key_Equal)));
        // Belongs to RetourTexte, so a key without any modifier is listed as well.
        QVERIFY(keys.contains(QKeySequence(Qt::Key_Escape)));
        QVERIFY(keys.contains(QKeySequence(QStringLiteral("Ctrl+L"))));
        QVERIFY(keys.contains(QKeySequence(Qt::Key_F1)));
        QVERIFY(keys.contains(QKeySequence(Qt::Key_Delete)));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
