/*
 * Checks the HTML and CSS snippet tables as plain data, without opening an editor. One
 * parameterised suite runs over the entries of both tables and tests the text rules, the caret
 * rules and the spot that landingSpot computes against the hand-written landings in
 * ExpectedLandings.h. The plain tests then look across entries: group sizes, unique names,
 * commands shared by two controls, exact lines of chosen blocks and lookup by name. linesOf does
 * the splitting wherever a test needs single lines, so its treatment of line breaks underlies the
 * line counts and caret arithmetic here.
 */
#include "snippets/core/Catalogue.h"
#include "ExpectedLandings.h"
#include "snippets/core/InsertionPlan.h"
#include "snippets/core/Palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace qf::snippets {

// Failure messages name the command rather than dumping its bytes.
void PrintTo(const CatalogueEntry &entry, std::ostream *out)
{
    *out << entry.control;
}

namespace {

// Copies both tables into one list, HTML first and CSS after. Table order is kept, and the test
// for shared commands depends on that.
std::vector<CatalogueEntry> allEntries()
{
    // Begin and end come from separate calls, so a catalogue function has to return a view of the
    // same storage each time.
    std::vector<CatalogueEntry> all(htmlCatalogue().begin(), htmlCatalogue().end());
    all.insert(all.end(), cssCatalogue().begin(), cssCatalogue().end());
    return all;
}

// Splits at CR LF only: a lone CR or LF stays inside its line, where the invariants catch it.
std::vector<std::string> linesOf(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    // Steps over both bytes of each break: in "a\r\nb" the break is at 1, so "a" is stored and the
    // next search starts at 3.
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string_view::npos; from = at + 2) {
        lines.emplace_back(text.substr(from, at - from));
    }
    // The remainder is added even when it is empty. Text without a break therefore gives one line,
    // and text that ends in a break gives a last empty line, which the rules test looks for.
    lines.emplace_back(text.substr(from));
    return lines;
}

// Two bytes in UTF-8; the erase in the rules test removes exactly that many.
constexpr std::string_view kRegisteredSign = "\xC2\xAE";

// Holds no state of its own: whatever a test needs comes from its parameter.
class EveryCatalogueEntry : public testing::TestWithParam<CatalogueEntry> {};

TEST_P(EveryCatalogueEntry, KeepsTheTextAndPlacementRules)
{
    const CatalogueEntry &entry = GetParam();
    const std::string_view text = entry.snippet.text;
    const std::vector<std::string> lines = linesOf(text);
    const int lineCount = static_cast<int>(lines.size());

    // Stops here on empty text, since the later checks on the last line would only repeat the same
    // failure.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(std::string(entry.control) + "Click", handlerOf(entry));
    // The Common-menu item br is the one entry that must leave the focus where it was; its button
    // twin btnBr does take it.
    EXPECT_EQ(entry.snippet.focusEditor, entry.control != "br");

    for (const std::string &line : lines) {
        EXPECT_EQ(line.find_first_of("\r\n\t"), std::string::npos) << "stray break or tab in: " << line;
        EXPECT_FALSE(!line.empty() && line.back() == ' ') << "trailing space in: " << line;
        std::string withoutSign = line;
        // Only the footer block may hold the sign, and only its first occurrence in a line is
        // removed, so a second one in that line still fails the ASCII check.
        if (entry.control == "btnFooterHTML") {
            if (const auto at = withoutSign.find(kRegisteredSign); at != std::string::npos)
                withoutSign.erase(at, 2);
        }
        for (const char c : withoutSign) {
            // Without the cast, a platform with signed char would see bytes from 0x80 up as
            // negative numbers, and they would pass the comparison.
            EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80) << "non-ASCII byte in: " << line;
        }
    }
    EXPECT_FALSE(lines.back().empty()) << "text ends with a line break";

    const CaretPlacement &placement = entry.snippet.placement;
    switch (placement.kind) {
    case CaretPlacement::Kind::AtEnd:
        break;
    // Counts back from the end of the text, which gives a column only if there is a single line.
    // For example "<p></p>" has 7 characters, so 4 back lands at offset 3, between the tags. Going
    // back further than the text is long would leave the inserted block.
    case CaretPlacement::Kind::BackOnLine:
        EXPECT_EQ(lineCount, 1);
        EXPECT_GT(placement.columnsBack, 0);
        EXPECT_LE(placement.columnsBack, static_cast<int>(text.size()));
        break;
    case CaretPlacement::Kind::UpAndShift: {
        // With the target neither first nor last, at least three lines are needed.
        ASSERT_GE(lineCount, 3);
        const int target = lineCount - placement.linesUp;  // from 1
        // The first line starts wherever the caret stood before, so a column reckoned inside the
        // block would be wrong there. Stopping also keeps the index below from going under the
        // second line.
        ASSERT_GE(target, 2) << "the target line is the first";
        // The shift is relative to the end of the last line, where the caret stands after a plain
        // insertion, so it may be negative or positive.
        const int column = static_cast<int>(lines.back().size()) + placement.columnShift;  // from 0
        EXPECT_GE(column, 0);
        // Equality is allowed: the caret may stand right after the target line's last character.
        EXPECT_LE(column, static_cast<int>(lines[target - 1].size()));
        break;
    }
    }
}

// The landing the GUI-free plan computes is the one the commands describe, wherever the line began.
TEST_P(EveryCatalogueEntry, PlanLandsWhereTheCommandSays)
{
    const CatalogueEntry &entry = GetParam();
    const std::vector<std::string> lines = linesOf(entry.snippet.text);
    const int last = static_cast<int>(lines.size()) - 1;
    // Column 0 is a line start and 7 is the middle of a line. The second value shows whether the
    // plan adds the starting column on the first line and nowhere else.
    for (const int startColumn : {0, 7}) {
        SCOPED_TRACE(startColumn);
        Landing expected;
        if (const auto landing = test::findExpectedLanding(entry.control)) {
            expected.line = landing->line - 1;
            // The table counts from 1 and Landing from 0. btnH1 is listed at column 5, so a start
            // at 7 gives 5 - 1 + 7 = 11; a landing on a later line ignores the start.
            expected.column = landing->column - 1 + (landing->line == 1 ? startColumn : 0);
            const std::string &line = lines[expected.line];
            const std::size_t at = landing->column - 1;
            // Tests the table against the snippet itself, so a mistyped column shows up here and
            // not just as a mismatch with the plan.
            EXPECT_TRUE(line.substr(0, at).ends_with(landing->precededBy)) << line;
            EXPECT_TRUE(line.substr(at).starts_with(landing->followedBy)) << line;
        } else {
            expected.line = last;
            // Controls without a listed landing end after the text. A one-line "<br>" begun at
            // column 7 ends at 4 + 7 = 11; after a longer block only the last line's length
            // counts.
            expected.column = static_cast<int>(lines.back().size()) + (last == 0 ? startColumn : 0);
        }
        EXPECT_EQ(landingSpot(entry.snippet, startColumn), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(HtmlAndCss, EveryCatalogueEntry, testing::ValuesIn(allEntries()),
                         [](const testing::TestParamInfo<CatalogueEntry> &info) {
                             // The control becomes part of the test's name, so GoogleTest needs it
                             // to be unique and made of letters, digits and underscores.
                             return std::string(info.param.control);
                         });

TEST(Catalogue, HoldsEveryCommandOnceUnderItsOwnName)
{
    struct GroupCount {
        CommandGroup group;
        int count;
    };
    // Adding or moving a command means changing its group's count here as well.
    const GroupCount expected[] = {{CommandGroup::CommonTab, 12},      {CommandGroup::CommonMenu, 11},
                                   {CommandGroup::SpecializedTab, 14}, {CommandGroup::TablesAndListsTab, 3},
                                   {CommandGroup::FormTab, 11},        {CommandGroup::CssTab, 17}};
    const std::vector<CatalogueEntry> all = allEntries();
    for (const GroupCount &g : expected) {
        EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](const CatalogueEntry &e) { return e.group == g.group; }),
                  g.count);
    }
    EXPECT_EQ(cssCatalogue().size(), 17u);

    // Control and handler names are unique. A command is one control's, or shared by a Common-tab button
    // and the Common-menu item inserting the same snippet, and by no other.
    std::set<std::string_view> names{"btnColor", "btnColorClick"};
    // The keys and pointers refer to entries in the list above, which must not change while this
    // map is in use. The set above starts with the two colour command names, as that command opens
    // a dialog and has no catalogue entry.
    std::map<std::string_view, std::vector<const CatalogueEntry *>> byCommand;
    for (const CatalogueEntry &entry : all) {
        EXPECT_TRUE(names.insert(entry.control).second) << entry.control;
        EXPECT_TRUE(names.insert(handlerOf(entry)).second) << handlerOf(entry);
        byCommand[entry.command.name()].push_back(&entry);
    }
    int shared = 0;
    for (const auto &[command, entries] : byCommand) {
        if (entries.size() == 1) {
            // A command with a single control must leave the handler field empty; a filled one is
            // accepted only where two controls share a command.
            EXPECT_TRUE(entries[0]->handler.empty()) << command;
            continue;
        }
        ++shared;
        ASSERT_EQ(entries.size(), 2u) << command;
        // Entries were collected in table order, so the button must come before its menu item in
        // the catalogue.
        EXPECT_EQ(entries[0]->group, CommandGroup::CommonTab) << command;
        EXPECT_EQ(entries[1]->group, CommandGroup::CommonMenu) << command;
        EXPECT_EQ(entries[0]->snippet, entries[1]->snippet) << command;
        // A shared command needs a name of its own, so that it cannot be mistaken for one
        // particular control or handler.
        EXPECT_FALSE(names.count(command)) << command;
    }
    // There are eleven menu items but ten shared commands: br differs from btnBr in its focus
    // flag, so the two cannot have equal snippets.
    EXPECT_EQ(shared, 10);
    // Palette names go into the same set, which also catches a clash between the palette and the
    // catalogue.
    for (const PaletteEntry &entry : palette()) {
        EXPECT_TRUE(names.insert(entry.control).second) << entry.control;
        EXPECT_TRUE(names.insert(entry.handler).second) << entry.handler;
    }
    // A landing under an unknown name would never be looked up, and its command would quietly be
    // tested as ending after the text. This loop exposes such a row.
    for (const test::ExpectedLanding &landing : test::kExpectedLandings) {
        EXPECT_TRUE(snippetForCommand(landing.control).has_value()) << landing.control;
    }
}

TEST(Catalogue, MenuItemsInsertWhatTheirButtonsInsert)
{
    const std::pair<std::string_view, std::string_view> twins[] = {
        {"Titreh1", "btnH1"},    {"Textep", "btnTexte"},      {"br", "btnBr"},         {"Gras", "btnGras"},
        {"Italic", "btnItalic"}, {"Souligner", "btnSurlign"}, {"Strong", "btnStrong"}, {"AlignG", "BitBtn1"},
        {"AlignC", "BitBtn2"},   {"AlignD", "BitBtn3"},       {"AlignJ", "BitBtn4"},
    };
    for (const auto &[item, button] : twins) {
        SCOPED_TRACE(item);
        // value() throws for a missing command, so a renamed control fails the test at the pair
        // named in the trace.
        const Snippet menu = snippetForCommand(item).value();
        const Snippet twin = snippetForCommand(button).value();
        // Text and placement are compared apart from the focus flag, because whole snippets would
        // differ for br.
        EXPECT_EQ(menu.text, twin.text);
        EXPECT_EQ(menu.placement, twin.placement);
        EXPECT_EQ(menu.focusEditor, item != "br");
        EXPECT_TRUE(twin.focusEditor);
    }
}

// Block sizes and the lines easiest to get subtly wrong: doubled spaces, uneven indentation, the
// registered sign, and legacy spellings users' pages rely on.
TEST(Catalogue, BlocksHaveTheirLines)
{
    struct Block {
        std::string_view control;
        int lines;
        int lineNumber;
        std::string_view line;
    };
    const Block blocks[] = {
        {"btnMenuDeroulant", 8, 7,
         "                <input type=\"button\" onClick=\"location=this.form.menu.options[this.form.menu."
         "selectedIndex].value;\" value=\"TEXT TO INSERT ON THE BUTTON\">"},
        {"btnGaucheHtml", 5, 2, "     <img src=\"\" border=\"0\" width=\"381\" alt=\"l\" style=\"margin:10px\" />"},
        {"btnCentreHtml", 5, 1, "<div class=\"center\">"},
        {"btnDroitHtml", 5, 2, "     <img src=\"\" border=\"0\" width=\"381\" alt=\"\" style=\"margin:10px\" />"},
        {"btnEnteteHTML", 3, 2, "<img src=\"\" alt=\"entete\" class=\"titre\" />"},
        {"btnFooterHTML", 17, 7, "     <strong>\xC2\xAE</strong>"},
        {"btnFooterHTML", 17, 12,
         "     <img src=\"\" border=\"0\" width=\"78%\" title=\"accueil\"  alt=\"\" class=\"home\">"},
        {"btnLateralHTML", 11, 11, "<!-- /side menul -->"},
        {"btnLettrineHTML", 3, 2, "<p class=\"let\"></p>"},
        {"btnTableau", 10, 3, "             <td width=\"5000\"><div align=\"center\">&nbsp;</div></td>"},
        {"btnList", 3, 2, "    <li>LIST"},
        {"btnList2", 3, 2, "      <li>LIST"},
        {"btnCheckbox", 3, 2, "      <input type=\"checkbox\" name=\"Identifier\" value=\"Value\" checked>Value"},
        {"btnRadio", 5, 4, "      <input type=\"radio\" name=\"Identifier\" value=\"Value\">Value"},
        {"btnBox", 6, 3, "              <option value=\"Value 1\"> <a href=\"LINK\" target=\"_blank\">VALUE1</A>"},
        {"btnMenuDeroul", 6, 4, "              <option value=\"Value 2\"> VALUE2"},
        {"btnBoiteTexte", 3, 2,
         "      <input type=\"text\" name=\"IdentifierTextBox\" size=40 maxlength=40 value=\"Value 1\">"},
        {"btnPassword", 3, 2,
         "      <input type=\"password\" name=\"IdentifierPassword\" size=40 maxlength=40 value=\"Valeur\">"},
        {"btnTextArea", 5, 2, "      <textarea name=\"Idenficateurd\" cols=40 rows=2>"},
        {"btnBouton", 3, 2, "      <input type=\"button\" value=\"Button\">"},
        {"btnRecommencer", 3, 2, "      <input type=\"reset\" value=\"Restart\">"},
        {"btnSoumettre", 3, 1, "<form action=\"LIEN\" method=post target=\"_blank\">"},
        {"btnFichier", 3, 2, "      <input type=\"file\" name=\"attachmentfileidentifier\" accept=\"Attach\">"},
        {"btnTitreCSS", 10, 6, "   color: #6C6C6C;"},
        {"btnTexteCSS", 12, 8, "   position:relative;"},
        {"btnEnteteCSS", 10, 5, "   width:100%;"},
        {"btnFooterCSS", 26, 10, "  background: url(\"\"); background-attachment: fixed;"},
        {"btnFooterCSS", 26, 25, "body{margin:0px;}"},
        {"btnFondCss", 9, 3, "     background-image: url(\"\");"},
        {"btnLateralCss", 20, 12, "   nav ul"},
        {"btnLateralCss", 20, 14, "list-style-type:none;"},
        {"btnGaucheCss", 6, 5, "   float:left;"},
        {"btnCentreCss", 6, 5, "   margin-right: auto;"},
        {"btnDroitCss", 6, 4, "   margin-right: 2%;"},
        {"btnLettrineCSS", 5, 2, "p.let:first-letter {"},
    };
    for (const Block &block : blocks) {
        SCOPED_TRACE(block.control);
        const std::vector<std::string> lines = linesOf(snippetForCommand(block.control).value().text);
        // Has to hold before the line is indexed. A failure ends the whole test, so the blocks
        // after it are not checked in that run.
        ASSERT_EQ(static_cast<int>(lines.size()), block.lines);
        EXPECT_EQ(lines[block.lineNumber - 1], block.line);
    }
    // Both spaces matter: the caret lands between them, after the five characters "<!-- ". The CSS
    // comment works the same way with three characters.
    EXPECT_EQ(snippetForCommand("btnCom")->text, "<!--  -->");
    EXPECT_EQ(snippetForCommand("btnComCss")->text, "/*  */");
    EXPECT_EQ(snippetForCommand("btnPrint")->text,
              "<A href=\"javascript:window.print()\"><IMG height=21 alt=Imprimer src=\"IMAGE\" width=71 border=0></A>");
}

TEST(Catalogue, FindsCommandsByControlOrHandler)
{
    EXPECT_EQ(snippetForCommand("btnH1"), snippetForCommand("btnH1Click"));
    EXPECT_EQ(snippetForCommand("GrasCSSClick")->text, "font-weight: bold;");
    EXPECT_EQ(snippetForCommand("btneacute1Click")->text, "&eacute;");
    // Names match exactly, including case, so btnH1click is unknown although btnH1Click exists. A
    // bare suffix finds nothing, and the colour command is no snippet.
    for (const std::string_view unknown : {"", "btnColor", "btnColorClick", "btnH1click", "Click", "btnOuvrir"}) {
        EXPECT_FALSE(snippetForCommand(unknown).has_value()) << unknown;
    }
}

}  // namespace
}  // namespace qf::snippets
