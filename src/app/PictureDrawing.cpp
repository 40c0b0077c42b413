/*
 * Turns a drawing script into a list of commands, or into nothing at the first mistake. The script
 * is cut at ';', each part into words, and the one-letter first word decides through numberCount()
 * how many numbers must follow. paint() in Pictures.cpp indexes those numbers without looking at
 * their count, so the checks here are what keeps it within bounds.
 */
#include "PictureDrawing.h"

#include <QStringList>

namespace qf::app {

namespace {

// How many numbers each command takes; -1 for the polygon's even count of at least six.
int numberCount(char op)
{
    switch (op) {
    case 'w':
        return 1;
    case 'r':
    case 'f':
    case 'o':
    case 'O':
    case 'l':
        return 4;
    case 'a':
        return 6;
    case 't':
        return 5;
    case 'p':
        return -1;
    default:
        // 'c' ends up here too, so parseDrawing() has to handle colours before it asks for a
        // count.
        return -2;
    }
}

}  // namespace

std::optional<std::vector<DrawCommand>> parseDrawing(QStringView script, QString *error)
{
    const auto fail = [error](const QString &why) -> std::optional<std::vector<DrawCommand>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    std::vector<DrawCommand> commands;
    for (QStringView part : script.split(u';', Qt::SkipEmptyParts)) {
        const QStringList words = part.trimmed().toString().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        if (words.first().size() != 1)
            return fail(QStringLiteral("unknown command \"%1\"").arg(words.first()));
        DrawCommand command;
        // A character outside Latin-1 becomes 0, which numberCount() then reports as unknown.
        command.op = char(words.first().at(0).toLatin1());
        if (command.op == 'c') {
            bool ok = words.size() == 2 && words[1].size() == 6;
            if (ok)
                command.colour = words[1].toUInt(&ok, 16);
            if (!ok)
                return fail(QStringLiteral("bad colour in \"%1\"").arg(part.toString()));
            commands.push_back(std::move(command));
            continue;
        }
        const int wanted = numberCount(command.op);
        if (wanted == -2)
            return fail(QStringLiteral("unknown command \"%1\"").arg(words.first()));
        const qsizetype available = words.size() - 1;
        // In "t 0 0 16 16 10 A B" seven words follow the letter: five are read as numbers, and "A
        // B", from index 6 on, is the text.
        const qsizetype numbers = command.op == 't' ? std::min<qsizetype>(available, 5) : available;
        for (qsizetype i = 1; i <= numbers; ++i) {
            bool ok = false;
            command.numbers.push_back(words[i].toDouble(&ok));
            if (!ok)
                return fail(QStringLiteral("\"%1\" is not a number in \"%2\"").arg(words[i], part.toString()));
        }
        if (command.op == 't') {
            if (available < 6)
                return fail(QStringLiteral("text command without text: \"%1\"").arg(part.toString()));
            command.text = words.mid(6).join(u' ');
        } else if (wanted == -1 ? (numbers < 6 || numbers % 2 != 0) : numbers != wanted) {
            return fail(QStringLiteral("wrong number of values in \"%1\"").arg(part.toString()));
        }
        commands.push_back(std::move(command));
    }
    // An empty script gives an empty list, not nullopt; drawnPicture() tests for both.
    return commands;
}

}  // namespace qf::app
