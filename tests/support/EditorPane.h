#pragma once
// An editor under a line edit in a shown, active window: for tests of what a command does to the editor's
// bytes and whether it hands the keyboard focus to the editor (the line edit holds it before).

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QByteArray>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

// The bytes from `from` to `to`: QsciScintilla::bytes() hands back a terminating NUL as well.
inline QByteArray editorRange(const QsciScintilla &editor, long from, long to)
{
    return editor.bytes(static_cast<int>(from), static_cast<int>(to)).left(to - from);
}

inline QByteArray editorBytes(const QsciScintilla &editor)
{
    return editorRange(editor, 0, editor.SendScintilla(QsciScintilla::SCI_GETLENGTH));
}

class EditorPane {
protected:
    QWidget m_window;
    QsciScintilla *m_editor = nullptr;
    QLineEdit *m_elsewhere = nullptr;

    // Builds and shows the window; false when it never became active.
    bool showPane(QSize size = QSize(800, 600))
    {
        auto *layout = new QVBoxLayout(&m_window);
        m_elsewhere = new QLineEdit(&m_window);
        m_editor = new QsciScintilla(&m_window);
        layout->addWidget(m_elsewhere);
        layout->addWidget(m_editor);
        m_window.resize(size);
        m_window.show();
        m_window.activateWindow();
        return QTest::qWaitForWindowActive(&m_window);
    }
    QByteArray range(long from, long to) const { return editorRange(*m_editor, from, to); }
    QByteArray document() const { return editorBytes(*m_editor); }
};
