#pragma once
// Showing a page in the user's web browser, behind an interface: the window tests put a fake in its place
// and look at the link it was handed, and no test ever starts a real browser.

#include <QString>
#include <QUrl>

namespace qf::preview {

class WebBrowser {
public:
    virtual ~WebBrowser() = default;
    // Starts the browser on `page` and returns at once; false, with `error` saying why, when no browser
    // could be started.
    virtual bool show(const QUrl &page, QString *error) = 0;
};

// The desktop's browser: the application registered for http links (its desktop entry's command, run
// without a shell), else Debian's x-www-browser, else whatever QDesktopServices finds.
class DesktopWebBrowser : public WebBrowser {
public:
    bool show(const QUrl &page, QString *error) override;
};

}  // namespace qf::preview
