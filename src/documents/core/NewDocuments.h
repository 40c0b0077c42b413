#pragma once
// What the ten "new document" commands need to know about each kind: its template, the comment line that
// records when the document was created, where that line goes, and where a button leaves the caret.

#include "files/DocumentKind.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <array>

namespace qf::docs {

using files::DocumentKind;

// Which control created the document: the File-menu items and the file-panel buttons differ.
enum class NewTrigger { Menu, Button };

struct DocumentTemplate {
    DocumentKind kind;
    const char *templatePath;  // relative to the program's data folder
    const char *caption;       // the tab caption: the template's file name
    const char *datePrefix;
    const char *dateSuffix;
    int menuIndex;  // line index (from 0) the creation-date line is inserted before
    int buttonIndex;
    int buttonCaretDown;  // lines the caret moves down from line 1 after a button
};

const std::array<DocumentTemplate, 5> &documentTemplates();
const DocumentTemplate &documentTemplate(DocumentKind kind);

inline int creationLineIndex(const DocumentTemplate &templ, NewTrigger trigger)
{
    return trigger == NewTrigger::Menu ? templ.menuIndex : templ.buttonIndex;
}

// The locale's short date, a blank and its long time (without a time-zone name); the date alone when the
// time of day is exactly midnight.
QString creationDateText(const QDateTime &when, const QLocale &locale);

// The whole creation-date line of a kind, as UTF-8 bytes.
QByteArray creationDateLine(const DocumentTemplate &templ, const QString &dateText);

}  // namespace qf::docs
