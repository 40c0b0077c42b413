#pragma once
// What the document area shows while no document is open: a start with one click (new HTML, new CSS,
// open, from the window's welcome table) and the recent files. It lies over the empty document tab control
// and steps aside as soon as a document opens.

#include "MainWindowBuilder.h"
#include "desktop/core/RecentFiles.h"

#include <QWidget>

#include <functional>

class QTabWidget;
class QVBoxLayout;

namespace qf::app {

class WelcomeView : public QWidget {
    Q_OBJECT
public:
    using RecentEntries = std::function<QList<desktop::RecentFiles::Entry>()>;
    using OpenFile = std::function<void(const QString &path)>;

    // Covers `documents` whenever it has no tab. `dispatch` runs the commands of the table's buttons,
    // `recent` gives the recent files, `open` opens one of them.
    WelcomeView(QTabWidget &documents, Dispatch dispatch, RecentEntries recent, OpenFile open);

    // Shows itself when the document tab control is empty and hides otherwise.
    void follow();
    // Lists the recent files again (they changed, or their files came or went).
    void refreshRecent();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTabWidget &m_documents;
    RecentEntries m_recent;
    OpenFile m_open;
    QVBoxLayout *m_recentList = nullptr;
};

}  // namespace qf::app
