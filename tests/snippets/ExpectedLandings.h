#pragma once
// Where each catalogue command leaves the caret, as the command descriptions put it: line and column inside
// the inserted block (from 1, as if the block started in column 1) and the text on either side of the
// caret. Commands not listed leave the caret directly after the inserted text.

#include <optional>
#include <string_view>

namespace qf::snippets::test {

struct ExpectedLanding {
    std::string_view control;
    int line;
    int column;
    std::string_view precededBy;
    std::string_view followedBy;
};

inline constexpr ExpectedLanding kExpectedLandings[] = {
    // "Common" tab and its menu twins
    {"btnH1", 1, 5, "<h1>", "</h1>"},
    {"Titreh1", 1, 5, "<h1>", "</h1>"},
    {"btnTexte", 1, 4, "<p>", "</p>"},
    {"Textep", 1, 4, "<p>", "</p>"},
    {"btnGras", 1, 4, "<b>", "</b>"},
    {"Gras", 1, 4, "<b>", "</b>"},
    {"btnItalic", 1, 4, "<i>", "</i>"},
    {"Italic", 1, 4, "<i>", "</i>"},
    {"btnSurlign", 1, 4, "<u>", "</u>"},
    {"Souligner", 1, 4, "<u>", "</u>"},
    {"BitBtn1", 1, 19, "<div align=\"left\">", "</div>"},
    {"AlignG", 1, 19, "<div align=\"left\">", "</div>"},
    {"BitBtn2", 1, 21, "<div align=\"center\">", "</div>"},
    {"AlignC", 1, 21, "<div align=\"center\">", "</div>"},
    {"BitBtn3", 1, 20, "<div align=\"right\">", "</div>"},
    {"AlignD", 1, 20, "<div align=\"right\">", "</div>"},
    {"BitBtn4", 1, 34, "<div style=\"text-align:justify;\">", "</div>"},
    {"AlignJ", 1, 34, "<div style=\"text-align:justify;\">", "</div>"},
    {"btnCom", 1, 6, "<!-- ", " -->"},
    {"btnStrong", 1, 9, "<strong>", "</strong>"},
    {"Strong", 1, 9, "<strong>", "</strong>"},
    // "Specialized" tab
    {"btnImage", 1, 11, "<img src=\"", "\" border=0"},
    {"btnLien", 1, 28, "target=\"_blank\">", "</a>"},
    {"btnVideo", 1, 55, "<source src=\"", "\"></video>"},
    {"btnPopUp", 1, 38, "alert(\"", "\");</script>"},
    {"btnMenuDeroulant", 3, 34, "<option value=\"\">", "DEFAULT TEXT APPEARING AT THE TOP OF THE DROP DOWN MENU..."},
    {"btnGaucheHtml", 2, 16, "<img src=\"", "\" border=\"0\""},
    {"btnCentreHtml", 2, 16, "<img src=\"", "\" border=\"0\""},
    {"btnDroitHtml", 2, 16, "<img src=\"", "\" border=\"0\""},
    {"btnEnteteHTML", 2, 11, "<img src=\"", "\" alt=\"entete\""},
    {"btnFooterHTML", 12, 16, "     <img src=\"", "\" border=\"0\" width=\"78%\""},
    {"btnLettrineHTML", 2, 16, "<p class=\"let\">", "</p>"},
    // "Tables and lists" tab
    {"btnList", 2, 9, "    <li>", "LIST"},
    {"btnList2", 2, 11, "      <li>", "LIST"},
    // "CSS" tab
    {"btnCSS", 1, 30, "href=\"", ".css\" type="},
    {"btnComCss", 1, 4, "/* ", " */"},
    {"btnFondCss", 3, 29, "background-image: url(\"", "\");"},
};

inline std::optional<ExpectedLanding> findExpectedLanding(std::string_view control)
{
    for (const ExpectedLanding &landing : kExpectedLandings) {
        if (landing.control == control)
            return landing;
    }
    return std::nullopt;
}

}  // namespace qf::snippets::test
