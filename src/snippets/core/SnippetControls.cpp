/*
 * Describes the module's buttons and menu items as compile-time tables and hands them out as one
 * constant; nothing is built or run here. Button rows feed the tab sheets, item rows feed the menu
 * groups, and both join the accessible notes in the structure that controls() returns. A row ties
 * its control to an action through a command id, so a button and a menu item with the same id
 * share one insertion. Row arrays have to stay above the tables that gather them.
 */
#include "snippets/core/SnippetControls.h"

#include "snippets/core/SnippetCommandIds.h"

#include <QtGlobal>

namespace qf::snippets {
namespace {

using shell::AccessibleNote;
using shell::ButtonRow;
using shell::CommandTab;
using shell::MenuGroup;
using shell::MenuItemRow;
using S = shell::CaptionStyle;
using N = shell::HintNote;

// A button of a command tab sheet: always 30 high, 8 pixels below the sheet's top.
constexpr ButtonRow tab(const char *name, int left, int width, const char *caption, S style, const char *hint, N note,
                        int picture, shell::CommandId command, const char *handler = nullptr)
{
    // Top and height come from shared constants, so a row states only its left edge and width:
    // btnBr with 160 and 32 becomes 160, kTabButtonTop, 32, kTabButtonHeight. Both are
    // neighbouring ints, so swapping them in a row still compiles.
    return {name,    left,   shell::kTabButtonTop, width, shell::kTabButtonHeight, caption, style, hint, note, picture,
            command, handler};
}

// Picture numbers start at 0, which BitBtn1 uses, so 0 cannot mean "no picture". A row below has
// either a caption with this value or an empty caption with a picture number.
constexpr int none = shell::kNoPicture;

// QT_TRANSLATE_NOOP marks the texts for lupdate; the window translates them where it shows them.
#define TR(text) QT_TRANSLATE_NOOP("TForm1", text)

// Rows with a shared insert id also give a handler, because that id does not contain the button's
// name: btnH1 runs insert.heading, with btnH1Click recorded beside it. btnBr, btnColor and btnCom
// have commands named for the control and leave the handler null.
constexpr ButtonRow kCommon[] = {
    tab("btnH1", 0, 74, TR("Title"), S::Normal, TR("Title <h>"), N::None, none, command::heading, "btnH1Click"),
    tab("btnTexte", 80, 75, TR("Text"), S::Normal, TR("Text <p>"), N::None, none, command::paragraph, "btnTexteClick"),
    tab("btnBr", 160, 32, TR("Br"), S::Normal, TR("Line break"), N::None, none, command::btnBrClick),
    tab("btnGras", 200, 35, TR("G"), S::Bold, TR("Bold"), N::None, none, command::bold, "btnGrasClick"),
    tab("btnItalic", 232, 35, TR("I"), S::Italic, TR("Italic"), N::None, none, command::italic, "btnItalicClick"),
    tab("btnSurlign", 264, 32, TR("S"), S::Underline, TR("Underline"), N::None, none, command::underline,
        "btnSurlignClick"),
    tab("btnStrong", 304, 59, TR("Strong"), S::Normal, TR("Highlighting"), N::None, none, command::strong,
        "btnStrongClick"),
    tab("BitBtn1", 368, 30, "", S::Normal, TR("Left alignment"), N::None, 0, command::alignLeft, "BitBtn1Click"),
    tab("BitBtn2", 400, 30, "", S::Normal, TR("Center Alignment"), N::None, 1, command::alignCenter, "BitBtn2Click"),
    tab("BitBtn3", 432, 30, "", S::Normal, TR("Right alignment"), N::None, 2, command::alignRight, "BitBtn3Click"),
    tab("BitBtn4", 464, 30, "", S::Normal, TR("Justified alignment"), N::None, 3, command::justify, "BitBtn4Click"),
    tab("btnColor", 504, 30, "", S::Normal, TR("Color"), N::None, 42, command::btnColorClick),
    tab("btnCom", 544, 30, "", S::Normal, TR("Comment"), N::None, 4, command::btnComClick),
};

// The seven rows marked NeedsCssTab each have a partner in kCss marked NeedsHtmlTab, such as
// btnEnteteHTML and btnEnteteCSS, so keep both sides in step. Neighbouring picture buttons are 30
// wide and 32 apart; a wider gap sets off a cluster, as where btnDroitHtml ends at 134 and
// btnVideo starts at 144.
constexpr ButtonRow kSpecialized[] = {
    tab("btnImage", 0, 30, "", S::Normal, TR("Insert an image"), N::None, 5, command::btnImageClick),
    tab("btnGaucheHtml", 40, 30, "", S::Normal, TR("HTML tag to insert an image on the left"), N::NeedsCssTab, 15,
        command::btnGaucheHtmlClick),
    tab("btnCentreHtml", 72, 30, "", S::Normal, TR("HTML tag to insert an image in the center"), N::NeedsCssTab, 13,
        command::btnCentreHtmlClick),
    tab("btnDroitHtml", 104, 30, "", S::Normal, TR("HTML tag to insert an image on the right"), N::NeedsCssTab, 13,
        command::btnDroitHtmlClick),
    tab("btnVideo", 144, 30, "", S::Normal, TR("Insert a video player"), N::None, 12, command::btnVideoClick),
    tab("btnLien", 176, 30, "", S::Normal, TR("Hyperlink"), N::None, 6, command::btnLienClick),
    tab("btnLigne", 208, 30, "", S::Normal, TR("Horizontal line"), N::None, 7, command::btnLigneClick),
    tab("btnEnteteHTML", 248, 76, TR("Header"), S::Normal, TR("HTML tag to insert a header"), N::NeedsCssTab, none,
        command::btnEnteteHTMLClick),
    tab("btnFooterHTML", 328, 91, TR("Footer"), S::Normal, TR("HTML tag to insert a footer"), N::NeedsCssTab, none,
        command::btnFooterHTMLClick),
    tab("btnLateralHTML", 432, 91, TR("Side menu"), S::Normal, TR("HTML tag to insert a side menu"), N::NeedsCssTab,
        none, command::btnLateralHTMLClick),
    tab("btnLettrineHTML", 544, 30, "", S::Normal, TR("HTML tag to insert a drop cap"), N::NeedsCssTab, 19,
        command::btnLettrineHTMLClick),
    tab("btnMenuDeroulant", 584, 30, "", S::Normal, TR("Scrolling menu"), N::None, 16, command::btnMenuDeroulantClick),
    tab("btnPrint", 616, 30, "", S::Normal, TR("Print"), N::None, 17, command::btnPrintClick),
    tab("btnPopUp", 648, 30, "", S::Normal, TR("Dialog window"), N::None, 18, command::btnPopUpClick),
};

// The names do not tell the lists apart: btnList2 is the ordered list, btnList the unordered one.
constexpr ButtonRow kTablesAndLists[] = {
    tab("btnTableau", 0, 30, "", S::Normal, TR("Table"), N::None, 8, command::btnTableauClick),
    tab("btnList2", 32, 30, "", S::Normal, TR("Ordered list"), N::None, 10, command::btnList2Click),
    tab("btnList", 64, 30, "", S::Normal, TR("Unordered list"), N::None, 9, command::btnListClick),
};

// Left edge and picture advance together: the edge is 32 * (picture - 27), so btnFichier with
// picture 37 stands at 320. A button inserted in the middle shifts every edge after it.
constexpr ButtonRow kForm[] = {
    tab("btnCheckbox", 0, 30, "", S::Normal, TR("Insert a checkbox"), N::None, 27, command::btnCheckboxClick),
    tab("btnRadio", 32, 30, "", S::Normal, TR("Insert a radio button"), N::None, 28, command::btnRadioClick),
    tab("btnBox", 64, 30, "", S::Normal, TR("Insert a box"), N::None, 29, command::btnBoxClick),
    tab("btnMenuDeroul", 96, 30, "", S::Normal, TR("Insert drop-down menu"), N::None, 30, command::btnMenuDeroulClick),
    tab("btnBoiteTexte", 128, 30, "", S::Normal, TR("Insert a text box"), N::None, 31, command::btnBoiteTexteClick),
    tab("btnPassword", 160, 30, "", S::Normal, TR("Insert a password"), N::None, 32, command::btnPasswordClick),
    tab("btnTextArea", 192, 30, "", S::Normal, TR("Insert a text box"), N::None, 33, command::btnTextAreaClick),
    tab("btnBouton", 224, 30, "", S::Normal, TR("Insert a button"), N::None, 34, command::btnBoutonClick),
    tab("btnRecommencer", 256, 30, "", S::Normal, TR("Insert button to start again"), N::None, 35,
        command::btnRecommencerClick),
    tab("btnSoumettre", 288, 30, "", S::Normal, TR("Insert button to submit"), N::None, 36, command::btnSoumettreClick),
    tab("btnFichier", 320, 30, "", S::Normal, TR("Insert a button to select a file"), N::None, 37,
        command::btnFichierClick),
};

// Header, Title and Text also occur on other sheets. Equal texts in the one TForm1 context share a
// translation, so changing it for this sheet changes it there too. Captioned buttons vary in
// width, and the next left edge must clear them: btnFooterCSS ends at 152 + 99 = 251, btnFondCss
// starts at 256.
constexpr ButtonRow kCss[] = {
    tab("btnCSS", 0, 30, "", S::Normal, TR("Call a CSS stylesheet"), N::None, 11, command::btnCSSClick),
    tab("btnComCss", 32, 30, "", S::Normal, TR("Comment"), N::None, 4, command::btnComCssClick),
    tab("btnEnteteCSS", 72, 75, TR("Header"), S::Normal, TR("CSS tag to insert a header"), N::NeedsHtmlTab, none,
        command::btnEnteteCSSClick),
    tab("btnFooterCSS", 152, 99, TR("Footer"), S::Normal, TR("CSS tag to insert a footer"), N::NeedsHtmlTab, none,
        command::btnFooterCSSClick),
    tab("btnFondCss", 256, 88, TR("Background"), S::Normal, TR("CSS tag to insert a background image"), N::None, none,
        command::btnFondCssClick),
    tab("btnLateralCss", 352, 99, TR("Side menu"), S::Normal, TR("CSS tag to insert a side menu"), N::NeedsHtmlTab,
        none, command::btnLateralCssClick),
    tab("btnTitreCSS", 456, 75, TR("Title"), S::Normal, TR("CSS tag to adjust the title"), N::None, none,
        command::btnTitreCSSClick),
    tab("btnTexteCSS", 536, 75, TR("Text"), S::Normal, TR("CSS tag to adjust the text"), N::None, none,
        command::btnTexteCSSClick),
    tab("btnLettrineCSS", 616, 30, "", S::Normal, TR("CSS tag to insert a drop cap"), N::NeedsHtmlTab, 19,
        command::btnLettrineCSSClick),
    tab("GrasCSS", 648, 30, TR("G"), S::Bold, TR("Bold CSS tag"), N::None, none, command::GrasCSSClick),
    tab("ItalicCSS", 680, 30, TR("I"), S::Italic, TR("CSS Italic Tag"), N::None, none, command::ItalicCSSClick),
    tab("SoulignCSS", 712, 30, TR("S"), S::Underline, TR("CSS Underline tag"), N::None, none, command::SoulignCSSClick),
    tab("BarreCSS", 744, 30, TR("B"), S::Normal, TR("CSS strikethrough text tag"), N::None, none,
        command::BarreCSSClick),
    tab("LignDessCSS", 776, 30, TR("S"), S::Normal, TR("Line CSS tag above text"), N::None, none,
        command::LignDessCSSClick),
    tab("btnGaucheCss", 816, 30, "", S::Normal, TR("CSS tag to insert an image on the left"), N::NeedsHtmlTab, 15,
        command::btnGaucheCssClick),
    tab("btnCentreCss", 848, 30, "", S::Normal, TR("CSS tag to insert an image in the center"), N::NeedsHtmlTab, 13,
        command::btnCentreCssClick),
    tab("btnDroitCss", 880, 30, "", S::Normal, TR("CSS tag to insert an image on the right"), N::NeedsHtmlTab, 14,
        command::btnDroitCssClick),
};

// These are the two pairs of buttons with identical hints, and the notes supply the difference.
// Each row refers to its button by name as plain text, which the compiler cannot check, so a
// renamed button must be renamed here as well.
constexpr AccessibleNote kAccessibleNotes[] = {
    {"btnCom", TR("HTML comment <!-- -->")},
    {"btnComCss", TR("CSS comment /* */")},
    {"btnBoiteTexte", TR("One-line text field <input type=\"text\">")},
    {"btnTextArea", TR("Text area of several lines <textarea>")},
};

// Sheet names do not follow the row order: TabSheet5 comes fourth and TabSheet4 last. The arrays
// are passed without a count, so adding a button needs no edit here.
constexpr CommandTab kTabs[] = {
    {"TabSheet1", TR("Common"), kCommon},
    {"TabSheet2", TR("Specialized"), kSpecialized},
    {"TabSheet3", TR("Tables and lists"), kTablesAndLists},
    {"TabSheet5", TR("Form"), kForm},
    {"TabSheet4", TR("CSS"), kCss},
};

// The Common menu: the same insertions as the first tab, with keys.
constexpr MenuItemRow kBlocks[] = {
    {"Titreh1", TR("&Title <h1>"), "Ctrl+H", command::heading, false, "Titreh1Click"},
    {"Textep", TR("Te&xt <p>"), "Ctrl+P", command::paragraph, false, "TextepClick"},
};
// This item does not share the button's command: it runs brClick, while btnBr runs btnBrClick.
// Changing what one of them inserts leaves the other as it was.
constexpr MenuItemRow kBreak[] = {
    {"br", TR("&Line break <br>"), "Ctrl+B", command::brClick, false},
};
// Ctrl+B belongs to the line break, so bold takes Ctrl+G and strong adds Shift. Keys must stay
// unique, because Qt treats a shortcut claimed twice as ambiguous and triggers neither item.
constexpr MenuItemRow kStyles[] = {
    {"Gras", TR("&Bold"), "Ctrl+G", command::bold, false, "GrasClick"},
    {"Italic", TR("&Italic"), "Ctrl+I", command::italic, false, "ItalicClick"},
    {"Souligner", TR("&Underline"), "Ctrl+U", command::underline, false, "SoulignerClick"},
    {"Strong", TR("&Strong"), "Ctrl+Shift+G", command::strong, false, "StrongClick"},
};
// The letter after the ampersand is the access key and differs for each item of the Common menu.
// Line break holds L, so left alignment uses f.
constexpr MenuItemRow kAlignments[] = {
    {"AlignG", TR("Le&ft alignment"), "Ctrl+L", command::alignLeft, false, "AlignGClick"},
    {"AlignC", TR("&Centered Alignment"), "Ctrl+E", command::alignCenter, false, "AlignCClick"},
    {"AlignD", TR("&Right alignment"), "Ctrl+R", command::alignRight, false, "AlignDClick"},
    {"AlignJ", TR("&Justified alignment"), "Ctrl+J", command::justify, false, "AlignJClick"},
};

constexpr MenuGroup kMenuItems[] = {
    {"Commun", "common.blocks", kBlocks},
    {"Commun", "common.break", kBreak},
    {"Commun", "common.styles", kStyles},
    {"Commun", "common.alignments", kAlignments},
};

#undef TR

constexpr shell::ModuleControls kControls{kMenuItems, {}, kTabs, kAccessibleNotes};

}  // namespace

// Returns the same object on every call, valid until the program ends, so a caller may keep the
// reference. It is filled at compile time and needs no setup first.
const shell::ModuleControls &controls()
{
    return kControls;
}

}  // namespace qf::snippets
