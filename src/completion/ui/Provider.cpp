#include "completion/ui/Provider.h"

#include <algorithm>

namespace qf::completion {

QKeySequence Provider::shortcut() { return QKeySequence(Qt::CTRL | Qt::Key_Space); }

Provider::Provider(const QString &objectName, QObject *parent) : QObject(parent) { setObjectName(objectName); }

void Provider::setExecuteHandler(std::function<void()> handler) { executeHandler_ = std::move(handler); }

const std::vector<std::string> &Provider::execute(std::string_view word)
{
    list_.currentString.assign(word);
    if (executeHandler_)
        executeHandler_();
    else
        list_.itemList.clear();
    return list_.itemList;
}

void Provider::setPopupSize(int width, int lines)
{
    // A popup too small to read or grab again would be a trap the user cannot get out of.
    popupWidth_ = std::max(width, 60);
    linesInWindow_ = std::max(lines, 1);
}

}  // namespace qf::completion
