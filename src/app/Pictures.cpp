/*
 * Finds the icon for a picture index. pictureRow() supplies theme names and a drawing script;
 * choosePicture() tries the names in the current theme, then in the files of the fallback themes,
 * and last has the script painted. picture() keeps the outcome until the theme name changes.
 * ensureIconTheme() has to run before the first lookup, because themeFiles() lists a theme's files
 * once, from the search paths of that moment, and keeps that list.
 */
#include "Pictures.h"

#include "PictureDrawing.h"
#include "WindowTables.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegularExpression>
#include <QStandardPaths>

namespace qf::app {

namespace {

const QStringList kFallbackThemes{QStringLiteral("breeze"), QStringLiteral("Adwaita")};

bool themeInstalled(const QString &theme)
{
    // A folder without index.theme does not count as an installed theme.
    for (const QString &root : QIcon::themeSearchPaths()) {
        if (QFileInfo::exists(root + u'/' + theme + QStringLiteral("/index.theme")))
            return true;
    }
    return false;
}

// The picture files of one installed theme, by icon name. Qt looks only in the current theme and its
// parents, so the fallback themes are searched here directly.
class ThemeFiles {
public:
    explicit ThemeFiles(const QString &theme)
    {
        // Matches "22" and "22x22", capturing 22; "scalable" does not match and leaves the size at
        // 0.
        static const QRegularExpression sizeDir(QStringLiteral("^(\\d+)(x\\d+)?$"));
        for (const QString &root : QIcon::themeSearchPaths()) {
            const QString base = root + u'/' + theme;
            if (!QFileInfo(base).isDir())
                continue;
            QDirIterator it(base, {QStringLiteral("*.svg"), QStringLiteral("*.png")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QFileInfo info = it.fileInfo();
                int size = 0;  // 0: scalable
                // Only folders below the theme's own are looked at, so a number in the root path
                // is not taken for a size.
                for (const QString &part : info.path().mid(base.size()).split(u'/', Qt::SkipEmptyParts)) {
                    if (const auto match = sizeDir.match(part); match.hasMatch())
                        size = match.captured(1).toInt();
                }
                // "go-next.svg" has 11 characters: 11 - 3 - 1 leaves the 7 of "go-next".
                const QString name = info.fileName().left(info.fileName().size() - info.suffix().size() - 1);
                m_files[name].append({path, size});
            }
        }
    }

    QIcon icon(const QString &name) const
    {
        QIcon icon;
        // An unknown name has no files and gives a null icon, which makes choosePicture() go on to
        // the next name.
        for (const File &file : m_files.value(name))
            icon.addFile(file.path, file.size > 0 ? QSize(file.size, file.size) : QSize());
        return icon;
    }

private:
    struct File {
        QString path;
        int size;
    };
    QHash<QString, QList<File>> m_files;
};

const ThemeFiles &themeFiles(const QString &theme)
{
    static QHash<QString, ThemeFiles *> cache;  // built on first need, kept for the program's life
    auto it = cache.find(theme);
    if (it == cache.end())
        it = cache.insert(theme, new ThemeFiles(theme));
    // The hash stores pointers, so the reference returned stays valid when a later insert moves
    // the entries.
    return **it;
}

const PictureRow *pictureRow(int index)
{
    // The index is matched against the row's own field, not its place in the table.
    for (const PictureRow &row : pictures()) {
        if (row.index == index)
            return &row;
    }
    return nullptr;
}

// Colour and width carry over from one command to the next, so each case that changes pen or brush
// for itself puts them back before it ends.
void paint(QPainter &p, const std::vector<DrawCommand> &commands)
{
    QColor colour(0x33, 0x33, 0x33);
    qreal width = 1;
    const auto apply = [&] {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(colour);
    };
    apply();
    for (const DrawCommand &c : commands) {
        const auto &n = c.numbers;
        const auto box = [&] { return QRectF(n[0], n[1], n[2], n[3]); };
        switch (c.op) {
        case 'c':
            colour = QColor::fromRgb(c.colour);
            apply();
            break;
        case 'w':
            width = n[0];
            apply();
            break;
        case 'r':
            p.setBrush(Qt::NoBrush);
            p.drawRect(box());
            p.setBrush(colour);
            break;
        case 'f':
            // No pen is involved: "f 2 2 4 4" covers 2 to 6, while "r 2 2 4 4" at width 1 reaches
            // from 1.5 to 6.5.
            p.fillRect(box(), colour);
            break;
        case 'o':
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(box());
            p.setBrush(colour);
            break;
        case 'O':
            // A pen would widen the ellipse by half its width on each side.
            p.setPen(Qt::NoPen);
            p.drawEllipse(box());
            apply();
            break;
        case 'l':
            p.drawLine(QPointF(n[0], n[1]), QPointF(n[2], n[3]));
            break;
        case 'a':
            // Qt counts arc angles in sixteenths of a degree: 90 becomes 1440.
            p.drawArc(box(), int(n[4] * 16), int(n[5] * 16));
            break;
        case 'p': {
            QPolygonF polygon;
            for (size_t i = 0; i + 1 < n.size(); i += 2)
                polygon << QPointF(n[i], n[i + 1]);
            p.setPen(Qt::NoPen);
            p.drawPolygon(polygon);
            apply();
            break;
        }
        case 't': {
            QFont font = p.font();
            // Qt needs a pixel size above 0, and int() cuts 0.5 down to 0.
            font.setPixelSize(qMax(1, int(n[4])));
            font.setBold(true);
            p.setFont(font);
            p.drawText(box(), Qt::AlignCenter, c.text);
            break;
        }
        default:
            break;
        }
    }
}

QPixmap drawAt(const std::vector<DrawCommand> &commands, int scale)
{
    QPixmap pixmap(16 * scale, 16 * scale);
    // A new pixmap holds undefined pixels until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Scripts keep their 16 x 16 coordinates; at scale 2 they fill 32 x 32 pixels.
    p.scale(scale, scale);
    paint(p, commands);
    return pixmap;
}

}  // namespace

void ensureIconTheme()
{
    // Some platforms (offscreen, a bare X server) give Qt no icon directories: add the usual ones.
    QStringList paths = QIcon::themeSearchPaths();
    QStringList standard = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                     QStandardPaths::LocateDirectory);
    standard.prepend(QDir::homePath() + QStringLiteral("/.icons"));
    for (const QString &path : standard) {
        if (!paths.contains(path) && QFileInfo(path).isDir())
            paths.append(path);
    }
    if (paths != QIcon::themeSearchPaths())
        QIcon::setThemeSearchPaths(paths);

    QString fallback;
    for (const QString &theme : kFallbackThemes) {
        if (themeInstalled(theme)) {
            fallback = theme;
            break;
        }
    }
    if (fallback.isEmpty())
        return;  // the program's own drawings stand in
    QIcon::setFallbackThemeName(fallback);
    const QString current = QIcon::themeName();
    // A theme already named is kept if it is installed, except hicolor, the common base that other
    // themes fall back on.
    if (current.isEmpty() || current == QStringLiteral("hicolor") || !themeInstalled(current))
        QIcon::setThemeName(fallback);
}

QIcon drawnPicture(int index)
{
    const PictureRow *row = pictureRow(index);
    const auto commands = row ? parseDrawing(QString::fromUtf8(row->drawing)) : std::nullopt;
    // A drawing that does not parse is caught by the tests; draw a plain frame rather than nothing.
    const std::vector<DrawCommand> frame = *parseDrawing(u"c 333333; r 1.5 1.5 13 13");
    // A missing row, a script that fails to parse and one without commands all end in the frame.
    const auto &use = commands && !commands->empty() ? *commands : frame;
    QIcon icon;
    icon.addPixmap(drawAt(use, 1));
    icon.addPixmap(drawAt(use, 2));
    return icon;
}

PictureChoice choosePicture(int index)
{
    const PictureRow *row = pictureRow(index);
    const QStringList names = row ? QString::fromUtf8(row->themeNames).split(u' ', Qt::SkipEmptyParts) : QStringList{};
    for (const QString &name : names) {
        // Qt falls back on shorter names ("insert-table" -> "insert"); only an exact match fits the hint.
        const QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull() && icon.name() == name)
            return {icon, PictureSource::DesktopTheme, name};
    }
    // Themes are the outer loop: breeze's match for a later name wins over Adwaita's match for the
    // first.
    for (const QString &theme : kFallbackThemes) {
        // The current theme was already tried above.
        if (theme == QIcon::themeName() || !themeInstalled(theme))
            continue;
        for (const QString &name : names) {
            const QIcon icon = themeFiles(theme).icon(name);
            if (!icon.isNull())
                return {icon, PictureSource::FallbackTheme, name};
        }
    }
    return {drawnPicture(index), PictureSource::Drawing, {}};
}

QIcon picture(int index)
{
    static QHash<int, QIcon> cache;
    static QString cachedTheme;
    // Any cached icon may come from the old theme, so a change of name drops them all.
    if (cachedTheme != QIcon::themeName()) {
        cache.clear();
        cachedTheme = QIcon::themeName();
    }
    auto it = cache.find(index);
    if (it == cache.end())
        it = cache.insert(index, choosePicture(index).icon);
    return *it;
}

}  // namespace qf::app
