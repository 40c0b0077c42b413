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

bool IsColourCommand(std::string_view name) {
    return name == kColourControl || name == command::btnColorClick.name();
}

QColor ToQColor(ColourValue value) { return QColor(RedOf(value), GreenOf(value), BlueOf(value)); }

ColourValue FromQColor(const QColor &colour) {
    const QRgb rgb = colour.rgb();
    return MakeColourValue(static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
                           static_cast<std::uint8_t>(qBlue(rgb)));
}

}  // namespace

void SnippetCommands::registerCommands(shell::CommandRegistry &registry,
                                       std::function<QsciScintilla *()> activeEditor) {
    auto add = [&](shell::CommandId id) {
        registry.add(id, [this, id, activeEditor](QObject *) { run(id.name(), activeEditor()); });
    };
    for (const CatalogueEntry &entry : HtmlCatalogue()) add(entry.command);
    for (const CatalogueEntry &entry : CssCatalogue()) add(entry.command);
    // The palette's buttons are built from the palette table, whose handler names are static text.
    for (const PaletteEntry &entry : Palette()) add(shell::CommandId(entry.handler));
    add(command::btnColorClick);
}

bool SnippetCommands::Handles(std::string_view name) {
    return IsColourCommand(name) || SnippetForCommand(name).has_value();
}

bool SnippetCommands::run(std::string_view name, QsciScintilla *editor) {
    if (IsColourCommand(name)) {
        chooseColour(editor);
        return true;
    }
    const std::optional<Snippet> snippet = SnippetForCommand(name);
    if (!snippet) return false;
    InsertSnippet(editor, *snippet);
    return true;
}

bool SnippetCommands::run(QStringView name, QsciScintilla *editor) {
    const QByteArray utf8 = name.toUtf8();
    return run(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), editor);
}

void SnippetCommands::chooseColour(QsciScintilla *editor) {
    if (editor == nullptr) return;
    QList<QColor> custom;
    for (const ColourValue value : colours_.customColours()) custom.append(ToQColor(value));
    const std::optional<QColor> chosen = dialogs_.chooseColor(ToQColor(colours_.initial()), custom);
    if (!chosen) return;
    const ColourValue value = FromQColor(*chosen);
    colours_.confirm(value);
    const std::string text = ColourText(value);
    InsertSnippet(editor, Snippet{text, CaretPlacement::AtEnd(), true});
}

}  // namespace qf::snippets
