/*
 * Holds the character palette as a constant table and answers questions about it. A click is
 * resolved by passing a control or handler name to findPaletteEntry and the entry found to
 * paletteSnippet, which yields the text to insert. Captions take a separate path: displayedCaption
 * strips the accelerator marks so that the result can be compared with the character in the
 * entry's shown field. The table is the sole data here and is never modified, so the functions
 * keep no state and can be called in any order.
 */
#include "snippets/core/Palette.h"

#include <array>

namespace qf::snippets {
namespace {

// Older browsers know "&dollar;" and "&percnt;" (HTML5 names) less well than the HTML 4 names around them.
constexpr std::array kPalette = std::to_array<PaletteEntry>({
    {"btnnbsp", "btnnbspClick", "", 0, "&nbsp;", 1, 1, 28},
    {"btnlt", "btnltClick", "<", 0x003C, "&lt;", 1, 2, 28},
    {"btngt", "btngtClick", ">", 0x003E, "&gt;", 1, 3, 28},
    {"btnlaquo1", "btnlaquo1Click", "«", 0x00AB, "&laquo;", 1, 4, 28},
    {"btnraquo1", "btnraquo1Click", "»", 0x00BB, "&raquo;", 1, 5, 28},
    {"btnAacute", "btnAacuteClick", "Á", 0x00C1, "&Aacute;", 2, 1, 27},
    {"btnAcirc", "btnAcircClick", "Â", 0x00C2, "&Acirc;", 2, 2, 28},
    {"btnAgrave", "btnAgraveClick", "À", 0x00C0, "&Agrave;", 2, 3, 28},
    {"btnAring", "btnAringClick", "Å", 0x00C5, "&Aring;", 2, 4, 28},
    {"btnAtilde", "btnAtildeClick", "Ã", 0x00C3, "&Atilde;", 2, 5, 28},
    {"btnAuml", "btnAumlClick", "&Ä", 0x00C4, "&Auml;", 3, 1, 28},
    {"btnCcedil", "btnCcedilClick", "Ç", 0x00C7, "&Ccedil;", 3, 2, 28},
    {"btnETH", "btnETHClick", "Ð", 0x00D0, "&ETH;", 3, 3, 28},
    {"btnEacute", "btnEacuteClick", "É", 0x00C9, "&Eacute;", 3, 4, 28},
    {"btnEcirc", "btnEcircClick", "Ê", 0x00CA, "&Ecirc;", 3, 5, 28},
    {"btnEgrave", "btnEgraveClick", "È", 0x00C8, "&Egrave;", 4, 1, 28},
    {"btnEuml", "btnEumlClick", "Ë", 0x00CB, "&Euml;", 4, 2, 28},
    {"btnIacute", "btnIacuteClick", "Í", 0x00CD, "&Iacute;", 4, 3, 28},
    {"btnIcirc", "btnIcircClick", "Î", 0x00CE, "&Icirc;", 4, 4, 28},
    {"btnIgrave", "btnIgraveClick", "Ì", 0x00CC, "&Igrave;", 4, 5, 28},
    {"btnIuml", "btnIumlClick", "Ï", 0x00CF, "&Iuml;", 5, 1, 28},
    {"btnNtilde", "btnNtildeClick", "Ñ", 0x00D1, "&Ntilde;", 5, 2, 28},
    {"btnOacute", "btnOacuteClick", "Ó", 0x00D3, "&Oacute;", 5, 3, 28},
    {"btnOcirc", "btnOcircClick", "Ô", 0x00D4, "&Ocirc;", 5, 4, 28},
    {"btnOgrave", "btnOgraveClick", "Ò", 0x00D2, "&Ograve;", 5, 5, 28},
    {"btnOslash", "btnOslashClick", "Ø", 0x00D8, "&Oslash;", 6, 1, 28},
    {"btnOtilde", "btnOtildeClick", "Õ", 0x00D5, "&Otilde;", 6, 2, 28},
    {"btnOuml", "btnOumlClick", "Ö", 0x00D6, "&Ouml;", 6, 3, 28},
    {"btnTHORN", "btnTHORNClick", "Þ", 0x00DE, "&THORN;", 6, 4, 28},
    {"btnUacute", "btnUacuteClick", "Ú", 0x00DA, "&Uacute;", 6, 5, 28},
    {"btnUcirc", "btnUcircClick", "Û", 0x00DB, "&Ucirc;", 7, 1, 28},
    {"btnUgrave", "btnUgraveClick", "Ù", 0x00D9, "&Ugrave;", 7, 2, 28},
    {"btnUuml", "btnUumlClick", "Ü", 0x00DC, "&Uuml;", 7, 3, 28},
    {"btnYacute", "btnYacuteClick", "Ý", 0x00DD, "&Yacute;", 7, 4, 28},
    {"btnoelig", "btnoeligClick", "œ", 0x0153, "&oelig;", 7, 5, 28},
    {"btnaelig", "btnaeligClick", "æ", 0x00E6, "&aelig;", 8, 1, 28},
    {"btnaacute1", "btnaacute1Click", "á", 0x00E1, "&aacute;", 8, 2, 28},
    {"btnacirc1", "btnacirc1Click", "â", 0x00E2, "&acirc;", 8, 3, 28},
    {"btnagrave1", "btnagrave1Click", "à", 0x00E0, "&agrave;", 8, 4, 28},
    {"btnaring1", "btnaring1Click", "å", 0x00E5, "&aring;", 8, 5, 28},
    {"btnatilde1", "btnatilde1Click", "ã", 0x00E3, "&atilde;", 9, 1, 28},
    {"btnauml1", "btnauml1Click", "ä", 0x00E4, "&auml;", 9, 2, 28},
    {"ccedil1", "ccedil1Click", "ç", 0x00E7, "&ccedil;", 9, 3, 28},
    {"btneacute1", "btneacute1Click", "é", 0x00E9, "&eacute;", 9, 4, 28},
    {"btncecirc1", "btncecirc1Click", "ê", 0x00EA, "&ecirc;", 9, 5, 28},
    {"btnegrave1", "btnegrave1Click", "è", 0x00E8, "&egrave;", 10, 1, 28},
    {"btneuml1", "btneuml1Click", "ë", 0x00EB, "&euml;", 10, 2, 28},
    {"btniacute1", "btniacute1Click", "í", 0x00ED, "&iacute;", 10, 3, 28},
    {"btnicirc1", "btnicirc1Click", "î", 0x00EE, "&icirc;", 10, 4, 28},
    {"btnigrave1", "btnigrave1Click", "ì", 0x00EC, "&igrave;", 10, 5, 28},
    {"btniuml1", "btniuml1Click", "ï", 0x00EF, "&iuml;", 11, 1, 28},
    {"btnntilde1", "btnntilde1Click", "ñ", 0x00F1, "&ntilde;", 11, 2, 28},
    {"btneth1", "btneth1Click", "ð", 0x00F0, "&eth;", 11, 3, 28},
    {"btnoacute1", "btnoacute1Click", "ó", 0x00F3, "&oacute;", 11, 4, 28},
    {"btnocirc1", "btnocirc1Click", "ô", 0x00F4, "&ocirc;", 11, 5, 28},
    {"btnograve1", "btnograve1Click", "ò", 0x00F2, "&ograve;", 12, 1, 28},
    {"btnoslash1", "btnoslash1Click", "ø", 0x00F8, "&oslash;", 12, 2, 28},
    {"btnotilde1", "btnotilde1Click", "õ", 0x00F5, "&otilde;", 12, 3, 28},
    {"btnouml1", "btnouml1Click", "ö", 0x00F6, "&ouml;", 12, 4, 28},
    {"btnszlig1", "btnszlig1Click", "ß", 0x00DF, "&szlig;", 12, 5, 28},
    {"btnthorn1", "btnthorn1Click", "þ", 0x00FE, "&thorn;", 13, 1, 28},
    {"btnuacute1", "btnuacute1Click", "ú", 0x00FA, "&uacute;", 13, 2, 28},
    {"btnucirc1", "btnucirc1Click", "û", 0x00FB, "&ucirc;", 13, 3, 28},
    {"btnugrave1", "btnugrave1Click", "ù", 0x00F9, "&ugrave;", 13, 4, 28},
    {"btnuuml1", "btnuuml1Click", "ü", 0x00FC, "&uuml;", 13, 5, 28},
    {"btnAElig1", "btnAElig1Click", "Æ", 0x00C6, "&AElig;", 14, 1, 28},
    {"btnOElig1", "btnOElig1Click", "Œ", 0x0152, "&OElig;", 14, 2, 28},
    {"btnyacute1", "btnyacute1Click", "ý", 0x00FD, "&yacute;", 14, 3, 28},
    {"btnyuml1", "btnyuml1Click", "ÿ", 0x00FF, "&yuml;", 14, 4, 28},
    {"btnreg1", "btnreg1Click", "®", 0x00AE, "&reg;", 14, 5, 28},
    {"btncopy1", "btncopy1Click", "©", 0x00A9, "&copy;", 15, 1, 28},
    {"btntrade1", "btntrade1Click", "™", 0x2122, "&trade;", 15, 2, 28},
    {"btnpound1", "btnpound1Click", "£", 0x00A3, "&pound;", 15, 3, 28},
    {"btndollar", "btndollarClick", "$", 0x0024, "&dollar;", 15, 4, 28},
    {"btneuro", "btneuroClick", "€", 0x20AC, "&euro;", 15, 5, 28},
    {"btnyen1", "btnyen1Click", "¥", 0x00A5, "&yen;", 16, 1, 28},
    {"btncent1", "btncent1Click", "¢", 0x00A2, "&cent;", 16, 2, 28},
    {"btncurren1", "btncurren1Click", "¤", 0x00A4, "&curren;", 16, 3, 28},
    {"btnamp", "btnampClick", "&&", 0x0026, "&amp;", 16, 4, 28},
    {"btnquot", "btnquotClick", "\"", 0x0022, "&quot;", 16, 5, 28},
    {"btndeg1", "btndeg1Click", "°", 0x00B0, "&deg;", 17, 1, 28},
    {"btnordm1", "btnordm1Click", "º", 0x00BA, "&ordm;", 17, 2, 28},
    {"btnsup11", "btnsup11Click", "¹", 0x00B9, "&sup1;", 17, 3, 28},
    {"btnsup21", "btnsup21Click", "²", 0x00B2, "&sup2;", 17, 4, 28},
    {"btnsup31", "btnsup31Click", "³", 0x00B3, "&sup3;", 17, 5, 28},
    {"btnordf1", "btnordf1Click", "ª", 0x00AA, "&ordf;", 18, 1, 28},
    {"btnsect1", "btnsect1Click", "§", 0x00A7, "&sect;", 18, 2, 28},
    {"btnfrac141", "btnfrac141Click", "¼", 0x00BC, "&frac14;", 18, 3, 28},
    {"btnfrac121", "btnfrac121Click", "½", 0x00BD, "&frac12;", 18, 4, 28},
    {"btnfrac341", "btnfrac341Click", "¾", 0x00BE, "&frac34;", 18, 5, 28},
    {"btnpercnt", "btnpercntClick", "%", 0x0025, "&percnt;", 19, 1, 28},
    {"btnpermil", "btnpermilClick", "‰", 0x2030, "&permil;", 19, 2, 28},
    {"btn8241", "btn8241Click", "‱", 0x2031, "&#8241;", 19, 3, 28},
    {"btnplusmn1", "btnplusmn1Click", "±", 0x00B1, "&plusmn;", 19, 4, 28},
    {"btnmnplus", "btnmnplusClick", "∓", 0x2213, "&#8723;", 19, 5, 28},
    {"btn43", "btn43Click", "+", 0x002B, "&#43;", 20, 1, 28},
    {"btnminus", "btnminusClick", "−", 0x2212, "&minus;", 20, 2, 28},
    {"btntimes", "btntimesClick", "×", 0x00D7, "&times;", 20, 3, 28},
    {"btndivide", "btndivideClick", "÷", 0x00F7, "&divide;", 20, 4, 28},
    {"btn1642", "btn1642Click", "٪", 0x066A, "&#1642;", 20, 5, 28},
    {"btn61", "btn61Click", "=", 0x003D, "&#61;", 21, 1, 28},
    {"btnlowast", "btnlowastClick", "∗", 0x2217, "&lowast;", 21, 2, 28},
    {"btnmicro1", "btnmicro1Click", "µ", 0x00B5, "&micro;", 21, 3, 28},
    {"btnpara1", "btnpara1Click", "¶", 0x00B6, "&para;", 21, 4, 28},
    {"btnbrvbar1", "btnbrvbar1Click", "¦", 0x00A6, "&brvbar;", 21, 5, 28},
    {"btniexcl1", "btniexcl1Click", "¡", 0x00A1, "&iexcl;", 22, 1, 28},
    {"btniquest1", "btniquest1Click", "¿", 0x00BF, "&iquest;", 22, 2, 28},
    {"btnmiddot1", "btnmiddot1Click", "·", 0x00B7, "&middot;", 22, 3, 28},
    {"btnuml1", "btnuml1Click", "¨", 0x00A8, "&uml;", 22, 4, 28},
    {"btnacute1", "btnacute1Click", "´", 0x00B4, "&acute;", 22, 5, 28},
    {"btncedil1", "btncedil1Click", "¸", 0x00B8, "&cedil;", 23, 1, 28},
    {"btnmdash1", "btnmdash1Click", "—", 0x2014, "&mdash;", 23, 2, 28},
    {"btnndash1", "btnndash1Click", "–", 0x2013, "&ndash;", 23, 3, 28},
    {"btnmacr1", "btnmacr1Click", "¯", 0x00AF, "&macr;", 23, 4, 28},
    {"btnnot1", "btnnot1Click", "¬", 0x00AC, "&not;", 23, 5, 28},
    {"btnbull1", "btnbull1Click", "•", 0x2022, "&bull;", 24, 1, 28},
    {"btnhellip1", "btnhellip1Click", "…", 0x2026, "&hellip;", 24, 2, 28},
});

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run and nothing is
// copied. The order is the order of the rows as written: the row and column fields are plain data
// and nothing here sorts by them, so a new entry has to be placed at its grid position in the
// table as well as numbered for it.
std::span<const PaletteEntry> palette()
{
    return kPalette;
}

// The comparison is exact, including case, and that matters here: "btnETH" inserts "&ETH;", while
// its lower-case counterpart is a separate entry, "btneth1". Names also have to be given with
// their trailing digit where they have one, so "btneth" finds nothing. The returned pointer refers
// into the constant table, stays valid for the whole run and must not be deleted.
const PaletteEntry *findPaletteEntry(std::string_view name)
{
    // A linear scan is enough for a table of this size, and the first match wins, so control and
    // handler names have to stay unique across the entries; a duplicate further down would never
    // be reached.
    for (const PaletteEntry &entry : kPalette) {
        // Either name identifies the entry: "btnlt" and "btnltClick" both lead to "&lt;". An empty
        // name matches nothing, because each entry has both names filled in.
        if (entry.control == name || entry.handler == name)
            return &entry;
    }
    // An unknown name is an ordinary outcome, so callers have to test for null before they pass
    // the entry on to paletteSnippet, which takes a reference.
    return nullptr;
}

// The snippet views the characters of entry.reference and does not copy them. For table entries
// these are string literals, so the snippet may outlive the entry object it was made from; an
// entry built elsewhere must keep its reference text alive until the insertion is done.
Snippet paletteSnippet(const PaletteEntry &entry)
{
    // No reference in the table contains a line break, so the caret stays on the starting line and
    // moves right by the length of the reference: "&eacute;" has 8 characters, so an insertion at
    // column 3 leaves the caret at column 11.
    return Snippet{entry.reference, CaretPlacement::atEnd(), true};
}

// Scans the caption once from left to right, so ampersands pair up from the left: "&&" gives "&",
// "&Ä" gives "Ä", and "&&&A" gives "&A". An empty caption, as on the "btnnbsp" button, gives an
// empty string.
std::string displayedCaption(std::string_view caption)
{
    std::string shown;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // Working byte by byte is correct for UTF-8, since the bytes of a multi-byte character all
        // have the top bit set and cannot equal '&'. The bytes of "Ä" are therefore copied one
        // after the other, unchanged.
        if (caption[i] != '&') {
            shown += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            // Reached for a doubled ampersand. A single one matches neither branch and is dropped,
            // and so is one at the very end, where the length check also prevents a read past the
            // caption.
            shown += '&';
            // Steps over the second ampersand of the pair; otherwise the next pass would take it
            // for the start of a new mark, and "&&&&" would give three ampersands where two are
            // due.
            ++i;
        }
    }
    return shown;
}

}  // namespace qf::snippets
