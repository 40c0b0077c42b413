/*
 * Holds the HTML and CSS texts that the editor's buttons and menu items insert, and finds one of
 * them by name. Each table row ties a control name to a command, a group and a Snippet, which
 * carries the text, the place for the caret afterwards and a flag about focusing the editor.
 * snippetForCommand searches the HTML table, then the CSS table, then the palette, and returns a
 * copy of the first match. Both tables are built at compile time and never change while the
 * program runs, so the calls may come in any order.
 */
#include "snippets/core/Catalogue.h"

#include "snippets/core/Palette.h"
#include "snippets/core/SnippetCommandIds.h"

#include <array>

namespace qf::snippets {
namespace {

// The texts stand exactly as users have always got them, odd spellings, legacy attributes and uneven
// indentation included: pages and style sheets written with them rely on their class names and
// placeholders.

constexpr Snippet withoutFocus(Snippet snippet)
{
    // The parameter is a copy, so clearing the flag leaves the constant passed in as it was:
    // kLineBreak keeps its own setting for the btnBr row, while the br row gets the changed copy.
    // Text and caret placement pass through untouched, so an edit to kLineBreak reaches both rows.
    // The function has to stay constexpr because it is called inside the initialiser of the
    // constexpr table kHtml.
    snippet.focusEditor = false;
    return snippet;
}

// "Common" tab texts, shared by the "Common" menu.
constexpr Snippet kHeading{R"~(<h1></h1>)~", CaretPlacement::backOnLine(5)};
// The number given to backOnLine is the length of the closing tag, which, counted back from the
// end of the text, puts the caret between the two tags. Here the text has 7 characters and the
// closing tag 4, so 7 - 4 = 3, right behind the opening tag. kHeading works the same way with 9 -
// 5 = 4. Nothing derives the number from the text, so whoever changes a closing tag or adds
// something behind the caret's place must change the number too.
constexpr Snippet kParagraph{R"~(<p></p>)~", CaretPlacement::backOnLine(4)};
// Again 7 - 4 = 3, between the tags. The btnGras and Gras rows both use this constant together
// with command::bold, so the tab and the menu cannot come to insert different texts.
constexpr Snippet kBold{R"~(<b></b>)~", CaretPlacement::backOnLine(4)};
// The numbers equal those of kBold only because both tag names have one letter. With em tags, for
// instance, the closing tag would have 5 characters and the number would have to become 5.
constexpr Snippet kItalic{R"~(<i></i>)~", CaretPlacement::backOnLine(4)};
// Shared by the btnSurlign row of the tab and the Souligner row of the menu; the 4 is once more
// the length of the closing tag.
constexpr Snippet kUnderline{R"~(<u></u>)~", CaretPlacement::backOnLine(4)};
// There is no closing tag to step back over, so the caret stays behind the text and typing goes on
// after the break. Unlike the other texts of this block, it does not reach the tab and the menu in
// the same form: btnBr takes it as it stands, br takes it through withoutFocus. That is why those
// two rows have separate commands.
constexpr Snippet kLineBreak{R"~(<br>)~", CaretPlacement::atEnd()};
// Only what stands behind the caret counts for the number, so the attribute in the opening tag
// plays no part: the text has 24 characters, the closing div tag 6, and 24 - 6 = 18 is the length
// of the opening tag. The same 6 therefore serves all four alignment texts, however long their
// opening tags are.
constexpr Snippet kAlignLeft{R"~(<div align="left"></div>)~", CaretPlacement::backOnLine(6)};
// A text of 26 characters, with the caret at 26 - 6 = 20, inside the empty div. Used by the
// BitBtn2 and AlignC rows, both under command::alignCenter.
constexpr Snippet kAlignCenter{R"~(<div align="center"></div>)~", CaretPlacement::backOnLine(6)};
// A text of 25 characters, with the caret at 25 - 6 = 19, inside the empty div. Used by the
// BitBtn3 and AlignD rows, both under command::alignRight.
constexpr Snippet kAlignRight{R"~(<div align="right"></div>)~", CaretPlacement::backOnLine(6)};
// This one sets a style where its three neighbours use the align attribute, so a search of
// documents for align= will not find it. The opening tag is longer, 33 characters of 39, but the
// closing tag is the same and the caret still goes 6 back, to 39 - 6 = 33.
constexpr Snippet kAlignJustify{R"~(<div style="text-align:justify;"></div>)~", CaretPlacement::backOnLine(6)};
// The closing tag has 9 characters, so of 17 in all the caret goes to 17 - 9 = 8, between the
// tags. It is a text of its own beside kBold, with its own command, although browsers usually show
// both as bold.
constexpr Snippet kStrong{R"~(<strong></strong>)~", CaretPlacement::backOnLine(9)};
// Drop-down navigation menu.
constexpr Snippet kNavigationMenu{
    R"~(<form>)~"
    "\r\n"
    R"~(        <select name="menu">)~"
    "\r\n"
    R"~(                <option value="">DEFAULT TEXT APPEARING AT THE TOP OF THE DROP DOWN MENU...)~"
    "\r\n"
    R"~(                        <option value="ADDRESS">PAGE NAME 1)~"
    "\r\n"
    R"~(                        <option value="ADDRESS">PAGE NAME 2)~"
    "\r\n"
    R"~(        </select>)~"
    "\r\n"
    R"~(                <input type="button" onClick="location=this.form.menu.options[this.form.menu.selectedIndex].value;" value="TEXT TO INSERT ON THE BUTTON">)~"
    "\r\n"
    R"~(</form>)~",
    CaretPlacement::upAndShift(5, 26)};
// Image on the left.
constexpr Snippet kImageLeftHtml{R"~(<div class="left">)~"
                                 "\r\n"
                                 R"~(     <img src="" border="0" width="381" alt="l" style="margin:10px" />)~"
                                 "\r\n"
                                 R"~(     <br>)~"
                                 "\r\n"
                                 R"~(     <div style="text-align: center"><i>LEGEND</i></div>)~"
                                 "\r\n"
                                 R"~(</div>)~",
                                 CaretPlacement::upAndShift(3, 9)};
// Image in the centre.
constexpr Snippet kImageCentreHtml{R"~(<div class="center">)~"
                                   "\r\n"
                                   R"~(     <img src="" border="0" width="381" alt="" style="margin:10px" />)~"
                                   "\r\n"
                                   R"~(     <br>)~"
                                   "\r\n"
                                   R"~(     <div style="text-align: center"><i>LEGEND</i></div>)~"
                                   "\r\n"
                                   R"~(</div>)~",
                                   CaretPlacement::upAndShift(3, 9)};
// Image on the right.
constexpr Snippet kImageRightHtml{R"~(<div class="right">)~"
                                  "\r\n"
                                  R"~(     <img src="" border="0" width="381" alt="" style="margin:10px" />)~"
                                  "\r\n"
                                  R"~(     <br>)~"
                                  "\r\n"
                                  R"~(     <div style="text-align: center"><i>LEGEND</i></div>)~"
                                  "\r\n"
                                  R"~(</div>)~",
                                  CaretPlacement::upAndShift(3, 9)};
// Header.
constexpr Snippet kHeaderHtml{R"~(<!-- header -->)~"
                              "\r\n"
                              R"~(<img src="" alt="entete" class="titre" />)~"
                              "\r\n"
                              R"~(<!-- /header -->)~",
                              CaretPlacement::upAndShift(1, -6)};
// Footer.
constexpr Snippet kFooterHtml{R"~(<!-- footer -->)~"
                              "\r\n"
                              R"~(<!-- space for footer -->)~"
                              "\r\n"
                              R"~(<br><br><br><br><br><br><br>)~"
                              "\r\n"
                              R"~(<!-- /space for footer -->)~"
                              "\r\n"
                              R"~(<footer>)~"
                              "\r\n"
                              R"~(<div id="rightreserved">)~"
                              "\r\n"
                              R"~(     <strong>)~"
                              "\xC2\xAE"
                              R"~(</strong>)~"
                              "\r\n"
                              R"~(</div>)~"
                              "\r\n"
                              R"~(<!-- btn home -->)~"
                              "\r\n"
                              R"~(<div id="btn">)~"
                              "\r\n"
                              R"~(     <a href="LINK">)~"
                              "\r\n"
                              R"~(     <img src="" border="0" width="78%" title="accueil"  alt="" class="home">)~"
                              "\r\n"
                              R"~(     </a>)~"
                              "\r\n"
                              R"~(</div>)~"
                              "\r\n"
                              R"~(<!-- btn home -->)~"
                              "\r\n"
                              R"~(</footer>)~"
                              "\r\n"
                              R"~(<!-- /footer -->)~",
                              CaretPlacement::upAndShift(5, -1)};
// Side menu.
constexpr Snippet kSideMenuHtml{
    R"~(<!-- side menu -->)~"
    "\r\n"
    R"~(<nav>)~"
    "\r\n"
    R"~(       <div class="som">)~"
    "\r\n"
    R"~(            <ul type="disc">)~"
    "\r\n"
    R"~(                <ul id="som" class="som" style="width: 100px; height: 27px;">)~"
    "\r\n"
    R"~(                    <li class="topitem spaced_li"><div class="buttonbg gradient_button gradient27"><a href="">LINK</a></div></li>)~"
    "\r\n"
    R"~(                </ul>)~"
    "\r\n"
    R"~(            </ul>)~"
    "\r\n"
    R"~(       </div>)~"
    "\r\n"
    R"~(</nav>)~"
    "\r\n"
    R"~(<!-- /side menul -->)~",
    CaretPlacement::atEnd()};
// Drop cap.
constexpr Snippet kDropCapHtml{R"~(<!-- Initial letter -->)~"
                               "\r\n"
                               R"~(<p class="let"></p>)~"
                               "\r\n"
                               R"~(<!-- /Initial letter -->)~",
                               CaretPlacement::upAndShift(1, -9)};
// Table.
constexpr Snippet kTable{R"~(<table border="1" cellpadding="0" cellspacing="0" width="60%">)~"
                         "\r\n"
                         R"~(       <tr>)~"
                         "\r\n"
                         R"~(             <td width="5000"><div align="center">&nbsp;</div></td>)~"
                         "\r\n"
                         R"~(             <td width="5000"><div align="center">&nbsp;</div></td>)~"
                         "\r\n"
                         R"~(       </tr>)~"
                         "\r\n"
                         R"~(       <tr>)~"
                         "\r\n"
                         R"~(             <td width="5000"><div align="center">&nbsp;</div></td>)~"
                         "\r\n"
                         R"~(             <td width="5000"><div align="center">&nbsp;</div></td>)~"
                         "\r\n"
                         R"~(       </tr>)~"
                         "\r\n"
                         R"~(</table>)~",
                         CaretPlacement::atEnd()};
// Unordered list.
constexpr Snippet kUnorderedList{R"~(<ul type=disc>)~"
                                 "\r\n"
                                 R"~(    <li>LIST)~"
                                 "\r\n"
                                 R"~(</ul>)~",
                                 CaretPlacement::upAndShift(1, 3)};
// Ordered list.
constexpr Snippet kOrderedList{R"~(<ol>)~"
                               "\r\n"
                               R"~(      <li>LIST)~"
                               "\r\n"
                               R"~(</ol>)~",
                               CaretPlacement::upAndShift(1, 5)};
// Checkbox.
constexpr Snippet kCheckboxForm{R"~(<form action="LINK" method=post>)~"
                                "\r\n"
                                R"~(      <input type="checkbox" name="Identifier" value="Value" checked>Value)~"
                                "\r\n"
                                R"~(</form>)~",
                                CaretPlacement::atEnd()};
// Radio buttons.
constexpr Snippet kRadioForm{R"~(<form action="LINK" method=post>)~"
                             "\r\n"
                             R"~(      <input type="radio" name="Identifier" value="Value" checked>Value)~"
                             "\r\n"
                             R"~(      <br>)~"
                             "\r\n"
                             R"~(      <input type="radio" name="Identifier" value="Value">Value)~"
                             "\r\n"
                             R"~(</form>)~",
                             CaretPlacement::atEnd()};
// Multiple-selection box.
constexpr Snippet kMultipleSelectForm{
    R"~(<form action="LINK" method=post>)~"
    "\r\n"
    R"~(      <select name="Identifier" size=3 multiple>)~"
    "\r\n"
    R"~(              <option value="Value 1"> <a href="LINK" target="_blank">VALUE1</A>)~"
    "\r\n"
    R"~(              <option value="Value 2"> <a href="LINK" target="_blank">VALUE2</A>)~"
    "\r\n"
    R"~(      </select>)~"
    "\r\n"
    R"~(</form>)~",
    CaretPlacement::atEnd()};
// Drop-down list.
constexpr Snippet kDropDownListForm{R"~(<form action="LINK" method=post>)~"
                                    "\r\n"
                                    R"~(      <select name="Identifier">)~"
                                    "\r\n"
                                    R"~(              <option value="Value 1"> VALUE1)~"
                                    "\r\n"
                                    R"~(              <option value="Value 2"> VALUE2)~"
                                    "\r\n"
                                    R"~(      </select>)~"
                                    "\r\n"
                                    R"~(</form>)~",
                                    CaretPlacement::atEnd()};
// Text box.
constexpr Snippet kTextBoxForm{
    R"~(<form action="LINK" method=post>)~"
    "\r\n"
    R"~(      <input type="text" name="IdentifierTextBox" size=40 maxlength=40 value="Value 1">)~"
    "\r\n"
    R"~(</form>)~",
    CaretPlacement::atEnd()};
// Password box.
constexpr Snippet kPasswordForm{
    R"~(<form action="LINK" method=post>)~"
    "\r\n"
    R"~(      <input type="password" name="IdentifierPassword" size=40 maxlength=40 value="Valeur">)~"
    "\r\n"
    R"~(</form>)~",
    CaretPlacement::atEnd()};
// Text area.
constexpr Snippet kTextAreaForm{R"~(<form action="LINK" method=post>)~"
                                "\r\n"
                                R"~(      <textarea name="Idenficateurd" cols=40 rows=2>)~"
                                "\r\n"
                                R"~(      TEXT ZONE.)~"
                                "\r\n"
                                R"~(      </textarea>)~"
                                "\r\n"
                                R"~(</form>)~",
                                CaretPlacement::atEnd()};
// Button.
constexpr Snippet kButtonForm{R"~(<form action="LINK" method=post>)~"
                              "\r\n"
                              R"~(      <input type="button" value="Button">)~"
                              "\r\n"
                              R"~(</form>)~",
                              CaretPlacement::atEnd()};
// Reset button.
constexpr Snippet kResetForm{R"~(<form action="LINK" method=post>)~"
                             "\r\n"
                             R"~(      <input type="reset" value="Restart">)~"
                             "\r\n"
                             R"~(</form>)~",
                             CaretPlacement::atEnd()};
// Submit button.
constexpr Snippet kSubmitForm{R"~(<form action="LIEN" method=post target="_blank">)~"
                              "\r\n"
                              R"~(      <input type="submit" value="TEXT">)~"
                              "\r\n"
                              R"~(</form>)~",
                              CaretPlacement::atEnd()};
// File selector.
constexpr Snippet kFileForm{R"~(<form action="LINK" method=post>)~"
                            "\r\n"
                            R"~(      <input type="file" name="attachmentfileidentifier" accept="Attach">)~"
                            "\r\n"
                            R"~(</form>)~",
                            CaretPlacement::atEnd()};

// A row gives the control's name, its command, its group, its snippet and, in some rows, a handler
// name; to_array takes the length from the list, so adding a row needs no count. Rows may share a
// command, as btnH1 and Titreh1 share command::heading, but must then carry the same snippet,
// because a search by command name stops at the first of them. Snippets written in the row follow
// the same caret arithmetic: btnImage has 71 characters, and 71 - 61 = 10 lies between the quotes
// of src.
constexpr std::array kHtml = std::to_array<CatalogueEntry>({
    {"btnH1", command::heading, CommandGroup::CommonTab, kHeading, "btnH1Click"},
    {"btnTexte", command::paragraph, CommandGroup::CommonTab, kParagraph, "btnTexteClick"},
    {"btnGras", command::bold, CommandGroup::CommonTab, kBold, "btnGrasClick"},
    {"btnItalic", command::italic, CommandGroup::CommonTab, kItalic, "btnItalicClick"},
    {"btnSurlign", command::underline, CommandGroup::CommonTab, kUnderline, "btnSurlignClick"},
    {"btnBr", command::btnBrClick, CommandGroup::CommonTab, kLineBreak},
    {"BitBtn1", command::alignLeft, CommandGroup::CommonTab, kAlignLeft, "BitBtn1Click"},
    {"BitBtn2", command::alignCenter, CommandGroup::CommonTab, kAlignCenter, "BitBtn2Click"},
    {"BitBtn3", command::alignRight, CommandGroup::CommonTab, kAlignRight, "BitBtn3Click"},
    {"BitBtn4", command::justify, CommandGroup::CommonTab, kAlignJustify, "BitBtn4Click"},
    {"btnCom", command::btnComClick, CommandGroup::CommonTab, {R"~(<!--  -->)~", CaretPlacement::backOnLine(4)}},
    {"btnStrong", command::strong, CommandGroup::CommonTab, kStrong, "btnStrongClick"},
    {"Titreh1", command::heading, CommandGroup::CommonMenu, kHeading, "Titreh1Click"},
    {"Textep", command::paragraph, CommandGroup::CommonMenu, kParagraph, "TextepClick"},
    {"br", command::brClick, CommandGroup::CommonMenu, withoutFocus(kLineBreak)},
    {"Gras", command::bold, CommandGroup::CommonMenu, kBold, "GrasClick"},
    {"Italic", command::italic, CommandGroup::CommonMenu, kItalic, "ItalicClick"},
    {"Souligner", command::underline, CommandGroup::CommonMenu, kUnderline, "SoulignerClick"},
    {"Strong", command::strong, CommandGroup::CommonMenu, kStrong, "StrongClick"},
    {"AlignG", command::alignLeft, CommandGroup::CommonMenu, kAlignLeft, "AlignGClick"},
    {"AlignC", command::alignCenter, CommandGroup::CommonMenu, kAlignCenter, "AlignCClick"},
    {"AlignD", command::alignRight, CommandGroup::CommonMenu, kAlignRight, "AlignDClick"},
    {"AlignJ", command::justify, CommandGroup::CommonMenu, kAlignJustify, "AlignJClick"},
    {"btnImage",
     command::btnImageClick,
     CommandGroup::SpecializedTab,
     {R"~(<img src="" border=0 width=50% height=50% align="" style="margin:10px">)~", CaretPlacement::backOnLine(61)}},
    {"btnLien",
     command::btnLienClick,
     CommandGroup::SpecializedTab,
     {R"~(<a href="" target="_blank"></a>)~", CaretPlacement::backOnLine(4)}},
    {"btnLigne",
     command::btnLigneClick,
     CommandGroup::SpecializedTab,
     {R"~(<hr width=30% color="#000000" align="center">)~", CaretPlacement::atEnd()}},
    {"btnVideo",
     command::btnVideoClick,
     CommandGroup::SpecializedTab,
     {R"~(<video width="320" height="240" controls><source src=""></video>)~", CaretPlacement::backOnLine(10)}},
    {"btnPrint",
     command::btnPrintClick,
     CommandGroup::SpecializedTab,
     {R"~(<A href="javascript:window.print()"><IMG height=21 alt=Imprimer src="IMAGE" width=71 border=0></A>)~",
      CaretPlacement::atEnd()}},
    {"btnPopUp",
     command::btnPopUpClick,
     CommandGroup::SpecializedTab,
     {R"~(<script language="javascript">alert("");</script>)~", CaretPlacement::backOnLine(12)}},
    {"btnMenuDeroulant", command::btnMenuDeroulantClick, CommandGroup::SpecializedTab, kNavigationMenu},
    {"btnGaucheHtml", command::btnGaucheHtmlClick, CommandGroup::SpecializedTab, kImageLeftHtml},
    {"btnCentreHtml", command::btnCentreHtmlClick, CommandGroup::SpecializedTab, kImageCentreHtml},
    {"btnDroitHtml", command::btnDroitHtmlClick, CommandGroup::SpecializedTab, kImageRightHtml},
    {"btnEnteteHTML", command::btnEnteteHTMLClick, CommandGroup::SpecializedTab, kHeaderHtml},
    {"btnFooterHTML", command::btnFooterHTMLClick, CommandGroup::SpecializedTab, kFooterHtml},
    {"btnLateralHTML", command::btnLateralHTMLClick, CommandGroup::SpecializedTab, kSideMenuHtml},
    {"btnLettrineHTML", command::btnLettrineHTMLClick, CommandGroup::SpecializedTab, kDropCapHtml},
    {"btnTableau", command::btnTableauClick, CommandGroup::TablesAndListsTab, kTable},
    {"btnList", command::btnListClick, CommandGroup::TablesAndListsTab, kUnorderedList},
    {"btnList2", command::btnList2Click, CommandGroup::TablesAndListsTab, kOrderedList},
    {"btnCheckbox", command::btnCheckboxClick, CommandGroup::FormTab, kCheckboxForm},
    {"btnRadio", command::btnRadioClick, CommandGroup::FormTab, kRadioForm},
    {"btnBox", command::btnBoxClick, CommandGroup::FormTab, kMultipleSelectForm},
    {"btnMenuDeroul", command::btnMenuDeroulClick, CommandGroup::FormTab, kDropDownListForm},
    {"btnBoiteTexte", command::btnBoiteTexteClick, CommandGroup::FormTab, kTextBoxForm},
    {"btnPassword", command::btnPasswordClick, CommandGroup::FormTab, kPasswordForm},
    {"btnTextArea", command::btnTextAreaClick, CommandGroup::FormTab, kTextAreaForm},
    {"btnBouton", command::btnBoutonClick, CommandGroup::FormTab, kButtonForm},
    {"btnRecommencer", command::btnRecommencerClick, CommandGroup::FormTab, kResetForm},
    {"btnSoumettre", command::btnSoumettreClick, CommandGroup::FormTab, kSubmitForm},
    {"btnFichier", command::btnFichierClick, CommandGroup::FormTab, kFileForm},
});

// Title.
constexpr Snippet kTitleCss{R"~(/* Title */)~"
                            "\r\n"
                            R"~(h1)~"
                            "\r\n"
                            R"~({)~"
                            "\r\n"
                            R"~(   font-family: Arial;)~"
                            "\r\n"
                            R"~(   font-size: 45px;)~"
                            "\r\n"
                            R"~(   color: #6C6C6C;)~"
                            "\r\n"
                            R"~(   margin-top: 10%;)~"
                            "\r\n"
                            R"~(   margin-left: 10%;)~"
                            "\r\n"
                            R"~(})~"
                            "\r\n"
                            R"~(/* Title */)~",
                            CaretPlacement::atEnd()};
// Text.
constexpr Snippet kTextCss{R"~(/* text */)~"
                           "\r\n"
                           R"~(p)~"
                           "\r\n"
                           R"~({)~"
                           "\r\n"
                           R"~(   font-family: Arial;)~"
                           "\r\n"
                           R"~(   font-size: 18px;)~"
                           "\r\n"
                           R"~(   color: #3C3C3C;)~"
                           "\r\n"
                           R"~(   text-align: justify;)~"
                           "\r\n"
                           R"~(   position:relative;)~"
                           "\r\n"
                           R"~(   margin-left: 20%;)~"
                           "\r\n"
                           R"~(   margin-right: 10%;)~"
                           "\r\n"
                           R"~(})~"
                           "\r\n"
                           R"~(/* text */)~",
                           CaretPlacement::atEnd()};
// Header.
constexpr Snippet kHeaderCss{R"~(/* Header */)~"
                             "\r\n"
                             R"~(.titre)~"
                             "\r\n"
                             R"~({)~"
                             "\r\n"
                             R"~(   height: 10%;)~"
                             "\r\n"
                             R"~(   width:100%;)~"
                             "\r\n"
                             R"~(   top:0;)~"
                             "\r\n"
                             R"~(   position:fixed;)~"
                             "\r\n"
                             R"~(   z-index:2;)~"
                             "\r\n"
                             R"~(})~"
                             "\r\n"
                             R"~(/* Header */)~",
                             CaretPlacement::atEnd()};
// Footer.
constexpr Snippet kFooterCss{R"~(/* Footer */)~"
                             "\r\n"
                             R"~(#rightreserved)~"
                             "\r\n"
                             R"~({)~"
                             "\r\n"
                             R"~(  text-align: center;)~"
                             "\r\n"
                             R"~(  color: #3C3C3C;)~"
                             "\r\n"
                             R"~(  position:fixed;)~"
                             "\r\n"
                             R"~(  bottom:0;)~"
                             "\r\n"
                             R"~(  width: 100%;)~"
                             "\r\n"
                             R"~(  z-index:10;)~"
                             "\r\n"
                             R"~(  background: url(""); background-attachment: fixed;)~"
                             "\r\n"
                             R"~(})~"
                             "\r\n"
                             R"~(#btn)~"
                             "\r\n"
                             R"~({)~"
                             "\r\n"
                             R"~(  display: block;)~"
                             "\r\n"
                             R"~(  text-align: center;)~"
                             "\r\n"
                             R"~(  position:fixed;)~"
                             "\r\n"
                             R"~(  bottom:0;)~"
                             "\r\n"
                             R"~(  width: 100%;)~"
                             "\r\n"
                             R"~(  height: 12%;)~"
                             "\r\n"
                             R"~(  margin-left: auto;)~"
                             "\r\n"
                             R"~(  margin-right: auto;)~"
                             "\r\n"
                             R"~(  position:fixed;)~"
                             "\r\n"
                             R"~(  z-index:15;)~"
                             "\r\n"
                             R"~(})~"
                             "\r\n"
                             R"~(body{margin:0px;})~"
                             "\r\n"
                             R"~(/* Footer */)~",
                             CaretPlacement::atEnd()};
// Background.
constexpr Snippet kBackgroundCss{R"~(/* Background */)~"
                                 "\r\n"
                                 R"~(body {)~"
                                 "\r\n"
                                 R"~(     background-image: url("");)~"
                                 "\r\n"
                                 R"~(     background-attachment: fixed;)~"
                                 "\r\n"
                                 R"~(})~"
                                 "\r\n"
                                 R"~(body{)~"
                                 "\r\n"
                                 R"~(     margin:0px;)~"
                                 "\r\n"
                                 R"~(})~"
                                 "\r\n"
                                 R"~(/* Background */)~",
                                 CaretPlacement::upAndShift(6, 12)};
// Side menu.
constexpr Snippet kSideMenuCss{R"~(/* Side Menu */)~"
                               "\r\n"
                               R"~(.som)~"
                               "\r\n"
                               R"~({)~"
                               "\r\n"
                               R"~(   font-family: Arial;)~"
                               "\r\n"
                               R"~(   text-align: left;)~"
                               "\r\n"
                               R"~(   font-size: 18px;)~"
                               "\r\n"
                               R"~(   margin-left: 1px;)~"
                               "\r\n"
                               R"~(   margin-top: 100px;)~"
                               "\r\n"
                               R"~(   position:fixed;)~"
                               "\r\n"
                               R"~(   display:inline-block;)~"
                               "\r\n"
                               R"~(})~"
                               "\r\n"
                               R"~(   nav ul)~"
                               "\r\n"
                               R"~({)~"
                               "\r\n"
                               R"~(list-style-type:none;)~"
                               "\r\n"
                               R"~(})~"
                               "\r\n"
                               R"~(nav a:hover)~"
                               "\r\n"
                               R"~({)~"
                               "\r\n"
                               R"~(   font-style : italic;)~"
                               "\r\n"
                               R"~(})~"
                               "\r\n"
                               R"~(/* Side Menu */)~",
                               CaretPlacement::atEnd()};
// Image on the left.
constexpr Snippet kImageLeftCss{R"~(.left)~"
                                "\r\n"
                                R"~({)~"
                                "\r\n"
                                R"~(   display: inline-block;)~"
                                "\r\n"
                                R"~(   margin-left: 2%;)~"
                                "\r\n"
                                R"~(   float:left;)~"
                                "\r\n"
                                R"~(})~",
                                CaretPlacement::atEnd()};
// Image in the centre.
constexpr Snippet kImageCentreCss{R"~(.center)~"
                                  "\r\n"
                                  R"~({)~"
                                  "\r\n"
                                  R"~(   text-align: center;)~"
                                  "\r\n"
                                  R"~(   margin-left: auto;)~"
                                  "\r\n"
                                  R"~(   margin-right: auto;)~"
                                  "\r\n"
                                  R"~(})~",
                                  CaretPlacement::atEnd()};
// Image on the right.
constexpr Snippet kImageRightCss{R"~(.right)~"
                                 "\r\n"
                                 R"~({)~"
                                 "\r\n"
                                 R"~(   display: inline-block;)~"
                                 "\r\n"
                                 R"~(   margin-right: 2%;)~"
                                 "\r\n"
                                 R"~(   float:right;)~"
                                 "\r\n"
                                 R"~(})~",
                                 CaretPlacement::atEnd()};
// Drop cap.
constexpr Snippet kDropCapCss{R"~(/* Lettrine */)~"
                              "\r\n"
                              R"~(p.let:first-letter {)~"
                              "\r\n"
                              R"~(   font-size : 200%;)~"
                              "\r\n"
                              R"~(})~"
                              "\r\n"
                              R"~(/* Lettrine */)~",
                              CaretPlacement::atEnd()};

// Texts of several lines place the caret with upAndShift, whose numbers count lines up and columns
// sideways from the end of the last line. In kBackgroundCss that line has 16 characters, so 6
// lines up and 12 to the right is column 28, between the quotes of url. A negative shift goes
// left, as in kHeaderHtml: 16 - 6 = 10, inside src. The btnCSS row instead counts 24 back and
// lands just before .css, where the file name goes. Changing an indent or a last line means
// working these numbers out again.
constexpr std::array kCss = std::to_array<CatalogueEntry>({
    {"btnCSS",
     command::btnCSSClick,
     CommandGroup::CssTab,
     {R"~(<link rel="stylesheet" href=".css" type="text/css" />)~", CaretPlacement::backOnLine(24)}},
    {"GrasCSS", command::GrasCSSClick, CommandGroup::CssTab, {R"~(font-weight: bold;)~", CaretPlacement::atEnd()}},
    {"ItalicCSS", command::ItalicCSSClick, CommandGroup::CssTab, {R"~(font-style: italic;)~", CaretPlacement::atEnd()}},
    {"SoulignCSS",
     command::SoulignCSSClick,
     CommandGroup::CssTab,
     {R"~(text-decoration: underline;)~", CaretPlacement::atEnd()}},
    {"BarreCSS",
     command::BarreCSSClick,
     CommandGroup::CssTab,
     {R"~(text-decoration: line-through;)~", CaretPlacement::atEnd()}},
    {"LignDessCSS",
     command::LignDessCSSClick,
     CommandGroup::CssTab,
     {R"~(text-decoration: overline;)~", CaretPlacement::atEnd()}},
    {"btnComCss", command::btnComCssClick, CommandGroup::CssTab, {R"~(/*  */)~", CaretPlacement::backOnLine(3)}},
    {"btnTitreCSS", command::btnTitreCSSClick, CommandGroup::CssTab, kTitleCss},
    {"btnTexteCSS", command::btnTexteCSSClick, CommandGroup::CssTab, kTextCss},
    {"btnEnteteCSS", command::btnEnteteCSSClick, CommandGroup::CssTab, kHeaderCss},
    {"btnFooterCSS", command::btnFooterCSSClick, CommandGroup::CssTab, kFooterCss},
    {"btnFondCss", command::btnFondCssClick, CommandGroup::CssTab, kBackgroundCss},
    {"btnLateralCss", command::btnLateralCssClick, CommandGroup::CssTab, kSideMenuCss},
    {"btnGaucheCss", command::btnGaucheCssClick, CommandGroup::CssTab, kImageLeftCss},
    {"btnCentreCss", command::btnCentreCssClick, CommandGroup::CssTab, kImageCentreCss},
    {"btnDroitCss", command::btnDroitCssClick, CommandGroup::CssTab, kImageRightCss},
    {"btnLettrineCSS", command::btnLettrineCSSClick, CommandGroup::CssTab, kDropCapCss},
});

}  // namespace

// The span points straight into kHtml, which lives as long as the program, so callers may keep it;
// it copies no rows and lets nobody change them. The rows come in the order written in the table:
// the Common tab, the Common menu, the specialised tab, tables and lists, then forms. The groups
// are not separate tables, so a caller that wants one of them has to pick its rows by the group
// stored in each entry.
std::span<const CatalogueEntry> htmlCatalogue()
{
    // The array converts to a span of its own length, so a row added to kHtml reaches the callers,
    // snippetForCommand among them, without a change here.
    return kHtml;
}

// Several of these rules work together with markup from the HTML table, because their selectors
// name its classes and ids: .titre belongs to kHeaderHtml, #rightreserved and #btn to kFooterHtml,
// .som to kSideMenuHtml, p.let to kDropCapHtml, and .left, .center and .right to the three image
// texts. A name changed on one side has to change on the other as well. The btnCSS row is the
// exception in kind: it inserts an HTML link element, yet it is listed here under CssTab.
std::span<const CatalogueEntry> cssCatalogue()
{
    // Like kHtml, this array is a compile-time constant, ready before any static object with a
    // run-time constructor, so both functions can be called even while such objects are still
    // being set up.
    return kCss;
}

// Takes any of three names for a catalogue row, that of its control, its command or its handler,
// so a caller need not know which kind it holds. Comparison is exact, including case: "btnH1" is
// the control name of the first row, "btnh1" is not. The snippet comes back as a copy, so changing
// it, as withoutFocus does with its own, leaves the table alone. The caller has to check the
// result before using it, since an unknown name gives an empty optional.
std::optional<Snippet> snippetForCommand(std::string_view name)
{
    // The order decides who wins: if an HTML row and a CSS row answered to one name, the HTML row
    // would be returned and the CSS row could not be reached by it. The same holds for a palette
    // entry against both tables, so a new name should be checked against all three sources. The
    // control names keep apart by their spelling, as Italic and ItalicCSS do. The loop variable
    // copies only a span, not the rows behind it.
    for (const auto table : {htmlCatalogue(), cssCatalogue()}) {
        // A plain scan from the top, so there is no index to keep in step with the tables. A name
        // found only in the CSS table costs a full pass over the HTML rows first, and a palette
        // name a pass over both tables, which hold 51 and 17 rows.
        for (const CatalogueEntry &entry : table) {
            // All three tests lead to the same row's snippet, so their order within a row does not
            // matter; the order of the rows does. The name of command::bold stops at the btnGras
            // row and never gets to the Gras row, which is harmless to the result because both
            // hold kBold. Where two rows must give different snippets, as btnBr and br do with
            // their focus flags, control, command and handler names must all differ, or the later
            // row would be answered with the earlier one's snippet.
            if (entry.control == name || entry.command.name() == name || handlerOf(entry) == name)
                return entry.snippet;
        }
    }
    // Reached only when no row of either table matched. The pointer is tested before it is
    // dereferenced, and declaring it in the condition keeps it out of reach after the test has
    // failed. Unlike a table row, which stores its finished snippet, a palette entry is turned
    // into one by paletteSnippet at the time of the request.
    if (const PaletteEntry *entry = findPaletteEntry(name))
        return paletteSnippet(*entry);
    // An unknown name is an ordinary answer here, with no exception and no substitute text. The
    // empty optional also stays distinct from a snippet whose text is empty, so a caller can tell
    // a name that nobody knows from a command that has nothing to insert.
    return std::nullopt;
}

}  // namespace qf::snippets
