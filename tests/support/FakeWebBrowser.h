#pragma once
// A stand-in for the desktop's web browser: it records every page it is asked to show, with the bytes the
// page held at that moment, and starts nothing.

#include "preview/ui/WebBrowser.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QUrl>

struct FakeWebBrowser : qf::preview::WebBrowser {
    struct Shown {
        QUrl page;
        QByteArray bytes;  // what the file held when the browser was started on it
    };
    QList<Shown> shown;
    bool fails = false;  // answer as a desktop without any browser

    bool show(const QUrl &page, QString *error) override
    {
        QFile file(page.toLocalFile());
        shown.append({page, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()});
        if (fails && error)
            *error = QStringLiteral("no browser");
        return !fails;
    }
};
