/*
 * Turns a command name into an insertion at the editor's caret. A name is first tested for the
 * colour command, which asks through the dialog and remembers the answer in m_colours; any other
 * name is looked up as a ready snippet. Registered commands go through the same run() as direct
 * calls, so both behave alike.
 */
#include "snippets/ui/SnippetCommands.h"

#include "snippets/core/Catalogue.h"
#include "snippets/core/Palette.h"
#include "snippets/core/SnippetCommandIds.h"
#include "snippets/ui/InsertSnippet.h"

#include <QColor>
#include <QList>

#include <string>

namespace qf::snippets {
namespace {

constexpr std::string_view kColourControl = "btnColor";

bool isColourCommand(std::string_view name)
{
    return name == kColourControl || name == command::btnColorClick.name();
}

QColor toQColor(ColourValue value)
{
    return QColor(redOf(value), greenOf(value), blueOf(value));
}

ColourValue fromQColor(const QColor &colour)
{
    // rgb() yields 8-bit channels, so the casts lose nothing; any transparency is dropped.
    const QRgb rgb = colour.rgb();
    return makeColourValue(static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
                           static_cast<std::uint8_t>(qBlue(rgb)));
}

}  // namespace

void SnippetCommands::registerCommands(shell::CommandRegistry &registry, std::function<QsciScintilla *()> activeEditor)
{
    // The stored action captures this, so the object must outlive the registry's use of it. The
    // editor is fetched at each run, not at registration, so it follows the active document.
    auto add = [&](shell::CommandId id) {
        // A button and a menu item inserting the same share their command: it is registered once.
        if (!registry.contains(id))
            registry.add(id, [this, id, activeEditor](QObject *) { run(id.name(), activeEditor()); });
    };
    for (const CatalogueEntry &entry : htmlCatalogue())
        add(entry.command);
    for (const CatalogueEntry &entry : cssCatalogue())
        add(entry.command);
    // The palette's buttons are built from the palette table, whose handler names are static text.
    for (const PaletteEntry &entry : palette())
        add(shell::CommandId(entry.handler));
    add(command::btnColorClick);
}

bool SnippetCommands::handles(std::string_view name)
{
    return isColourCommand(name) || snippetForCommand(name).has_value();
}

bool SnippetCommands::run(std::string_view name, QsciScintilla *editor)
{
    // The colour command counts as handled even without an editor or after a cancel.
    if (isColourCommand(name)) {
        chooseColour(editor);
        return true;
    }
    const std::optional<Snippet> snippet = snippetForCommand(name);
    if (!snippet)
        return false;
    insertSnippet(editor, *snippet);
    return true;
}

bool SnippetCommands::run(QStringView name, QsciScintilla *editor)
{
    // The view passed on points into this array, which therefore needs a name and must live until
    // run() returns.
    const QByteArray utf8 = name.toUtf8();
    return run(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), editor);
}

void SnippetCommands::chooseColour(QsciScintilla *editor)
{
    if (editor == nullptr)
        return;
    QList<QColor> custom;
    for (const ColourValue value : m_colours.customColours())
        custom.append(toQColor(value));
    const std::optional<QColor> chosen = m_dialogs.chooseColor(toQColor(m_colours.initial()), custom);
    if (!chosen)
        return;
    const ColourValue value = fromQColor(*chosen);
    // Reached only after a choice, so a cancelled dialog leaves the remembered colour unchanged.
    m_colours.confirm(value);
    const std::string text = colourText(value);
    insertSnippet(editor, Snippet{text, CaretPlacement::atEnd(), true});
}

}  // namespace qf::snippets
