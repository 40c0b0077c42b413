#include "completion/ui/Provider.h"

#include <algorithm>

namespace qf::completion {

QKeySequence Provider::shortcut()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Space);
}

Provider::Provider(const QString &objectName, QObject *parent) : QObject(parent)
{
    setObjectName(objectName);
}

void Provider::setExecuteHandler(std::function<void()> handler)
{
    m_executeHandler = std::move(handler);
}

const std::vector<std::string> &Provider::execute(std::string_view word)
{
    m_list.currentString.assign(word);
    if (m_executeHandler)
        m_executeHandler();
    else
        m_list.itemList.clear();
    return m_list.itemList;
}

void Provider::setPopupSize(int width, int lines)
{
    // A popup too small to read or grab again would be a trap the user cannot get out of.
    m_popupWidth = std::max(width, 60);
    m_linesInWindow = std::max(lines, 1);
}

}  // namespace qf::completion
