/*
 * Works out how to start a browser, without starting it. The three functions are steps that a
 * caller chains: findDesktopEntry() gives a path, the contents of that file go to
 * desktopEntryExec(), and the string it returns goes to browserCommand() with the page's URL. They
 * share no state, and an empty Exec string ends as a null command.
 */
#include "preview/core/BrowserLaunch.h"

#include <QDir>
#include <QFileInfo>

namespace qf::preview {

QString desktopEntryExec(const QByteArray &desktopFile)
{
    bool inMainGroup = false;
    for (const QByteArray &rawLine : desktopFile.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            // Evaluated anew at each group header, so an Exec line in a later group, such as a
            // desktop action's, is not taken.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup || !line.startsWith("Exec"))
            continue;
        const qsizetype equals = line.indexOf('=');
        // The prefix test above also lets "Exec[fr]" through; comparing the whole key rejects it,
        // while "Exec = name" still passes.
        if (equals < 0 || line.left(equals).trimmed() != "Exec")
            continue;
        return QString::fromUtf8(line.mid(equals + 1).trimmed());
    }
    return {};
}

// For example, "/opt/a b/run" in quotes followed by --new %u %i gives three items: /opt/a b/run,
// --new and the link.
std::optional<QStringList> browserCommand(const QString &exec, const QUrl &url)
{
    // Split into words: a double-quoted word may hold spaces; inside it \" \` \$ \\ are escapes.
    struct Word {
        QString text;
        bool quoted = false;
    };
    QList<Word> words;
    Word word;
    bool inWord = false, inQuotes = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                // The next character is taken as it stands, whichever it is, so \" does not close
                // the quotes. Outside quotes a backslash is an ordinary character.
                word.text += exec.at(++i);
            } else {
                word.text += c;
            }
        } else if (c == QLatin1Char('"')) {
            // Setting inWord here makes "" count as an empty argument. Quotes may also open in the
            // middle of a word: a"b c"d is the single word ab cd.
            inQuotes = inWord = word.quoted = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                words.append(word);
            word = {};
            inWord = false;
        } else {
            word.text += c;
            inWord = true;
        }
    }
    if (inQuotes)
        return std::nullopt;
    // The last word has no blank after it to end it.
    if (inWord)
        words.append(word);

    // The program itself must be named: a line starting with a field code would run the link.
    if (words.isEmpty() || (words.first().text.size() == 2 && words.first().text.at(0) == QLatin1Char('%')))
        return std::nullopt;
    QStringList command;
    bool placed = false;
    const QString link = url.toString(QUrl::FullyEncoded);
    // For a file URL ending in a%20b.html the link keeps the %20, while the local path has a real
    // space. Other URLs have no local path, so %f gets the link.
    const QString local = url.isLocalFile() ? url.toLocalFile() : link;
    for (const Word &w : words) {
        // Field codes stand as whole words; %% is a literal percent sign.
        if (w.text.size() == 2 && w.text.at(0) == QLatin1Char('%')) {
            const QChar code = w.text.at(1);
            if (code == QLatin1Char('u') || code == QLatin1Char('U')) {
                command << link;
                placed = true;
            } else if (code == QLatin1Char('f') || code == QLatin1Char('F')) {
                command << local;
                placed = true;
            } else if (code == QLatin1Char('%')) {
                command << QStringLiteral("%");
            }
            continue;  // %i, %c, %k and the deprecated codes: nothing
        }
        QString text = w.text;
        text.replace(QStringLiteral("%%"), QStringLiteral("%"));
        command << text;
    }
    // A program written as "" passes the field code check above but names nothing to run.
    if (command.isEmpty() || command.first().isEmpty())
        return std::nullopt;
    if (!placed)
        command << link;
    return command;
}

QString findDesktopEntry(const QString &desktopId)
{
    // The id becomes part of a path below, so one holding a slash is refused; subfolders are
    // reached only by replacing dashes.
    if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/')))
        return {};
    QStringList roots;
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or relative XDG_DATA_HOME falls back to the default. The user's folder goes first,
    // so that its entry wins over a system one with the same id.
    roots << (QDir::isAbsolutePath(dataHome) ? dataHome : QDir::homePath() + QStringLiteral("/.local/share"));
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString &dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            roots << dir;
    for (const QString &root : roots) {
        // "vendor-name.desktop" may also live as applications/vendor/name.desktop.
        QString relative = desktopId;
        // Each turn replaces the first dash left: a-b-c.desktop is tried as such, then as
        // a/b-c.desktop and a/b/c.desktop, before the next root gets its turn.
        for (;;) {
            const QString candidate = root + QStringLiteral("/applications/") + relative;
            if (QFileInfo(candidate).isFile())
                return candidate;
            const qsizetype dash = relative.indexOf(QLatin1Char('-'));
            if (dash < 0)
                break;
            relative[dash] = QLatin1Char('/');
        }
    }
    return {};
}

}  // namespace qf::preview
