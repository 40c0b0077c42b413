#pragma once
// Access keys of menu captions: "&File" shows "File" with F underlined and opens with Alt+F; "&&" is a
// plain "&".

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QStringList>

namespace qf::test {

// The caption as the user reads it.
inline QString withoutMnemonic(const QString &caption)
{
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        plain += caption[i];
    }
    return plain;
}

// The access key of a caption, upper case; null when it has none.
inline QChar mnemonicOf(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1].toUpper();
        ++i;
    }
    return {};
}

// What is wrong with the access keys of `actions` (the items of one menu, or the menus of the bar): an
// item without one, or two sharing one. Submenus are looked at too.
inline QStringList mnemonicProblems(const QList<QAction *> &actions, const QString &where)
{
    QStringList problems;
    QHash<QChar, QString> taken;
    for (const QAction *action : actions) {
        if (action->isSeparator())
            continue;
        const QChar key = mnemonicOf(action->text());
        if (key.isNull())
            problems << where + QStringLiteral(": no access key in ") + action->text();
        else if (taken.contains(key))
            problems << where + QStringLiteral(": ") + taken.value(key) + QStringLiteral(" and ") + action->text();
        else
            taken.insert(key, action->text());
        if (action->menu())
            problems << mnemonicProblems(action->menu()->actions(), action->text());
    }
    return problems;
}

inline QStringList mnemonicProblems(const QMenuBar &bar)
{
    return mnemonicProblems(bar.actions(), QStringLiteral("menu bar"));
}

}  // namespace qf::test
