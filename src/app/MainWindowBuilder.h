#pragma once
// Builds the main window's whole shell from the tables of WindowTables.h: regions, file-command panel,
// command tabs, clock picture, palette area, document tab control, menu bar and the hidden controls.
// Every button click and menu choice (mouse or shortcut) calls the dispatch function with the command of
// its table row and the control as sender; the window itself acts on nothing.

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>

#include "shell/core/CommandId.h"

#include <functional>

class QAbstractButton;
class QAction;
class QFrame;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QObject;
class QScrollArea;
class QSlider;
class QTabWidget;
class QWidget;
class QsciScintilla;

namespace qf::app {

using Dispatch = std::function<void(shell::CommandId command, QObject *sender)>;

struct WindowParts {
    QWidget *central = nullptr;          // the window's central widget; parent of the hidden controls
    QFrame *Panel1 = nullptr;            // top bar
    QFrame *Panel3 = nullptr;            // file commands
    QTabWidget *PageControl1 = nullptr;  // command tabs
    QFrame *Panel6 = nullptr;            // clock
    QLabel *imgHeure = nullptr;
    QFrame *Panel2 = nullptr;  // palette
    QFrame *Panel5 = nullptr;
    QScrollArea *Table = nullptr;        // the palette's scroll box, empty
    QWidget *TableContents = nullptr;    // Table's scrolled widget: parent of the palette buttons
    QFrame *Panel4 = nullptr;            // bottom strip
    QTabWidget *PageControl2 = nullptr;  // documents, empty
    QMenuBar *MainMenu1 = nullptr;
    QsciScintilla *SynEdit1 = nullptr;          // hidden
    QsciScintilla *SynEdit2 = nullptr;          // hidden
    QSlider *ReshowTimeoutTrackBar = nullptr;   // hidden; the clock hint's refresh interval
    QHash<QString, QAbstractButton *> buttons;  // every table button, by object name
    QHash<QString, QMenu *> menus;              // by object name
    QHash<QString, QAction *> actions;          // every menu item, by object name
};

// Builds the shell into `window`, which should be empty. Call after the translation is installed:
// every text goes through translated() in the window's context. The window is left hidden, set to
// open maximised with the "Common" tab in front; its caption is the application title.
WindowParts buildMainWindow(QMainWindow &window, Dispatch dispatch);

// Every shortcut of the menu items (an item's second keys included), in table order.
QList<QKeySequence> menuShortcuts();

}  // namespace qf::app
