#include "NewDocuments.h"

#include <QRegularExpression>

namespace qf::docs {

// Files, lines and kinds come from the file layer.
using namespace files;

const std::array<DocumentTemplate, 5> &documentTemplates()
{
    // JavaScript documents get the HTML comment form on purpose: templates are often pasted into pages.
    static const std::array<DocumentTemplate, 5> templates{{
        {DocumentKind::Html, "ressources/SansNom.html", "SansNom.html", "<!-- Creation date : ", " -->", 1, 1, 14},
        {DocumentKind::Xhtml, "ressources/SansNom.xhtml", "SansNom.xhtml", "  <!-- Creation date : ", " -->", 2, 2, 15},
        {DocumentKind::Css, "ressources/SansNom.css", "SansNom.css", "/*Creation date : ", "*/", 2, 1, 3},
        {DocumentKind::Xml, "ressources/SansNom.xml", "SansNom.xml", "<!-- Creation date : ", " -->", 2, 1, 3},
        {DocumentKind::JavaScript, "ressources/SansNom.js", "SansNom.js", "<!-- Creation date : ", " -->", 1, 1, 3},
    }};
    return templates;
}

const DocumentTemplate &documentTemplate(DocumentKind kind)
{
    for (const DocumentTemplate &s : documentTemplates()) {
        if (s.kind == kind)
            return s;
    }
    return documentTemplates().front();
}

namespace {
// Qt's long time format carries a time-zone name ("t", "tt", ...); the line records local time only.
QString longTimeFormatWithoutZone(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
    format.replace(zone, QStringLiteral(" "));
    return format.trimmed();
}
}  // namespace

QString creationDateText(const QDateTime &when, const QLocale &locale)
{
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() == QTime(0, 0, 0, 0))
        return date;
    return date + u' ' + locale.toString(when.time(), longTimeFormatWithoutZone(locale));
}

QByteArray creationDateLine(const DocumentTemplate &templ, const QString &dateText)
{
    return QByteArray(templ.datePrefix) + dateText.toUtf8() + QByteArray(templ.dateSuffix);
}

}  // namespace qf::docs
