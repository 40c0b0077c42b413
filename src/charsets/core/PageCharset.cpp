#include "charsets/core/PageCharset.h"

#include "charsets/core/AsciiText.h"
#include "charsets/core/SecondOpinion.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace qf::charsets {
namespace {

using ascii::isSpace;
using ascii::lower;
using ascii::startsWithNoCase;

// A letter in all three charsets: ASCII letters and the accented letters of 0xC0-0xFF.
bool isLetterByte(int b)
{
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b != 0xD7 && b != 0xF7);
}

// Which legacy charsets the bytes allow, as a set.
enum : unsigned { k1252 = 1, kLatin1 = 2, kLatin9 = 4, kAllThree = 7 };

struct LegacyEvidence {
    unsigned fits = kAllThree;  // charsets that read the bytes right
    bool certain = false;       // proven by bytes 0x80-0x9F, which only windows-1252 uses for text
    bool voted = false;         // some of the positions where ISO-8859-15 differs voted
    // A byte windows-1252 leaves unassigned (0x81 0x8D 0x8F 0x90 0x9D): the page is text in none of the
    // three, whatever else its bytes show (a Czech page in windows-1250 holds ť and Ť there).
    bool unassigned = false;
};

// Bytes 0x80-0x9F are text only in windows-1252, but for the five it leaves unassigned. The eight positions where ISO-8859-15 differs from
// ISO-8859-1 (and windows-1252) vote by what stands beside them: the euro sign (0xA4) and Š š Œ œ Ÿ read
// right inside words or beside numbers; ´ and ¸ (0xB4, 0xB8), the fractions beside spaces or digits and
// ¦ ¨ alone read right as ISO-8859-1; ¸ between letters is ž, and ´ starting a word is no vote.
bool unassignedIn1252(unsigned char c)
{
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// Whether [p, p + n) holds a byte windows-1252 leaves unassigned: sixteen bytes are looked at a time.
bool holdsUnassigned1252(const unsigned char *p, std::size_t n)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i b81 = _mm_set1_epi8(char(0x81)), b8d = _mm_set1_epi8(char(0x8D)), b8f = _mm_set1_epi8(char(0x8F)),
                  b90 = _mm_set1_epi8(char(0x90)), b9d = _mm_set1_epi8(char(0x9D));
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i hit = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, b81), _mm_cmpeq_epi8(v, b8d)), _mm_cmpeq_epi8(v, b8f)),
            _mm_or_si128(_mm_cmpeq_epi8(v, b90), _mm_cmpeq_epi8(v, b9d)));
        if (_mm_movemask_epi8(hit))
            return true;
    }
#endif
    for (; i < n; ++i)
        if (unassignedIn1252(p[i]))
            return true;
    return false;
}

// Whether the page holds ø, ì, ò or õ (or their capitals) in the Western charsets: letters of Danish,
// Italian or Portuguese, but also what Czech and Hungarian letters (ř ě ň ő) read as there.
bool holdsForeignWesternLetters(std::string_view bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    return ascii::anyHighByte(p, 0, bytes.size(), [p](std::size_t i) {
        switch (p[i]) {
        case 0xCC:  // Ì
        case 0xD2:  // Ò
        case 0xD5:  // Õ
        case 0xD8:  // Ø
        case 0xEC:  // ì
        case 0xF2:  // ò
        case 0xF5:  // õ
        case 0xF8:  // ø
            return true;
        default:
            return false;
        }
    });
}

LegacyEvidence weighLegacyBytes(std::string_view bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t for15 = 0, for1 = 0;
    std::size_t certainAt = n;  // the first byte 0x80-0x9F
    bool unassigned = false;
    ascii::anyHighByte(p, 0, n, [&](std::size_t i) {
        const unsigned char c = p[i];
        if (c <= 0x9F) {
            unassigned = unassignedIn1252(c);
            certainAt = i;
            return true;  // windows-1252 it is, unless an unassigned byte follows: the votes no longer count
        }
        const int prev = i > 0 ? p[i - 1] : ' ';
        const int next = i + 1 < n ? p[i + 1] : ' ';
        const bool inWord = isLetterByte(prev) || isLetterByte(next);
        switch (c) {
        case 0xA4:
            ++for15;
            break;  // ¤ is next to never written; € often is
        case 0xA6:
        case 0xA8:
        case 0xBC:
        case 0xBD:
        case 0xBE:
            ++(inWord ? for15 : for1);
            break;
        case 0xB4:
            // ´ as an apostrophe is far more common than Ž, but an apostrophe does not start a word.
            if (isLetterByte(prev) || !isLetterByte(next))
                ++for1;
            break;
        case 0xB8:
            // ¸ is far more common than ž, except between two letters, where only ž stands.
            ++(isLetterByte(prev) && isLetterByte(next) ? for15 : for1);
            break;
        default:
            break;
        }
        return false;
    });
    if (unassigned || (certainAt < n && holdsUnassigned1252(p + certainAt, n - certainAt)))
        return {0, false, false, true};
    if (certainAt < n)
        return {k1252, true};
    if (for15 && for1)
        return {0, false, true};
    if (for15)
        return {kLatin9, false, true};
    if (for1)
        return {k1252 | kLatin1, false, true};
    return {kAllThree, false, false};
}

unsigned bit(LegacyCharset c)
{
    switch (c) {
    case LegacyCharset::Windows1252:
        return k1252;
    case LegacyCharset::Iso8859_1:
        return kLatin1;
    case LegacyCharset::Iso8859_15:
        return kLatin9;
    }
    return 0;
}

std::optional<LegacyCharset> single(unsigned fits)
{
    if (fits == k1252)
        return LegacyCharset::Windows1252;
    if (fits == kLatin1)
        return LegacyCharset::Iso8859_1;
    if (fits == kLatin9)
        return LegacyCharset::Iso8859_15;
    return std::nullopt;
}

// The charset to decode with when the bytes leave a choice that makes no difference to them:
// windows-1252 when it is among those that fit (it reads everything ISO-8859-1 reads).
std::optional<LegacyCharset> preferred(unsigned fits)
{
    if (fits & k1252)
        return LegacyCharset::Windows1252;
    return single(fits);
}

std::string fitsText(unsigned fits)
{
    std::string text;
    for (LegacyCharset c : kAllLegacyCharsets) {
        if (fits & bit(c)) {
            if (!text.empty())
                text += " and ";
            text += charsetName(c);
        }
    }
    return text;
}

std::string lowered(std::string text)
{
    for (char &c : text)
        c = lower(c);
    return text;
}

// Whether the page decodes cleanly from `encoding` into text of the script it is for.
bool decodesAsItsScript(std::string_view bytes, WebEncoding encoding, bool strict)
{
    const AnyDecoding d = decodeAny(encoding, bytes, 0);
    return d.clean() && textFitsScriptOf(d.text, encoding, strict);
}

// Whether some byte above 0x7F of the page is a Latin letter in both `encoding` and `western`, but not the
// same one (ř in windows-1250, ø in windows-1252). Symbols that differ (¤ and €) do not count.
bool readsOtherLetters(std::string_view bytes, WebEncoding encoding, LegacyCharset western)
{
    std::array<bool, 128> present{};
    for (unsigned char c : bytes)
        if (c >= 0x80)
            present[c - 0x80] = true;
    const auto letter = [](const std::string &utf8) {
        if (utf8.size() != 2 || (utf8[0] & 0xE0) != 0xC0)
            return false;  // every Latin letter of these charsets is two bytes in UTF-8
        const char32_t c = char32_t(utf8[0] & 0x1F) << 6 | (utf8[1] & 0x3F);
        return c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7;
    };
    for (int b = 0x80; b <= 0xFF; ++b) {
        if (!present[b - 0x80])
            continue;
        const std::string byte(1, char(b));
        const AnyDecoding theirs = decodeAny(encoding, byte, 0);
        const std::string ours = decodeLegacyText(western, byte);
        if (theirs.clean() && theirs.text != ours && letter(theirs.text) && letter(ours))
            return true;
    }
    return false;
}

// Whether most bytes above 0x7F stand next to another: the words of a Cyrillic or Greek page in its 8-bit
// charset, whose letters all lie there, rather than the lone accented letters of a Western page. The
// first 256 such bytes tell.
bool mostlyHighRuns(std::string_view bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t high = 0, paired = 0;
    ascii::anyHighByte(p, 0, n, [&](std::size_t i) {
        paired += i + 1 < n && p[i + 1] >= 0x80;
        return ++high == 256;
    });
    return high >= 16 && paired * 2 >= high;
}

// What a note adds when the sibling of uchardet's encoding was taken instead.
std::string siblingNote(WebEncoding detected, WebEncoding taken)
{
    if (detected == taken)
        return {};
    return "; " + std::string(webEncodingName(taken)) + " reads more of its bytes as letters";
}

void convertFromAny(PageVerdict &v, WebEncoding from, std::string note)
{
    v.action = PageAction::Convert;
    v.convertFrom.reset();
    v.convertFromAny = from;
    v.note = std::move(note);
}

// Encodings whose readings of a page a browser user could take one for the other: a declaration naming
// one and uchardet naming the other is no contradiction.
bool sameFamily(WebEncoding a, WebEncoding b)
{
    const auto in = [&](WebEncoding x, WebEncoding y) { return (a == x && b == y) || (a == y && b == x); };
    return a == b || in(WebEncoding::Windows1250, WebEncoding::Iso8859_2) ||
           in(WebEncoding::Windows1253, WebEncoding::Iso8859_7) || in(WebEncoding::Gbk, WebEncoding::Gb18030);
}

// How many bytes above 0x7F a Chinese page needs before its own decoding is evidence enough: a hundred
// characters or so.
constexpr std::size_t kChineseEvidence = 200;

std::size_t highBytes(std::string_view bytes)
{
    std::size_t n = 0;
    ascii::anyHighByte(reinterpret_cast<const unsigned char *>(bytes.data()), 0, bytes.size(), [&n](std::size_t) {
        ++n;
        return false;
    });
    return n;
}

// Whether a page's text read in the encoding it declares is evidence enough without uchardet, which costs
// more than all the rest of deciding: Japanese text (another Japanese encoding read so breaks its byte
// pairs or shows half-width katakana), Chinese text of some length that the other Chinese and Korean
// encodings do not read, Cyrillic and Greek text whose words have the letter case text has (the Cyrillic
// encodings read for one another swap small and capital letters), Central European text whose accented
// letters stand alone among ASCII ones.
bool bearsOutItself(WebEncoding declared, std::string_view bytes, std::string_view text)
{
    switch (declared) {
    case WebEncoding::Windows1250:
    case WebEncoding::Iso8859_2:
        // Only a page in another script could be mistaken for one (a Western page read so keeps its
        // letters, and uchardet's Western reading never overrules), and such a page's letters all lie
        // above 0x7F, in runs.
        return textFitsScriptOf(text, declared, true) && !mostlyHighRuns(bytes);
    case WebEncoding::ShiftJis:
    case WebEncoding::EucJp:
    case WebEncoding::Iso2022Jp:
        // EUC-JP read as Shift_JIS shows half-width katakana, Shift_JIS read as EUC-JP breaks its pairs.
        return textFitsScriptOf(text, declared, true);
    case WebEncoding::Big5:
        // GBK text read as Big5 meets the rows Big5 leaves to private use (人 and 上 lie there), but only
        // a page of some length is sure to.
        return textFitsScriptOf(text, declared, true) && highBytes(bytes) >= kChineseEvidence;
    case WebEncoding::Gbk:
    case WebEncoding::Gb18030:
        // GBK reads Big5 and EUC-KR pages cleanly: only a page that neither of them reads as its text is
        // GBK's alone (GBK text read as Big5 meets the rows Big5 leaves to private use).
        return textFitsScriptOf(text, declared, true) && highBytes(bytes) >= kChineseEvidence &&
               !decodesAsItsScript(bytes, WebEncoding::Big5, true) &&
               !decodesAsItsScript(bytes, WebEncoding::EucKr, true);
    case WebEncoding::Windows1251:
    case WebEncoding::Koi8R:
    case WebEncoding::Koi8U:
    case WebEncoding::Iso8859_5:
    case WebEncoding::Ibm866:
    case WebEncoding::XMacCyrillic:
    case WebEncoding::Windows1253:
    case WebEncoding::Iso8859_7:
        return textFitsScriptOf(text, declared, true) && readsInNaturalLetterCase(text);
    default:
        return false;
    }
}

// A page declaring an encoding outside the three (PageScope::AnyEncoding): converted from it when its
// bytes decode cleanly, the text reads as that encoding's, and uchardet reads nothing else into it.
void decideDeclaredAny(PageVerdict &v, std::string_view bytes, const Declaration &d)
{
    const auto leave = [&v](std::string note) {
        v.action = PageAction::LeaveAlone;
        v.note = std::move(note);
    };
    const std::optional<WebEncoding> declared = webEncodingForLabel(d.label);
    if (!declared || *declared == WebEncoding::Utf8 || *declared == WebEncoding::Replacement ||
        *declared == WebEncoding::XUserDefined || *declared == WebEncoding::Utf16Le ||
        *declared == WebEncoding::Utf16Be)
        return leave("declares " + d.label + ", which is not converted");
    const std::string name(webEncodingName(*declared));
    const AnyDecoding decoded = decodeAny(*declared, bytes, 1);
    if (decoded.unavailable)
        return leave("declares " + d.label + ", which this system cannot decode");
    if (decoded.clean() && bearsOutItself(*declared, bytes, decoded.text)) {
        v.evidence.declarationFits = true;
        v.evidence.decodesCleanly = v.evidence.scriptChecked = *declared;
        v.evidence.scriptFits = true;
        v.evidence.confirmed = true;
        return convertFromAny(v, *declared, {});
    }
    const std::string other = uchardetCharset(bytes);
    v.evidence.uchardet = other;
    const std::optional<WebEncoding> detected = other.empty() ? std::nullopt : webEncodingForLabel(other);
    const bool detectedReads = detected && !sameFamily(*detected, *declared) &&
                               decodeAny(*detected, bytes, 0).text != decoded.text &&
                               decodesAsItsScript(bytes, *detected, true);
    const bool fits = decoded.clean() && textFitsScriptOf(decoded.text, *declared, false);
    v.evidence.declarationFits = fits;
    if (decoded.clean())
        v.evidence.decodesCleanly = *declared;
    // The script checked last for the decision: the one read into the page against the declaration, or
    // the declared one.
    if (detectedReads) {
        v.evidence.scriptChecked = detected;
        v.evidence.scriptFits = true;
    } else if (decoded.clean()) {
        v.evidence.scriptChecked = declared;
        v.evidence.scriptFits = fits;
    }
    if (fits && !detectedReads) {
        v.evidence.confirmed = true;
        return convertFromAny(v, *declared, {});
    }
    if (!fits && detected && sameFamily(*detected, *declared) && *detected != *declared &&
        decodesAsItsScript(bytes, *detected, true)) {
        // A Czech page in windows-1250 declaring iso-8859-2 shows controls where its š ś ź are: the
        // declaration is wrong and its sibling reads the page right.
        v.evidence.scriptChecked = v.evidence.decodesCleanly = *detected;
        v.evidence.scriptFits = true;
        return convertFromAny(v, *detected, "declares " + d.label + ", is " + lowered(other));
    }
    if (detectedReads)
        return leave("declares " + d.label + ", uchardet reads it as " + lowered(other));
    if (!decoded.clean())
        return leave("declares " + d.label + ", byte at offset " + std::to_string(decoded.invalidOffsets.at(0)) +
                     " is no character in " + name);
    leave("declares " + d.label + ", but its text does not read as " + name);
}

// Undeclared: uchardet is asked. Among the three legacy charsets our rules stand (it reads a euro at 0xA4
// as ISO-8859-1's sign, for one; bytes 0x80-0x9F prove windows-1252 among them) and it only settles a
// page they split on. A charset outside them that reads this page's letters in another script
// (Cyrillic, Greek, ...), or letters inside its words where the charset our rules chose reads symbols
// (a Polish page in windows-1250, whose bytes 0x80-0x9F are letters too), means converting it as one of
// the three would garble it. True when it decided.
bool askUchardet(PageVerdict &v, std::string_view bytes, const LegacyEvidence &e, PageScope scope)
{
    const std::string other = uchardetCharset(bytes);
    v.evidence.uchardet = other;
    if (other.empty())
        return false;
    if (scope == PageScope::AnyEncoding && !charsetFromName(other)) {
        // Outside the three, uchardet's reading is believed when it decodes cleanly into text of its
        // script, and (for the Latin ones) makes letters inside words of what the three read as symbols.
        const std::optional<WebEncoding> enc = webEncodingForLabel(other);
        const LegacyCharset western = e.fits ? *preferred(e.fits) : LegacyCharset::Windows1252;
        if (enc && (readsAsAnotherScript(bytes, other) || readsLettersInsideWords(bytes, other, western))) {
            v.evidence.scriptChecked = *enc;
            v.evidence.scriptFits = decodesAsItsScript(bytes, *enc, true);
            if (v.evidence.scriptFits) {
                const WebEncoding best = siblingReadingMoreLetters(bytes, *enc);
                v.evidence.scriptChecked = v.evidence.decodesCleanly = best;
                convertFromAny(v, best, "uchardet reads it as " + other + siblingNote(*enc, best));
                return true;
            }
        }
        // A Czech page in windows-1250 can read as letters in windows-1252 too (ř as ø, č as è): when
        // uchardet's Latin charset reads the page otherwise than the one our rules chose, neither is sure.
        if (enc && e.fits && (*enc == WebEncoding::Windows1250 || *enc == WebEncoding::Iso8859_2) &&
            readsOtherLetters(bytes, *enc, western)) {
            v.action = PageAction::LeaveAlone;
            v.note = "uchardet reads it as " + other + ", whose letters differ from " +
                     std::string(charsetName(western)) + "'s";
            return true;
        }
    }
    if (const std::optional<LegacyCharset> ours = charsetFromName(other)) {
        if (e.fits != 0 || e.certain)
            return false;
        v.action = PageAction::Convert;
        v.convertFrom = ours;
        v.note = "bytes split between iso-8859-1 and iso-8859-15; uchardet reads " + other;
        return true;
    }
    if (readsAsAnotherScript(bytes, other)) {
        v.action = PageAction::LeaveAlone;
        v.note = "uchardet reads it as " + other + ", which is not converted";
        return true;
    }
    if (e.fits != 0 && readsLettersInsideWords(bytes, other, *preferred(e.fits))) {
        v.action = PageAction::LeaveAlone;
        v.note = "uchardet reads it as " + other + ", with letters inside words where " +
                 std::string(charsetName(*preferred(e.fits))) + " has symbols";
        return true;
    }
    return false;
}

void decideLegacy(PageVerdict &v, std::string_view bytes, PageScope scope)
{
    const LegacyEvidence e = weighLegacyBytes(bytes);
    v.bytesCharset = single(e.fits);
    v.evidence.western = {bool(e.fits & k1252), bool(e.fits & kLatin1), bool(e.fits & kLatin9), e.certain, e.voted};
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        const WebEncoding utf16 = bytes[0] == '\xFF' ? WebEncoding::Utf16Le : WebEncoding::Utf16Be;
        v.evidence.byteOrderMark = utf16;
        v.evidence.western.reset();
        if (scope == PageScope::AnyEncoding && decodeAny(utf16, bytes, 0).clean()) {
            v.evidence.decodesCleanly = utf16;
            v.evidence.confirmed = true;
            return convertFromAny(v, utf16, "starts with a UTF-16 byte-order mark");
        }
        // A UTF-16 byte-order mark: read as an 8-bit charset, every character would turn into two.
        v.action = PageAction::LeaveAlone;
        v.note = "starts with a UTF-16 byte-order mark; UTF-16 is not converted";
        return;
    }
    // A page that declares UTF-8 but is not UTF-8 is as good as undeclared.
    const bool declaredUtf8 = v.declaration && meaningOfLabel(v.declaration->label) == LabelMeaning::Utf8;
    if (declaredUtf8)
        v.evidence.declarationFits = false;
    if ((!v.declaration || declaredUtf8) && askUchardet(v, bytes, e, scope))
        return;
    const std::optional<Declaration> &d = v.declaration;
    const LabelMeaning meaning = d ? meaningOfLabel(d->label) : LabelMeaning::Other;
    // Set in two steps: GCC takes the conditional's empty optional for one read uninitialised.
    std::optional<LegacyCharset> declared;
    if (d)
        declared = legacyCharsetOfLabel(d->label);
    if (declared)
        v.evidence.declarationFits = meaning != LabelMeaning::Ascii && (e.fits & bit(*declared));
    const auto convert = [&v](LegacyCharset from, std::string note = {}) {
        v.action = PageAction::Convert;
        v.convertFrom = from;
        v.note = std::move(note);
    };
    const auto leave = [&v](std::string note) {
        v.action = PageAction::LeaveAlone;
        v.note = std::move(note);
    };
    if (scope == PageScope::AnyEncoding && d && !declared && meaning != LabelMeaning::Utf8)
        return decideDeclaredAny(v, bytes, *d);
    if ((e.unassigned || e.fits == 0) && scope == PageScope::AnyEncoding) {
        // Text in none of the three (a byte windows-1252 leaves unassigned, or positions that read right in
        // neither ISO charset, as in a Chinese page's byte pairs): uchardet's reading settles the page when
        // it decodes cleanly into text of its script.
        const std::string other = uchardetCharset(bytes);
        v.evidence.uchardet = other;
        if (const std::optional<WebEncoding> enc =
                other.empty() || charsetFromName(other) ? std::nullopt : webEncodingForLabel(other);
            enc && decodesAsItsScript(bytes, *enc, true)) {
            const WebEncoding best = siblingReadingMoreLetters(bytes, *enc);
            v.evidence.scriptChecked = v.evidence.decodesCleanly = best;
            v.evidence.scriptFits = true;
            return convertFromAny(v, best,
                                  d && meaning != LabelMeaning::Utf8
                                      ? "declares " + d->label + ", is " + std::string(webEncodingName(best))
                                      : "uchardet reads it as " + other + siblingNote(*enc, best));
        }
    }
    if (e.unassigned)
        return leave("holds a byte windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90 or 0x9D)");
    if (e.fits == 0)
        return leave("bytes read right neither as iso-8859-1 nor as iso-8859-15");
    if (declared && meaning != LabelMeaning::Ascii) {
        // A Western declaration can be wrong about a Central European page: Polish ą ł ż in windows-1250
        // are ¹ ³ ¿ in windows-1252, so a browser already showed its readers symbols inside words, and
        // converting from the declaration (or from windows-1252 when bytes 0x80-0x9F prove it among the
        // three) would keep those symbols for good. uchardet's reading settles it when it makes letters of
        // them; such a page is left alone, named for what it is. uchardet reads a few megabytes a second,
        // far slower than converting: it is asked only when the bytes could be such a page at all.
        const LegacyCharset western = (e.fits & bit(*declared)) ? *declared : *preferred(e.fits);
        const bool centralEuropean = readsCentralEuropeanLettersInsideWords(bytes, western);
        // A Czech page's ř ě č ů ň read as windows-1252's ø ì è ù ò, letters too: Western text of the
        // languages converted most (French, German, Spanish) has no ø ì ò õ, which are asked about.
        const bool foreignLetters = scope == PageScope::AnyEncoding && holdsForeignWesternLetters(bytes);
        if (centralEuropean || foreignLetters || (scope == PageScope::AnyEncoding && mostlyHighRuns(bytes))) {
            const std::string other = uchardetCharset(bytes);
            v.evidence.uchardet = other;
            // A reading that overrules the declaration, its script checked.
            const auto overrule = [&v, bytes, d](WebEncoding enc) {
                const WebEncoding best = siblingReadingMoreLetters(bytes, enc);
                v.evidence.scriptChecked = v.evidence.decodesCleanly = best;
                v.evidence.scriptFits = true;
                convertFromAny(v, best, "declares " + d->label + ", is " + std::string(webEncodingName(best)));
            };
            if (!other.empty() && !charsetFromName(other) && readsLettersInsideWords(bytes, other, western)) {
                const std::optional<WebEncoding> enc = webEncodingForLabel(other);
                if (scope == PageScope::AnyEncoding && enc && decodesAsItsScript(bytes, *enc, true))
                    return overrule(*enc);
                return leave("declares " + d->label + ", is " + lowered(other));
            }
            // A Central European reading whose letters differ from the Western ones the declaration gives
            // (ř where windows-1252 has ø): neither reading is sure, and the page is left alone.
            if (const std::optional<WebEncoding> enc = other.empty() ? std::nullopt : webEncodingForLabel(other);
                scope == PageScope::AnyEncoding && enc &&
                (*enc == WebEncoding::Windows1250 || *enc == WebEncoding::Iso8859_2) &&
                readsOtherLetters(bytes, *enc, western) && decodesAsItsScript(bytes, *enc, true))
                return leave("declares " + d->label + ", uchardet reads it as " + other +
                             ", whose letters differ from " + std::string(charsetName(western)) + "'s");
            // The same for a Cyrillic or Greek page declaring a Western charset, when its text reads as the
            // script uchardet names.
            if (scope == PageScope::AnyEncoding && !other.empty() && !charsetFromName(other) &&
                readsAsAnotherScript(bytes, other))
                if (const std::optional<WebEncoding> enc = webEncodingForLabel(other);
                    enc && decodesAsItsScript(bytes, *enc, true))
                    return overrule(*enc);
        }
    }
    if (declared && (e.fits & bit(*declared)) && meaning != LabelMeaning::Ascii) {
        v.evidence.confirmed = true;
        return convert(*declared);
    }
    if (d && !declared && meaning != LabelMeaning::Utf8)
        return leave("declares " + d->label + ", which is not converted");
    const std::string is = e.fits == kAllThree ? std::string("legacy") : fitsText(e.fits);
    if (d && (declared || meaning == LabelMeaning::Utf8)) {
        // The declaration is wrong: only proof from the bytes says what to decode with instead.
        if (e.certain || meaning == LabelMeaning::Utf8 || meaning == LabelMeaning::Ascii)
            return convert(*preferred(e.fits), "declares " + d->label + ", is " + is);
        return leave("declares " + d->label + ", bytes read as " + is);
    }
    convert(*preferred(e.fits));
}

// A legacy page can hold a byte pair that happens to be valid UTF-8: «CAFÉ» in windows-1252 is AB 43 41
// 46 C9 BB, and C9 BB is a UTF-8 sequence. A page with one or two such sequences among at least eight
// times as many bytes that are not UTF-8 is read as legacy when the legacy rules settle it (a browser
// reading it as declared, or undeclared as windows-1252, shows those pairs as two characters too). A page
// declaring UTF-8 is not: there the sequences are what the browser showed.
//
// With PageScope::AnyEncoding, a page whose double-byte characters happen to hold UTF-8 sequences (GBK's
// C4 A3 is one) is read in another encoding whenever the evidence settles it as above: then its bytes are
// all text in that encoding, which a page mixing UTF-8 with a Western charset seldom is.
// Whether the UTF-8 sequences of a mixed page are accidental byte pairs of a legacy page.
bool accidentalUtf8(std::string_view bytes, PageScope scope)
{
    if (scope != PageScope::AnyEncoding)
        return false;
    const Utf8Scan full = scanUtf8(bytes, std::numeric_limits<std::size_t>::max());
    if (full.sequences <= 2 && full.invalidBytes >= 8 * full.sequences)
        return true;
    return full.invalidBytes >= 2 * full.sequences && !utf8SequencesReadAsText(bytes);
}

void readMixedAsLegacy(PageVerdict &v, std::string_view bytes, PageScope scope)
{
    const Utf8Scan full = scanUtf8(bytes, std::numeric_limits<std::size_t>::max());
    const bool accidental = full.sequences <= 2 && full.invalidBytes >= 8 * full.sequences;
    if (!accidental && scope != PageScope::AnyEncoding)
        return;
    PageVerdict legacy = v;
    legacy.kind = PageKind::Legacy;
    decideLegacy(legacy, bytes, scope);
    if (legacy.action != PageAction::Convert || (!accidental && !legacy.convertFromAny))
        return;
    v.action = PageAction::Convert;
    v.convertFrom = legacy.convertFrom;
    v.convertFromAny = legacy.convertFromAny;
    v.bytesCharset = legacy.bytesCharset;
    v.evidence = std::move(legacy.evidence);
    v.note = std::to_string(full.sequences) + (full.sequences == 1 ? " byte sequence reads" : " byte sequences read") +
             " as UTF-8 among " + std::to_string(full.invalidBytes) + " legacy bytes";
    if (!legacy.note.empty())
        v.note += "; " + legacy.note;
}

}  // namespace

std::string_view pageKindText(PageKind kind)
{
    switch (kind) {
    case PageKind::Ascii:
        return "ASCII";
    case PageKind::Utf8:
        return "UTF-8";
    case PageKind::Utf8WithBom:
        return "UTF-8 with BOM";
    case PageKind::Mixed:
        return "mixed";
    case PageKind::Legacy:
        return "legacy";
    }
    return {};
}

std::string_view pageActionText(PageAction action)
{
    switch (action) {
    case PageAction::None:
        return "none";
    case PageAction::Convert:
        return "convert";
    case PageAction::LeaveAlone:
        return "leave alone";
    }
    return {};
}

namespace {

PageVerdict decidePage(std::string_view bytes, PageScope scope)
{
    PageVerdict v;
    v.declaration = findDeclaration(bytes);
    const std::optional<Declaration> &d = v.declaration;
    const std::optional<LegacyCharset> declared = d ? legacyCharsetOfLabel(d->label) : std::nullopt;
    if (scope == PageScope::AnyEncoding && (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))) {
        // UTF-16 can hold what looks like UTF-8 sequences: its byte-order mark decides first.
        v.kind = PageKind::Legacy;
        decideLegacy(v, bytes, scope);
        return v;
    }
    Utf8Scan scan = scanUtf8(bytes);
    switch (scan.kind) {
    case Utf8Kind::Ascii:
        v.kind = PageKind::Ascii;
        if (declared) {
            // Decoding changes nothing; the declaration alone is made to say UTF-8.
            v.action = PageAction::Convert;
            v.convertFrom = declared;
        } else if (const std::optional<WebEncoding> e = d ? webEncodingForLabel(d->label) : std::nullopt;
                   scope == PageScope::AnyEncoding && e && *e != WebEncoding::Utf8 && *e != WebEncoding::Replacement &&
                   decodeAny(*e, bytes, 0).text == bytes) {
            convertFromAny(v, *e, {});
        }
        return v;
    case Utf8Kind::Utf8:
        v.kind = bytes.starts_with("\xEF\xBB\xBF") ? PageKind::Utf8WithBom : PageKind::Utf8;
        if (d && meaningOfLabel(d->label) != LabelMeaning::Utf8)
            v.note = "declares " + d->label + ", is UTF-8";
        return v;
    case Utf8Kind::Mixed:
        v.kind = PageKind::Mixed;
        v.strayOffsets = std::move(scan.invalidOffsets);
        v.action = PageAction::LeaveAlone;
        v.note = "first invalid byte at offset " + std::to_string(v.strayOffsets.front());
        // A page declaring UTF-8 is read as legacy only by --from auto, and only when its UTF-8 is plainly
        // accidental: a byte pair or two among many legacy bytes, or pairs that read as no text at all
        // among more legacy bytes than they hold.
        if (!d || meaningOfLabel(d->label) != LabelMeaning::Utf8 || accidentalUtf8(bytes, scope))
            readMixedAsLegacy(v, bytes, scope);
        return v;
    case Utf8Kind::NotUtf8:
        v.kind = PageKind::Legacy;
        decideLegacy(v, bytes, scope);
        return v;
    }
    return v;
}

// The name of the script an encoding's text is checked for (textFitsScriptOf).
std::string_view scriptName(WebEncoding e)
{
    switch (e) {
    case WebEncoding::Windows1250:
    case WebEncoding::Iso8859_2:
        return "Central European";
    case WebEncoding::Windows1253:
    case WebEncoding::Iso8859_7:
        return "Greek";
    case WebEncoding::ShiftJis:
    case WebEncoding::EucJp:
    case WebEncoding::Iso2022Jp:
        return "Japanese";
    case WebEncoding::Gbk:
    case WebEncoding::Gb18030:
    case WebEncoding::Big5:
        return "Chinese";
    case WebEncoding::EucKr:
        return "Korean";
    default:
        return "Cyrillic";  // the only other encodings whose script is checked
    }
}

std::string_view formText(DeclarationForm form)
{
    switch (form) {
    case DeclarationForm::MetaCharset:
        return "<meta charset>";
    case DeclarationForm::MetaContent:
        return "<meta content>";
    case DeclarationForm::XmlDeclaration:
        return "<?xml encoding>";
    case DeclarationForm::CssCharset:
        return "@charset";
    }
    return {};
}

}  // namespace

PageVerdict classifyPage(std::string_view bytes, PageScope scope)
{
    PageVerdict v = decidePage(bytes, scope);
    if (v.kind == PageKind::Utf8WithBom)
        v.evidence.byteOrderMark = WebEncoding::Utf8;
    v.guessed = v.action == PageAction::Convert && (v.kind == PageKind::Legacy || v.kind == PageKind::Mixed) &&
                !v.evidence.confirmed;
    return v;
}

PageVerdict classifyPageAs(std::string_view bytes, WebEncoding given)
{
    PageVerdict v;
    v.declaration = findDeclaration(bytes);
    const auto decide = [&v, bytes](WebEncoding from) {
        const AnyDecoding decoded = decodeAny(from, bytes, 1);
        const std::string name(webEncodingName(from));
        if (decoded.unavailable) {
            v.action = PageAction::LeaveAlone;
            v.note = "this system cannot decode " + name;
        } else if (!decoded.clean()) {
            v.action = PageAction::LeaveAlone;
            v.note = "does not decode as " + name + ": byte at offset " + std::to_string(decoded.invalidOffsets.at(0)) +
                     " is no character in it";
        } else {
            v.evidence.decodesCleanly = from;
            convertFromAny(v, from, {});
        }
    };
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        // UTF-16 can hold what looks like UTF-8 sequences: its byte-order mark decides first.
        v.kind = PageKind::Legacy;
        v.evidence.byteOrderMark = bytes[0] == '\xFF' ? WebEncoding::Utf16Le : WebEncoding::Utf16Be;
        v.evidence.confirmed = true;
        decide(*v.evidence.byteOrderMark);
        if (v.action == PageAction::Convert)
            v.note = "starts with a UTF-16 byte-order mark";
        return v;
    }
    Utf8Scan scan = scanUtf8(bytes);
    switch (scan.kind) {
    case Utf8Kind::Ascii:
        v.kind = PageKind::Ascii;
        decide(given);  // ISO-2022-JP is all 7-bit, and UTF-16 is not ASCII at all
        return v;
    case Utf8Kind::Utf8:
        v.kind = bytes.starts_with("\xEF\xBB\xBF") ? PageKind::Utf8WithBom : PageKind::Utf8;
        if (v.kind == PageKind::Utf8WithBom)
            v.evidence.byteOrderMark = WebEncoding::Utf8;
        if (v.declaration && meaningOfLabel(v.declaration->label) != LabelMeaning::Utf8)
            v.note = "declares " + v.declaration->label + ", is UTF-8";
        return v;
    case Utf8Kind::Mixed:
        v.kind = PageKind::Mixed;
        v.strayOffsets = std::move(scan.invalidOffsets);
        v.action = PageAction::LeaveAlone;
        v.note = "first invalid byte at offset " + std::to_string(v.strayOffsets.front());
        return v;
    case Utf8Kind::NotUtf8:
        v.kind = PageKind::Legacy;
        decide(given);
        return v;
    }
    return v;
}

std::string evidenceText(const PageVerdict &v)
{
    if (v.kind != PageKind::Legacy && v.kind != PageKind::Mixed)
        return {};
    const PageEvidence &e = v.evidence;
    std::string out;
    const auto add = [&out](std::string_view part) {
        if (!out.empty())
            out += ", ";
        out += part;
    };
    if (e.byteOrderMark)
        add(std::string(e.byteOrderMark == WebEncoding::Utf8      ? "UTF-8"
                        : e.byteOrderMark == WebEncoding::Utf16Le ? "UTF-16LE"
                                                                  : "UTF-16BE") +
            " byte-order mark");
    if (v.declaration) {
        std::string part = std::string(formText(v.declaration->form)) + " " + v.declaration->label;
        if (e.declarationFits)
            part += *e.declarationFits ? " fits" : " does not fit";
        add(part);
    }
    // The Western byte rules matter when the page stays among the three charsets, or is left alone.
    if (e.western && !v.convertFromAny) {
        const PageEvidence::Western &w = *e.western;
        if (w.certain) {
            add("bytes 0x80-0x9F: windows-1252");
        } else {
            std::string fits;
            for (const auto &[yes, name] :
                 {std::pair{w.windows1252, "windows-1252"}, std::pair{w.iso8859_1, "iso-8859-1"},
                  std::pair{w.iso8859_15, "iso-8859-15"}}) {
                if (yes)
                    fits += (fits.empty() ? "" : " and ") + std::string(name);
            }
            if (w.windows1252 && w.iso8859_1 && w.iso8859_15)
                add("bytes fit all three Western charsets");
            else
                add(fits.empty() ? std::string("bytes fit no Western charset") : "bytes fit " + fits);
        }
        if (w.weighedLatin9)
            add("iso-8859-15 positions weighed");
    }
    if (e.uchardet)
        add(e.uchardet->empty() ? std::string("uchardet has no answer") : "uchardet " + lowered(*e.uchardet));
    if (e.decodesCleanly && e.decodesCleanly != e.byteOrderMark)
        add("decodes cleanly as " + std::string(webEncodingName(*e.decodesCleanly)));
    if (e.scriptChecked)
        add(std::string(e.scriptFits ? "" : "not ") + std::string(scriptName(*e.scriptChecked)) + " text");
    return out;
}

}  // namespace qf::charsets
