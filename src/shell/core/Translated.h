#pragma once
// Texts in the user's language. The window's own texts (captions, hints, menus and the notices of the
// window's helpers) are looked up under the window class's name; the feature modules' messages under
// "Messages". Both names are the contexts of the language files, so they never change.

#include <QCoreApplication>
#include <QString>

namespace qf::shell {

inline constexpr const char *kWindowContext = "TForm1";
inline constexpr const char *kMessagesContext = "Messages";

// `text` as the installed language file has it in `context`; `text` itself when it has none.
inline QString translated(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

}  // namespace qf::shell
