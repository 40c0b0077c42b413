#pragma once
// Editor text with the caret written as '|': "<p>|</p>" loads that text with the caret between the tags,
// and reading back gives the same form, so a test states text and caret in one string.

#include <Qsci/qsciscintilla.h>

#include <QByteArray>

inline void loadWithCaret(QsciScintilla &editor, const QByteArray &marked)
{
    const qsizetype caret = marked.indexOf('|');
    QByteArray text = marked;
    text.remove(caret, 1);
    editor.SendScintilla(QsciScintilla::SCI_SETTEXT, text.constData());
    editor.SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
    editor.SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(caret));
}

inline QByteArray textWithCaret(const QsciScintilla &editor)
{
    QByteArray text = editor.bytes(0, editor.length()).chopped(1);
    text.insert(editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS), '|');
    return text;
}
