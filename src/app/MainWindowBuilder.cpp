/*
 * Turns the button and menu tables into live widgets, connecting each row's control to the
 * dispatch function with that row's command. The order of the build steps matters: the central
 * widget comes first because the panels and hidden controls hang from it, and the menu bar comes
 * before the window is sized because its height counts. Pointers to the results gather in one
 * WindowParts that is handed to the caller, while Qt's parent tree owns the widgets themselves.
 */
#include "MainWindowBuilder.h"

#include "DesignRowLayout.h"
#include "Pictures.h"
#include "WindowComposition.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

namespace qf::app {

namespace {

// The shortcut text must not be null, since its first character is read; an empty one means no
// keys. Several keys are separated by semicolons, so "Ctrl+Y; Ctrl+Shift+Z" gives two sequences.
// Portable format keeps the table independent of the user's language.
QList<QKeySequence> itemShortcuts(const MenuItemRow &item)
{
    if (!*item.shortcut)
        return {};
    return QKeySequence::listFromString(QString::fromLatin1(item.shortcut), QKeySequence::PortableText);
}

// The line that tells a button apart from another announced alike, after a line feed; empty for most.
QString accessibleNote(const char *button)
{
    for (const AccessibleNote &note : accessibleNotes()) {
        // Compares the characters, not the pointers, as the two names come from different tables.
        if (qstrcmp(note.button, button) == 0)
            return u'\n' + translated(note.note);
    }
    return {};
}

// The handler name a control carries: its own when its row gives one, else its command's name.
QString handlerName(const char *handler, shell::CommandId command)
{
    if (handler)
        return QString::fromLatin1(handler);
    // The length is passed along, so the name need not end in a zero byte.
    return QString::fromLatin1(command.name().data(), qsizetype(command.name().size()));
}

// Hints are plain text, but several quote tags ("Text <p>") that a tooltip would take for HTML and
// swallow. Showing them converted keeps every character visible while toolTip() stays the plain hint.
class PlainTextHints : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the buttons, which makes the cast to QWidget valid. Any new object given this
    // filter must be a widget too.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *widget = static_cast<QWidget *>(watched);
            if (!widget->toolTip().isEmpty()) {
                // Conversion escapes the markup, so "<p>" is shown as those three characters. The
                // rectangle makes the tip vanish once the pointer leaves the button.
                QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                                   Qt::convertFromPlainText(widget->toolTip(), Qt::WhiteSpaceNoWrap), widget,
                                   widget->rect());
                // Stops the event here; otherwise the widget would show its own tooltip over this
                // one, reading the hint as HTML.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

QFrame *panel(const char *name, QWidget *parent, QFrame::Shadow shadow = QFrame::Raised)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(shadow);
    return frame;
}

// Good for one build, since build() moves the collected parts out. It may be destroyed straight
// afterwards: connections carry their own copy of the dispatch function, and the hint filter, one
// object shared by all the buttons, belongs to the window.
class Builder {
public:
    Builder(QMainWindow &window, Dispatch dispatch)
        : m_window(window),
          m_dispatch(std::move(dispatch)),
          m_hints(new PlainTextHints(&window))
    {}

    WindowParts build()
    {
        m_parts.central = new QWidget(&m_window);
        m_parts.central->setObjectName(QStringLiteral("centralWidget"));
        auto *rows = new QVBoxLayout(m_parts.central);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        rows->addWidget(topBar());
        auto *middle = new QHBoxLayout;
        middle->setSpacing(0);
        middle->addWidget(palette());
        m_parts.PageControl2 = new QTabWidget(m_parts.central);
        m_parts.PageControl2->setObjectName(QStringLiteral("PageControl2"));
        // No command for a tab change: the document workspace follows its own tab control.
        middle->addWidget(m_parts.PageControl2, 1);
        // Only this row stretches; the top bar and bottom strip have fixed heights, so extra
        // window height goes to the palette and documents.
        rows->addLayout(middle, 1);
        m_parts.Panel4 = panel("Panel4", m_parts.central);
        m_parts.Panel4->setFixedHeight(kRegions.bottomStripHeight);
        rows->addWidget(m_parts.Panel4);
        hiddenControls();
        m_window.setCentralWidget(m_parts.central);
        menuBar();
        placeWindow();
        return std::move(m_parts);
    }

private:
    template <typename Sender, typename Signal>
    void connectDispatch(Sender *sender, Signal signal, shell::CommandId command)
    {
        // The sender is also the context object, so the connection ends with it and the captured
        // pointer cannot dangle. The lambda takes no arguments, which drops the checked flag that
        // clicked and triggered carry.
        QObject::connect(sender, signal, sender,
                         [dispatch = m_dispatch, sender, command] { dispatch(command, sender); });
    }

    QWidget *topBar()
    {
        m_parts.Panel1 = panel("Panel1", m_parts.central);
        m_parts.Panel1->setFixedHeight(kRegions.topBarHeight);
        // The panel's own 1-pixel frame is its only margin: 182 + 810 + 34 fill the design width.
        auto *row = new QHBoxLayout(m_parts.Panel1);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);

        m_parts.Panel3 = panel("Panel3", m_parts.Panel1);
        m_parts.Panel3->setFixedWidth(kRegions.fileCommandsWidth);
        for (const ButtonRow &b : fileCommandButtons())
            button(b, m_parts.Panel3)->setGeometry(b.left, b.top, b.width, b.height);
        row->addWidget(m_parts.Panel3);

        m_parts.PageControl1 = new QTabWidget(m_parts.Panel1);
        m_parts.PageControl1->setObjectName(QStringLiteral("PageControl1"));
        m_parts.PageControl1->setFixedHeight(kRegions.commandTabsHeight);
        for (const CommandTab &tab : commandTabs()) {
            // Created without a parent; addTab() below hands the sheet to the tab control.
            auto *sheet = new QWidget;
            sheet->setObjectName(QString::fromLatin1(tab.name));
            // The layout takes only left edge and width from each row. Top and height are the same
            // for the whole tab, with 4 pixels between rows when buttons wrap, so a row's own top
            // and height have no effect here, unlike in the file-command panel.
            auto *layout = new DesignRowLayout(sheet, kTabButtonTop, kTabButtonHeight, 4);
            for (const ButtonRow &b : tab.buttons)
                layout->addWidget(button(b, sheet), b.left, b.width);
            m_parts.PageControl1->addTab(sheet, translated(tab.caption));
        }
        m_parts.PageControl1->setCurrentIndex(0);
        row->addWidget(m_parts.PageControl1, 1);

        m_parts.Panel6 = panel("Panel6", m_parts.Panel1);
        m_parts.Panel6->setFixedWidth(kRegions.clockWidth);
        m_parts.imgHeure = new QLabel(m_parts.Panel6);
        m_parts.imgHeure->setObjectName(QStringLiteral("imgHeure"));
        m_parts.imgHeure->setGeometry(kRegions.clockLeft, kRegions.clockTop, kRegions.clockSize, kRegions.clockSize);
        m_parts.imgHeure->setPixmap(picture(kRegions.clockPicture).pixmap(kRegions.clockSize));
        m_parts.imgHeure->setAccessibleName(translated("Clock"));
        row->addWidget(m_parts.Panel6);
        return m_parts.Panel1;
    }

    QWidget *palette()
    {
        m_parts.Panel2 = panel("Panel2", m_parts.central);
        m_parts.Panel2->setFixedWidth(kRegions.paletteWidth);
        auto *column = new QVBoxLayout(m_parts.Panel2);
        column->setContentsMargins(1, 0, 1, 1);
        column->setSpacing(0);
        m_parts.Panel5 = panel("Panel5", m_parts.Panel2);
        m_parts.Panel5->setFrameShape(QFrame::NoFrame);
        m_parts.Panel5->setFixedHeight(kRegions.paletteStripHeight);
        column->addWidget(m_parts.Panel5);
        m_parts.Table = new QScrollArea(m_parts.Panel2);
        m_parts.Table->setObjectName(QStringLiteral("Table"));
        m_parts.Table->setFrameShape(QFrame::NoFrame);
        m_parts.Table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_parts.Table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The palette places its buttons at fixed cells and sizes this widget to hold them.
        m_parts.TableContents = new QWidget;
        m_parts.TableContents->setObjectName(QStringLiteral("TableContents"));
        // The scroll area is not told to resize its widget, so the contents keep the size they are
        // given and scroll bars appear when that exceeds the view.
        m_parts.Table->setWidget(m_parts.TableContents);
        column->addWidget(m_parts.Table, 1);
        return m_parts.Panel2;
    }

    // Shared by the file-command panel and the command tabs. It leaves position and size to the
    // caller, which either sets the geometry or adds the button to a layout.
    QPushButton *button(const ButtonRow &row, QWidget *parent)
    {
        auto *b = new QPushButton(parent);
        b->setObjectName(QString::fromLatin1(row.name));
        b->setProperty("handler", handlerName(row.handler, row.command));
        b->setAutoDefault(false);
        const QString caption = *row.caption ? translated(row.caption) : QString();
        b->setText(caption);
        // A style sets exactly one attribute and clears the other two: Bold gives bold on, italic
        // and underline off. Normal leaves the inherited font untouched.
        if (row.style != CaptionStyle::Normal) {
            QFont font = b->font();
            font.setBold(row.style == CaptionStyle::Bold);
            font.setItalic(row.style == CaptionStyle::Italic);
            font.setUnderline(row.style == CaptionStyle::Underline);
            b->setFont(font);
        }
        if (row.picture != kNoPicture) {
            b->setIcon(picture(row.picture));
            b->setIconSize(QSize(16, 16));
        }
        const QString hint = fullHint(row, translated);
        b->setToolTip(hint);
        // A button without a caption would have nothing to announce, so its translated hint serves
        // as the name.
        b->setAccessibleName(caption.isEmpty() ? translated(row.hint) : caption);
        b->setAccessibleDescription(hint + accessibleNote(row.name));
        b->installEventFilter(m_hints);
        connectDispatch(b, &QPushButton::clicked, row.command);
        // The name is the key, so it must be unique across all button tables: a second button of
        // the same name would replace the first in the hash, though both would stay on screen.
        m_parts.buttons.insert(b->objectName(), b);
        return b;
    }

    // These are children of the central widget but are in no layout, so they take up no room.
    void hiddenControls()
    {
        m_parts.SynEdit1 = new QsciScintilla(m_parts.central);
        m_parts.SynEdit1->setObjectName(QStringLiteral("SynEdit1"));
        m_parts.SynEdit2 = new QsciScintilla(m_parts.central);
        m_parts.SynEdit2->setObjectName(QStringLiteral("SynEdit2"));
        m_parts.ReshowTimeoutTrackBar = new QSlider(Qt::Horizontal, m_parts.central);
        m_parts.ReshowTimeoutTrackBar->setObjectName(QStringLiteral("ReshowTimeoutTrackBar"));
        // The range goes first, because a slider clamps its value to the range in force, which is
        // 0 to 99 by default.
        m_parts.ReshowTimeoutTrackBar->setRange(kReshowTimeoutMinimum, kReshowTimeoutMaximum);
        m_parts.ReshowTimeoutTrackBar->setValue(kReshowTimeoutPosition);
        for (QWidget *w : {static_cast<QWidget *>(m_parts.SynEdit1), static_cast<QWidget *>(m_parts.SynEdit2),
                           static_cast<QWidget *>(m_parts.ReshowTimeoutTrackBar)}) {
            // An explicit hide is needed, as children otherwise appear together with their window.
            w->hide();
            w->setFocusPolicy(Qt::NoFocus);
        }
    }

    void menuBar()
    {
        m_parts.MainMenu1 = new QMenuBar(&m_window);
        m_parts.MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
        for (const MenuEntry &entry : menus()) {
            QMenu *menu = m_parts.MainMenu1->addMenu(translated(entry.title));
            menu->setObjectName(QString::fromLatin1(entry.name));
            m_parts.menus.insert(menu->objectName(), menu);
            for (const MenuItemRow &item : entry.items) {
                // A row without a name stands for a separator and has no action; menuShortcuts()
                // skips the same rows.
                if (!item.name) {
                    menu->addSeparator();
                    continue;
                }
                QAction *action = menu->addAction(translated(item.caption));
                action->setObjectName(QString::fromLatin1(item.name));
                action->setProperty("handler", handlerName(item.handler, item.command));
                action->setShortcuts(itemShortcuts(item));
                // By default a shortcut works only while its own window is active; these also work
                // from the program's other windows.
                if (item.applicationWide)
                    action->setShortcutContext(Qt::ApplicationShortcut);
                connectDispatch(action, &QAction::triggered, item.command);
                m_parts.actions.insert(action->objectName(), action);
            }
        }
        m_window.setMenuBar(m_parts.MainMenu1);
    }

    // Runs after menuBar(), because the design height covers only the area below the menus and the
    // filled bar's height is added to it. A bar 22 pixels high makes the window 22 pixels taller
    // than the design.
    void placeWindow()
    {
        m_window.setWindowTitle(QString::fromLatin1(kApplicationTitle));
        // The design size is what the window returns to when un-maximised, centred on its screen.
        const int height = kDesignClientHeight + m_parts.MainMenu1->sizeHint().height();
        m_window.resize(kDesignClientWidth, height);
        // Falls back to the primary screen; with no screen at all the window is sized but not
        // moved.
        if (const QScreen *screen = m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            m_window.move(area.center() - QPoint(kDesignClientWidth / 2, height / 2));
        }
        // Set after the size and position, so those remain the normal geometry to restore.
        // Combining with the present state keeps its other flags.
        m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
    }

    QMainWindow &m_window;
    Dispatch m_dispatch;
    PlainTextHints *m_hints;
    WindowParts m_parts;
};

}  // namespace

WindowParts buildMainWindow(QMainWindow &window, Dispatch dispatch)
{
    return Builder(window, std::move(dispatch)).build();
}

// Reads the tables alone, so it can be called before or without building a window. Items without
// keys add nothing, and a key used by two items appears twice.
QList<QKeySequence> menuShortcuts()
{
    QList<QKeySequence> keys;
    for (const MenuEntry &menu : menus()) {
        for (const MenuItemRow &item : menu.items) {
            if (item.name)
                keys.append(itemShortcuts(item));
        }
    }
    return keys;
}

}  // namespace qf::app
