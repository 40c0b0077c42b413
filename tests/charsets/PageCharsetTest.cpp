// What a page is, what it declares and what converting it would do, over a table of pages; and the
// rewrite of every declaration form to UTF-8.

#include "charsets/core/PageCharset.h"
#include "charsets/core/Declaration.h"
#include "charsets/core/DeclarationRewrite.h"
#include "charsets/core/SecondOpinion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qf::charsets {
namespace {

using LC = LegacyCharset;

// The rows that find nothing mark the limits of the search: a content attribute needs http-equiv
// beside it, an @charset rule must start at the first byte, and a meta tag must come early enough
// in the page. Meta tags inside a comment or inside another tag's attribute are stepped over, so
// the real one after them is found.
TEST(Declaration, FoundAsABrowserFindsIt)
{
    // The padding puts the meta tag at offset 3 + 1100 + 4 = 1107, past the 1,024 bytes that are
    // searched, so the page counts as undeclared although the tag is well formed.
    const std::string far = "<p>" + std::string(1100, 'x') + "</p><meta charset=iso-8859-15>";
    const struct {
        const char *name;
        std::string bytes;
        std::optional<DeclarationForm> form;  // nothing: no declaration found
        // Expected in lower case and without surrounding spaces: ISO-8859-15 becomes iso-8859-15
        // and ' latin1 ' becomes latin1. Aliases are kept, so cp1252 does not turn into
        // windows-1252 at this stage.
        const char *label;
    } cases[] = {
        {"meta charset", "<meta charset=\"windows-1252\">", DeclarationForm::MetaCharset, "windows-1252"},
        {"upper case, unquoted", "<META CHARSET=ISO-8859-15>", DeclarationForm::MetaCharset, "iso-8859-15"},
        {"single quotes and spaces", "<meta  charset = ' latin1 ' >", DeclarationForm::MetaCharset, "latin1"},
        {"http-equiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">",
         DeclarationForm::MetaContent, "iso-8859-1"},
        {"http-equiv upper case, content first",
         "<META CONTENT='text/html;CHARSET=WINDOWS-1252' HTTP-EQUIV=content-type>", DeclarationForm::MetaContent,
         "windows-1252"},
        {"content without http-equiv", "<meta name=x content=\"text/html; charset=iso-8859-1\">", std::nullopt, ""},
        {"inside a comment", "<!-- <meta charset=iso-8859-15> --><meta charset=utf-8>", DeclarationForm::MetaCharset,
         "utf-8"},
        {"inside another tag's attribute", "<a title='<meta charset=koi8-r>'><meta charset=cp1252>",
         DeclarationForm::MetaCharset, "cp1252"},
        {"beyond the first 1,024 bytes", far, std::nullopt, ""},
        {"XML declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<html>", DeclarationForm::XmlDeclaration,
         "iso-8859-1"},
        {"XML declaration after a BOM", "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>",
         DeclarationForm::XmlDeclaration, "utf-8"},
        {"style sheet", "@charset \"ISO-8859-15\";\nbody { }", DeclarationForm::CssCharset, "iso-8859-15"},
        {"@charset not at the start", "\n@charset \"iso-8859-15\";", std::nullopt, ""},
        {"none", "<p>plain</p>", std::nullopt, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Declaration> d = findDeclaration(c.bytes);
        // Asserting that both are present or both absent comes first, because the branch below
        // dereferences c.form on the strength of d alone.
        ASSERT_EQ(d.has_value(), c.form.has_value());
        if (d) {
            EXPECT_EQ(d->form, *c.form);
            EXPECT_EQ(d->label, c.label);
        }
    }
}

// The high bytes hold one valid UTF-8 pair, C9 BB, and nine bytes that fit no UTF-8 sequence: AB,
// E9, E8, E9, E2, EA, E9, E9 and EF. The tests below rely on that ratio of 1 to 9 and on AB
// standing at offset 3, so editing the text changes the notes they expect. The literal is broken
// after AB because a \x escape takes in every hex digit that follows: the C, A and F of the next
// word would otherwise become part of it.
const std::string kAccidentalPair = "<p>\xAB"
                                    "CAF\xC9\xBB : caf\xE9 cr\xE8me, th\xE9\xE2tre, for\xEAt, \xE9t\xE9, "
                                    "na\xEFve</p>";

// classifyPage is called without a scope here, which keeps conversion to windows-1252, ISO-8859-1
// and ISO-8859-15; a koi8-r page is left alone. The kind comes from the bytes alone, while the
// action weighs them against the declaration. So a UTF-8 page declaring windows-1252 stays Utf8
// and needs no conversion, and an ASCII page with the same declaration is converted, since its
// label must still become utf-8.
TEST(PageCharset, ClassificationAndProposedAction)
{
    // These 1107 bytes push the declaration of iso-8859-15 out of the searched range. The row
    // using it therefore expects windows-1252, the charset an undeclared page gets when its bytes
    // suit all three Western ones.
    const std::string latePad = "<p>" + std::string(1100, 'x') + "</p>";
    const struct {
        const char *name;
        // The 0xA4 and 0xBD rows belong together. 0xA4 is the euro sign in ISO-8859-15 and a
        // currency sign in the other two; 0xBD is the oe ligature there and one half elsewhere.
        // Beside numbers, 5 \xA4 speaks for ISO-8859-15 and 1\xBD against it. Alone, each settles
        // an undeclared page; together they split, and uchardet decides. With a declaration the
        // split page is left alone instead. The UTF-16 rows pass a length of 10 because their NUL
        // bytes would otherwise end the string early.
        std::string bytes;
        PageKind kind;
        PageAction action;
        // Stays empty for pages that need nothing as well as for pages left alone; the action
        // column tells the two apart.
        std::optional<LC> from;  // when converting
        // Offsets in notes count bytes from the start of the page. In the mixed row, three bytes
        // of tag, d, C3 A9, j, C3 A0, a space and caf take up 0 to 12, so the stray E9 is at 13.
        // The accidental pair page has its first stray byte at 3, and behind a 20-byte utf-8
        // declaration that becomes 23. An empty note is a claim too: the page was settled with
        // nothing worth telling the user.
        const char *note;
    } cases[] = {
        {"ASCII only", "<p>plain</p>", PageKind::Ascii, PageAction::None, std::nullopt, ""},
        {"ASCII declaring windows-1252", "<meta charset=windows-1252><p>plain", PageKind::Ascii, PageAction::Convert,
         LC::Windows1252, ""},
        {"UTF-8", "<meta charset=utf-8><p>caf\xC3\xA9", PageKind::Utf8, PageAction::None, std::nullopt, ""},
        {"UTF-8 with BOM", "\xEF\xBB\xBF<p>caf\xC3\xA9", PageKind::Utf8WithBom, PageAction::None, std::nullopt, ""},
        {"UTF-8 declaring windows-1252", "<meta charset=\"windows-1252\"><p>caf\xC3\xA9", PageKind::Utf8,
         PageAction::None, std::nullopt, "declares windows-1252, is UTF-8"},
        {"windows-1252 declaring UTF-8",
         "<meta charset=utf-8><p>\x93"
         "caf\xE9\x94",
         PageKind::Legacy, PageAction::Convert, LC::Windows1252, "declares utf-8, is windows-1252"},
        {"windows-1252 with curly quotes", "<p>\x93quoted\x94 caf\xE9", PageKind::Legacy, PageAction::Convert,
         LC::Windows1252, ""},
        {"curly quotes declared ISO-8859-1", "<meta charset=iso-8859-1><p>\x93q\x94", PageKind::Legacy,
         PageAction::Convert, LC::Windows1252, "declares iso-8859-1, is windows-1252"},
        {"ISO-8859-15 euro at 0xA4", "<p>5 \xA4 le caf\xE9", PageKind::Legacy, PageAction::Convert, LC::Iso8859_15, ""},
        {"ISO-8859-15 declared, oe in a word", "<meta charset=iso-8859-15>c\xBDur", PageKind::Legacy,
         PageAction::Convert, LC::Iso8859_15, ""},
        {"one half beside a number", "<p>1\xBD kg, caf\xE9", PageKind::Legacy, PageAction::Convert, LC::Windows1252,
         ""},
        {"euro declared windows-1252", "<meta charset=windows-1252><p>5 \xA4", PageKind::Legacy, PageAction::LeaveAlone,
         std::nullopt, "declares windows-1252, bytes read as iso-8859-15"},
        {"euro and one half beside numbers", "<p>5 \xA4 for 1\xBD kg", PageKind::Legacy, PageAction::Convert,
         LC::Windows1252, "bytes split between iso-8859-1 and iso-8859-15; uchardet reads WINDOWS-1252"},
        {"the same, declared", "<meta charset=iso-8859-1><p>5 \xA4 for 1\xBD kg", PageKind::Legacy,
         PageAction::LeaveAlone, std::nullopt, "bytes read right neither as iso-8859-1 nor as iso-8859-15"},
        {"ISO-8859-1 declared", "<meta http-equiv=Content-Type content='text/html; charset=ISO-8859-1'>\xE9t\xE9",
         PageKind::Legacy, PageAction::Convert, LC::Iso8859_1, ""},
        {"mixed", "<p>d\xC3\xA9j\xC3\xA0 caf\xE9", PageKind::Mixed, PageAction::LeaveAlone, std::nullopt,
         "first invalid byte at offset 13"},
        {"declaration beyond 1,024 bytes", latePad + "<meta charset=iso-8859-15>\xE9", PageKind::Legacy,
         PageAction::Convert, LC::Windows1252, ""},
        {"XML declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><p>\xE9", PageKind::Legacy,
         PageAction::Convert, LC::Iso8859_1, ""},
        {"style sheet with @charset", "@charset \"iso-8859-15\";\na:after { content: \"\xA4\" }", PageKind::Legacy,
         PageAction::Convert, LC::Iso8859_15, ""},
        {"upper-case unquoted", "<META CHARSET=WINDOWS-1252>\xE9", PageKind::Legacy, PageAction::Convert,
         LC::Windows1252, ""},
        {"a charset not converted", "<meta charset=koi8-r>\xF0\xD2\xC9", PageKind::Legacy, PageAction::LeaveAlone,
         std::nullopt, "declares koi8-r, which is not converted"},
        // «CAFÉ» in windows-1252 holds C9 BB, a valid UTF-8 sequence, among the page's legacy bytes.
        {"one accidental UTF-8 pair among legacy bytes", kAccidentalPair, PageKind::Mixed, PageAction::Convert,
         LC::Windows1252, "1 byte sequence reads as UTF-8 among 9 legacy bytes"},
        {"the same declaring UTF-8", "<meta charset=utf-8>" + kAccidentalPair, PageKind::Mixed, PageAction::LeaveAlone,
         std::nullopt, "first invalid byte at offset 23"},
        {"one UTF-8 pair among too few legacy bytes",
         "<p>\xAB"
         "CAF\xC9\xBB caf\xE9</p>",
         PageKind::Mixed, PageAction::LeaveAlone, std::nullopt, "first invalid byte at offset 3"},
        {"three UTF-8 sequences among legacy bytes", "<p>d\xC3\xA9j\xC3\xA0, " + kAccidentalPair.substr(3),
         PageKind::Mixed, PageAction::LeaveAlone, std::nullopt, "first invalid byte at offset 11"},
        // Read as one byte a character, UTF-16 would come out as every character followed or led by a NUL.
        {"UTF-16LE with its byte-order mark", std::string("\xFF\xFE<\0p\0>\0\xE9\0", 10), PageKind::Legacy,
         PageAction::LeaveAlone, std::nullopt, "starts with a UTF-16 byte-order mark; UTF-16 is not converted"},
        {"UTF-16BE with its byte-order mark", std::string("\xFE\xFF\0<\0p\0>\0\x93", 10), PageKind::Legacy,
         PageAction::LeaveAlone, std::nullopt, "starts with a UTF-16 byte-order mark; UTF-16 is not converted"},
        // ISO-8859-15's \xC5\xBD and \xC5\xBE sit where ISO-8859-1 has an acute accent and a cedilla.
        {"z caron between letters, Z caron starting a word",
         "<p>Slavoj \xB4i\xB8"
         "ek, philosophe</p>",
         PageKind::Legacy, PageAction::Convert, LC::Iso8859_15, ""},
        {"a cedilla on its own", "<p>a \xB8 b, caf\xE9</p>", PageKind::Legacy, PageAction::Convert, LC::Windows1252,
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PageVerdict v = classifyPage(c.bytes);
        // Kinds and actions are compared by their text, so a failure prints words instead of raw
        // enum values. The check is only as sharp as the texts are distinct.
        EXPECT_EQ(pageKindText(v.kind), pageKindText(c.kind));
        EXPECT_EQ(pageActionText(v.action), pageActionText(c.action));
        // Comparing the optionals whole also catches a source charset that is set when none is
        // expected.
        EXPECT_EQ(v.convertFrom, c.from);
        EXPECT_EQ(v.note, c.note);
    }
}

// Czech in windows-1250 whose letters are all letters in windows-1252 too (ř reads as ø, ě as ì).
const std::string kCzechAsWesternLetters = "<p>Knihovna je otev\xF8"
                                           "ena ka\x9E"
                                           "d\xE9 \xFAter\xFD odpoledne. \xDA\xF8"
                                           "edn\xED hodiny obecn\xEDho \xFA\xF8"
                                           "adu jsou v pond\xECl\xED a ve st\xF8"
                                           "edu. \xD8"
                                           "eka se v zim\xEC \xE8"
                                           "asto zamrzne a\x9E ke b\xF8"
                                           "ehu.</p>";

// Czech in windows-1250 whose letters but ť and Ť (0x9D, 0x8D) are letters in windows-1252 too.
const std::string kCzech1250WithTCaron = "<p>\x8Duk, \x9Duk, kdo je tam? \xC8"
                                         "ert! Ka\x9E"
                                         "d\xFD \xE8tvrtek se kon\xE1 trh na n\xE1m\xECst\xED. \xD8"
                                         "eka se v zim\xEC \xE8"
                                         "asto zamrzne a\x9E ke b\xF8"
                                         "ehu. D\xECtsk\xFD den se uskute\xE8n\xED na h\xF8i\x9Ati.</p>";

// The same kind of sentence in Polish (windows-1250) and Czech (ISO-8859-2).
const std::string kPolish1250 = "<p>Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1. \xA3\xF3"
                                "d\x9F jest trzecim co do wielko\x9C"
                                "ci miastem w Polsce, a Krak\xF3w le\xBFy nad Wis\xB3\xB9.</p>";
// In this text 0xBB is a t with caron in the middle of a word, where windows-1252 and ISO-8859-15
// both have a closing guillemet. A symbol inside a word is what gives the Western reading away.
// 0xBE, the z with caron, is weaker evidence: it is three quarters in windows-1252 but a letter, Y
// with diaeresis, in ISO-8859-15.
const std::string kCzechLatin2 = "<p>P\xF8\xEDli\xB9 \xBElu\xBBou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1"
                                 "belsk\xE9 \xF3"
                                 "dy. Ka\xBE"
                                 "d\xFD \xE8tvrtek se kon\xE1 trh na n\xE1m\xECst\xED.</p>";

// The same greeting in Russian (windows-1251 and KOI8-R) and Greek (ISO-8859-7), for the tests that
// weigh uchardet's answers.
const std::string kCyrillic1251 = "<p>\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xDD\xF2\xEE "
                                  "\xF2\xE5\xF1\xF2\xEE\xE2\xE0\xFF \xF1\xF2\xF0\xE0\xED\xE8\xF6\xE0 "
                                  "\xED\xE0\xF8\xE5\xE3\xEE \xF1\xF2\xE0\xF0\xEE\xE3\xEE \xF1\xE0\xE9\xF2\xE0, "
                                  "\xED\xE0\xEF\xE8\xF1\xE0\xED\xED\xE0\xFF \xE4\xE0\xE2\xED\xEE.</p>";
// KOI8-R puts small Cyrillic letters at 0xC0-0xDF and capitals at 0xE0-0xFF; windows-1251 has them
// the other way round. The greeting's first letter is F0 here and CF in the string above. Either
// string therefore decodes into Cyrillic letters in the other's encoding, and only their case and
// order look wrong.
const std::string kKoi8r = "<p>\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2! \xFC\xD4\xCF "
                           "\xD4\xC5\xD3\xD4\xCF\xD7\xC1\xD1 \xD3\xD4\xD2\xC1\xCE\xC9\xC3\xC1 "
                           "\xCE\xC1\xDB\xC5\xC7\xCF \xD3\xD4\xC1\xD2\xCF\xC7\xCF \xD3\xC1\xCA\xD4\xC1, "
                           "\xCE\xC1\xD0\xC9\xD3\xC1\xCE\xCE\xC1\xD1 \xC4\xC1\xD7\xCE\xCF.</p>";
// Each high byte here is 0xCA or above, where ISO-8859-7 and windows-1253 hold the same letters.
// The page thus gives no ground for preferring one to the other, and the name uchardet reports
// stands.
const std::string kGreek = "<p>\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1 \xEA\xFC\xF3\xEC\xE5, \xE1\xF5\xF4\xDE "
                           "\xE5\xDF\xED\xE1\xE9 \xEC\xE9\xE1 \xF0\xE1\xEB\xE9\xDC \xF3\xE5\xEB\xDF\xE4\xE1 "
                           "\xF4\xEF\xF5 \xE9\xF3\xF4\xFC\xF4\xEF\xF0\xEF\xF5 \xEC\xE1\xF2.</p>";

// Undeclared pages (or pages declaring a UTF-8 they are not): uchardet is asked. It settles a page our
// ISO-8859-15 rules split on, it cannot overrule them (nor the proof of bytes 0x80-0x9F among the three),
// and a charset it names outside the three that reads the page's letters otherwise leaves the page
// alone. `uchardet` is what it answers, checked too, so that each row tests the case it claims.
TEST(PageCharset, SecondOpinionFromUchardet)
{
    // 0x97 is a long dash in windows-1251 and windows-1252 alike but a control code in ISO-8859-1
    // and ISO-8859-15. By the byte rules alone the page would pass as proven windows-1252,
    // although it is Russian.
    const std::string cyrillic1251Dash =
        "<p>\xD8\xE8\xF0\xEE\xEA\xE0\xFF \xFD\xEB\xE5\xEA\xF2\xF0\xE8\xF4\xE8\xEA\xE0\xF6\xE8\xFF "
        "\xFE\xE6\xED\xFB\xF5 \xE3\xF3\xE1\xE5\xF0\xED\xE8\xE9 \x97 \xE4\xE0\xF1\xF2 \xEC\xEE\xF9\xED\xFB\xE9 "
        "\xF2\xEE\xEB\xF7\xEE\xEA \xEF\xEE\xE4\xFA\xB8\xEC\xF3 \xF1\xE5\xEB\xFC\xF1\xEA\xEE\xE3\xEE "
        "\xF5\xEE\xE7\xFF\xE9\xF1\xF2\xE2\xE0.</p>";
    // This runs in the default scope, so a charset outside the three can only stop a conversion
    // here, not become its source. The paired rows matter most. A short Western page that uchardet
    // calls ISO-8859-2 is still converted, because its one high byte, E9, is the same letter in
    // both charsets. Polish and Czech text is left alone, because it has letters inside words
    // where the Western reading has symbols.
    const struct {
        const char *name;
        std::string bytes;
        const char *uchardet;
        PageAction action;
        std::optional<LC> from;
        const char *note;
    } cases[] = {
        // uchardet decides.
        {"euro and an acute accent split the ISO-8859-15 positions",
         "<p>Prix : 10 \xA4 et l\xB4"
         "ann\xE9"
         "e derni\xE8re, tr\xE8s bien.</p>",
         "ISO-8859-1", PageAction::Convert, LC::Iso8859_1,
         "bytes split between iso-8859-1 and iso-8859-15; uchardet reads ISO-8859-1"},
        // Our rules win.
        {"euro beside a number, which uchardet reads as ISO-8859-1",
         "<p>Le prix est de 10 \xA4 pour un caf\xE9 cr\xE8me.</p>", "ISO-8859-1", PageAction::Convert, LC::Iso8859_15,
         ""},
        {"curly quotes prove windows-1252 whatever uchardet says",
         "<p>\x93"
         "caf\xE9\x94</p>",
         "WINDOWS-1250", PageAction::Convert, LC::Windows1252, ""},
        {"a Latin charset outside the three", "<p>caf\xE9</p>", "ISO-8859-2", PageAction::Convert, LC::Windows1252, ""},
        {"a declared page is not second-guessed", "<meta charset=windows-1252>" + kCyrillic1251, "WINDOWS-1251",
         PageAction::Convert, LC::Windows1252, ""},
        // uchardet answers outside the three: ambiguous.
        {"Cyrillic in windows-1251", kCyrillic1251, "WINDOWS-1251", PageAction::LeaveAlone, std::nullopt,
         "uchardet reads it as WINDOWS-1251, which is not converted"},
        {"Cyrillic in KOI8-R", kKoi8r, "KOI8-R", PageAction::LeaveAlone, std::nullopt,
         "uchardet reads it as KOI8-R, which is not converted"},
        {"Greek in ISO-8859-7", kGreek, "ISO-8859-7", PageAction::LeaveAlone, std::nullopt,
         "uchardet reads it as ISO-8859-7, which is not converted"},
        // Bytes 0x80-0x9F prove windows-1252 only among the three: uchardet is asked all the same.
        {"Cyrillic in windows-1251 with a dash at 0x97", cyrillic1251Dash, "WINDOWS-1251", PageAction::LeaveAlone,
         std::nullopt, "uchardet reads it as WINDOWS-1251, which is not converted"},
        // Latin letters where the three read symbols inside words.
        {"Polish in windows-1250", kPolish1250, "WINDOWS-1250", PageAction::LeaveAlone, std::nullopt,
         "uchardet reads it as WINDOWS-1250, with letters inside words where windows-1252 has symbols"},
        {"Czech in ISO-8859-2", kCzechLatin2, "ISO-8859-2", PageAction::LeaveAlone, std::nullopt,
         "uchardet reads it as ISO-8859-2, with letters inside words where iso-8859-15 has symbols"},
        // A Western declaration on a Central European page: a browser showed symbols inside its words
        // (ł as ³), so converting from the declaration would keep them; the page is left alone instead.
        {"Polish in windows-1250 declaring iso-8859-1", "<meta charset=iso-8859-1>" + kPolish1250, "WINDOWS-1250",
         PageAction::LeaveAlone, std::nullopt, "declares iso-8859-1, is windows-1250"},
        {"Czech in ISO-8859-2 declaring iso-8859-1", "<meta charset=iso-8859-1>" + kCzechLatin2, "ISO-8859-2",
         PageAction::LeaveAlone, std::nullopt, "declares iso-8859-1, is iso-8859-2"},
        {"Czech in ISO-8859-2 declaring windows-1252", "<meta charset=windows-1252>" + kCzechLatin2, "ISO-8859-2",
         PageAction::LeaveAlone, std::nullopt, "declares windows-1252, is iso-8859-2"},
        // The same check leaves a Western page uchardet names ISO-8859-2 converted as declared.
        {"a Latin charset outside the three, declared", "<meta charset=iso-8859-1><p>caf\xE9</p>", "ISO-8859-2",
         PageAction::Convert, LC::Iso8859_1, ""},
        // A declaration of UTF-8 that the bytes belie is no evidence.
        {"Polish in windows-1250 declaring UTF-8", "<meta charset=utf-8>" + kPolish1250, "WINDOWS-1250",
         PageAction::LeaveAlone, std::nullopt,
         "uchardet reads it as WINDOWS-1250, with letters inside words where windows-1252 has symbols"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Should uchardet answer differently from what the row assumes, this line fails, which
        // tells a change in the detector from a change in the rules of classifyPage.
        EXPECT_EQ(uchardetCharset(c.bytes), c.uchardet);
        const PageVerdict v = classifyPage(c.bytes);
        // The kind is the same for the whole table because none of these texts holds a valid UTF-8
        // sequence. That includes the Polish page declaring utf-8: a declaration has no influence
        // on the kind.
        EXPECT_EQ(pageKindText(v.kind), pageKindText(PageKind::Legacy));
        EXPECT_EQ(pageActionText(v.action), pageActionText(c.action));
        EXPECT_EQ(v.convertFrom, c.from);
        EXPECT_EQ(v.note, c.note);
    }
}

// The converter's wider scope: pages in any encoding browsers know, converted when the evidence agrees
// (declaration, clean decoding, uchardet, the script of the decoded text) and left alone, with the
// reason, when it does not.
TEST(PageCharset, AnyEncodingWhenTheEvidenceAgrees)
{
    // 東京の天気は晴れです。明日は雨になるでしょう。
    const std::string japaneseSjis = "<p>\x93\x8C\x8B\x9E\x82\xCC\x93V\x8B"
                                     "C\x82\xCD\x90\xB0\x82\xEA\x82\xC5\x82\xB7"
                                     "\x81"
                                     "B\x96\xBE\x93\xFA\x82\xCD\x89J\x82\xC9\x82\xC8\x82\xE9\x82\xC5\x82\xB5\x82\xE5"
                                     "\x82\xA4\x81"
                                     "B</p>";
    // 今天天气很好，我们去公园散步吧。
    const std::string chineseGbk = "<p>\xBD\xF1\xCC\xEC\xCC\xEC\xC6\xF8\xBA\xDC\xBA\xC3\xA3\xAC\xCE\xD2\xC3\xC7"
                                   "\xC8\xA5\xB9\xAB\xD4\xB0\xC9\xA2\xB2\xBD\xB0\xC9\xA1\xA3</p>";
    using WE = WebEncoding;
    // The counts in the notes come from scanning the bytes as UTF-8 without regard to character
    // boundaries. In the Shift_JIS text the eight sequences are CC 93, CD 90, C5 82, CD 89, C9 82,
    // C8 82, C5 82 and E5 82 A4; CC 93, for example, joins the second byte of one character to the
    // first of the next. Offsets work as before: a 27-byte windows-1251 declaration, three bytes
    // of tag and two letters put the unassigned 0x98 at 32.
    const struct {
        const char *name;
        std::string bytes;
        PageAction action;
        // Compared with convertFromAny. It names what the page is found to be, which need not be
        // what it declares: iso-8859-2 over windows-1250 bytes gives Windows1250, and gb2312 gives
        // Gbk, the encoding browsers use for that label.
        std::optional<WE> from;  // converting from outside the three
        const char *note;
    } cases[] = {
        // Declared, clean, and the text reads as the declared encoding's.
        {"declared windows-1251", "<meta charset=windows-1251>" + kCyrillic1251, PageAction::Convert, WE::Windows1251,
         ""},
        {"declared koi8-r", "<meta charset=koi8-r>" + kKoi8r, PageAction::Convert, WE::Koi8R, ""},
        // Double-byte characters can hold UTF-8 sequences by chance (Shift_JIS 82 A4): the note says so.
        {"declared shift_jis", "<meta charset=shift_jis>" + japaneseSjis, PageAction::Convert, WE::ShiftJis,
         "8 byte sequences read as UTF-8 among 24 legacy bytes"},
        {"declared gb2312, read as GBK", "<meta charset=gb2312>" + chineseGbk, PageAction::Convert, WE::Gbk,
         "6 byte sequences read as UTF-8 among 20 legacy bytes"},
        {"ASCII declaring koi8-r", "<meta charset=koi8-r><p>plain", PageAction::Convert, WE::Koi8R, ""},
        // Declared, but the bytes or uchardet say otherwise.
        {"declared koi8-r, bytes Western", "<meta charset=koi8-r><p>caf\xE9 cr\xE8me</p>", PageAction::LeaveAlone,
         std::nullopt, "declares koi8-r, but its text does not read as koi8-r"},
        {"declared windows-1251, byte unassigned there", "<meta charset=windows-1251><p>\xCF\xE8\x98 x</p>",
         PageAction::LeaveAlone, std::nullopt,
         "declares windows-1251, byte at offset 32 is no character in windows-1251"},
        {"declared koi8-r, uchardet reads windows-1251", "<meta charset=koi8-r>" + kCyrillic1251,
         PageAction::LeaveAlone, std::nullopt, "declares koi8-r, uchardet reads it as windows-1251"},
        {"declared iso-8859-2, is windows-1250", "<meta charset=iso-8859-2>" + kPolish1250, PageAction::Convert,
         WE::Windows1250, "declares iso-8859-2, is windows-1250"},
        {"declares a charset browsers refuse", "<meta charset=iso-2022-kr>" + kKoi8r, PageAction::LeaveAlone,
         std::nullopt, "declares iso-2022-kr, which is not converted"},
        // A Western declaration on a Central European page: converted from what it is.
        {"Polish declaring iso-8859-1", "<meta charset=iso-8859-1>" + kPolish1250, PageAction::Convert, WE::Windows1250,
         "declares iso-8859-1, is windows-1250"},
        {"Cyrillic declaring windows-1252", "<meta charset=windows-1252>" + kCyrillic1251, PageAction::Convert,
         WE::Windows1251, "declares windows-1252, is windows-1251"},
        // Undeclared: uchardet's reading, checked against the decoded text.
        {"undeclared windows-1251", kCyrillic1251, PageAction::Convert, WE::Windows1251,
         "uchardet reads it as WINDOWS-1251"},
        {"undeclared KOI8-R", kKoi8r, PageAction::Convert, WE::Koi8R, "uchardet reads it as KOI8-R"},
        {"undeclared ISO-8859-7", kGreek, PageAction::Convert, WE::Iso8859_7, "uchardet reads it as ISO-8859-7"},
        {"undeclared ISO-8859-2", kCzechLatin2, PageAction::Convert, WE::Iso8859_2, "uchardet reads it as ISO-8859-2"},
        {"undeclared Shift_JIS", japaneseSjis, PageAction::Convert, WE::ShiftJis,
         "8 byte sequences read as UTF-8 among 24 legacy bytes; uchardet reads it as SHIFT_JIS"},
        // Czech whose letters are all letters in windows-1252 too (ř reads as ø): neither reading is sure,
        // whether the page declares nothing or a Western charset.
        {"windows-1250 reading as Western letters declaring iso-8859-1",
         "<meta charset=iso-8859-1>" + kCzechAsWesternLetters, PageAction::LeaveAlone, std::nullopt,
         "declares iso-8859-1, uchardet reads it as WINDOWS-1250, whose letters differ from windows-1252's"},
        {"undeclared windows-1250 reading as Western letters", kCzechAsWesternLetters, PageAction::LeaveAlone,
         std::nullopt, "uchardet reads it as WINDOWS-1250, whose letters differ from windows-1252's"},
        // Czech holding ť (0x9D), a byte windows-1252 leaves unassigned, so none of the Western charsets can
        // be its own: declared Western or not, it is what uchardet reads, when that decodes into its script.
        {"windows-1250 with t caron declaring iso-8859-1", "<meta charset=iso-8859-1>" + kCzech1250WithTCaron,
         PageAction::Convert, WE::Windows1250, "declares iso-8859-1, is windows-1250"},
        {"undeclared windows-1250 with t caron", kCzech1250WithTCaron, PageAction::Convert, WE::Windows1250,
         "uchardet reads it as WINDOWS-1250"},
        {"Western text with an unassigned byte", "<meta charset=iso-8859-1><p>caf\xE9 \x9D cr\xE8me \x80 5</p>",
         PageAction::LeaveAlone, std::nullopt,
         "holds a byte windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90 or 0x9D)"},
        // UTF-16 with its byte-order mark; a broken one stays.
        {"UTF-16LE with its byte-order mark", std::string("\xFF\xFE<\0p\0>\0\x1F\x04", 10), PageAction::Convert,
         WE::Utf16Le, "starts with a UTF-16 byte-order mark"},
        {"UTF-16BE with its byte-order mark", std::string("\xFE\xFF\0<\0p\0>\x04\x1F", 10), PageAction::Convert,
         WE::Utf16Be, "starts with a UTF-16 byte-order mark"},
        {"UTF-16LE with an odd last byte", std::string("\xFF\xFE<\0p\0>", 7), PageAction::LeaveAlone, std::nullopt,
         "starts with a UTF-16 byte-order mark; UTF-16 is not converted"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PageVerdict v = classifyPage(c.bytes, PageScope::AnyEncoding);
        EXPECT_EQ(pageActionText(v.action), pageActionText(c.action));
        // A source outside the three Western charsets is reported in convertFromAny and a Western
        // one in convertFrom. The table holds no page with a Western source, so the second must
        // stay empty in each row. A caller that looks at convertFrom alone would take these
        // conversions for pages with no source.
        EXPECT_EQ(v.convertFromAny, c.from);
        EXPECT_FALSE(v.convertFrom.has_value());
        EXPECT_EQ(v.note, c.note);
        // The editor's scope converts none of them.
        EXPECT_FALSE(classifyPage(c.bytes).convertFromAny.has_value());
    }
}

// Western pages are decided alike in either scope.
TEST(PageCharset, WesternPagesAlikeInEitherScope)
{
    // There are no expected outcomes here: the verdict of the default scope is the yardstick for
    // the other one. A rule that goes wrong in both scopes alike passes this test and has to be
    // caught by the tables above. The pages cover proof by curly quotes, the euro position, a
    // declaration the bytes contradict, undeclared French, German and Spanish, a mixed page and
    // the accidental pair.
    const std::string pages[] = {
        "<meta charset=windows-1252><p>\x93"
        "caf\xE9\x94",
        "<meta charset=iso-8859-1><p>\x93q\x94",
        "<p>5 \xA4 le caf\xE9",
        "<meta charset=windows-1252><p>5 \xA4",
        "<p>\x93"
        "caf\xE9\x94</p>",
        "<meta http-equiv=Content-Type content='text/html; charset=ISO-8859-1'>\xE9t\xE9",
        "<p>Le prix est de 10 \xA4 pour un caf\xE9 cr\xE8me.</p>",
        "<p>Stra\xDF"
        "e, M\xFCller, \xC4rger \xFC"
        "ber \xF6"
        "de Gr\xFC\xDF"
        "e</p>",
        "<p>\xBF"
        "D\xF3nde est\xE1 el ni\xF1o? \xA1Ma\xF1"
        "ana!</p>",
        "<p>d\xC3\xA9j\xC3\xA0 caf\xE9",
        kAccidentalPair,
    };
    for (const std::string &page : pages) {
        SCOPED_TRACE(page);
        const PageVerdict western = classifyPage(page), any = classifyPage(page, PageScope::AnyEncoding);
        EXPECT_EQ(pageActionText(any.action), pageActionText(western.action));
        EXPECT_EQ(any.convertFrom, western.convertFrom);
        // Without this check, a page given a second source on top of an unchanged convertFrom
        // would go unnoticed.
        EXPECT_FALSE(any.convertFromAny.has_value());
        // Equal notes mean the wider scope must not add remarks of its own to a page it decides
        // the same way.
        EXPECT_EQ(any.note, western.note);
    }
}

// textFitsScriptOf judges text already decoded to UTF-8, so what it tests is whether the decoding
// made sense. Some things rule an encoding out in either mode: a Latin letter joined to a Cyrillic
// one, Greek letters from a Cyrillic encoding, kana from a Chinese one, half-width katakana, a
// symbol or control code inside a word, and the replacement character.
TEST(PageCharset, TextFitsTheScriptOfItsEncoding)
{
    using WE = WebEncoding;
    const struct {
        const char *name;
        std::string text;  // UTF-8
        WE encoding;
        // Strict asks for positive evidence, not just for the absence of contradictions. Plain
        // Latin text with guillemets holds no Cyrillic letter, so it fails for windows-1251 when
        // strict and passes when not. Two Han characters alone fail strict for EUC-JP, since
        // Chinese text could look the same; a kana added to them makes the Shift_JIS row pass.
        bool strict;
        // False also covers an encoding with no script rule: abc fails for windows-1254 even when
        // not strict. A caller cannot read false as proof that the text is wrong.
        bool fits;
    } cases[] = {
        {"Cyrillic words", "<p>\xD0\x9F\xD1\x80\xD0\xB8 hello", WE::Windows1251, true, true},
        {"Latin letter glued to Cyrillic", "caf\xD0\xB9", WE::Windows1251, false, false},
        {"Greek text read as Cyrillic", "\xCE\xB1\xCE\xB2", WE::Koi8R, false, false},
        {"no letter of the script", "<p>plain \xC2\xAB\xC2\xBB", WE::Windows1251, true, false},
        {"the same, not strict", "<p>plain \xC2\xAB\xC2\xBB", WE::Windows1251, false, true},
        {"kana and Han", "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x81\xAE", WE::ShiftJis, true, true},
        {"Han without kana, strict", "\xE6\x9D\xB1\xE4\xBA\xAC", WE::EucJp, true, false},
        {"half-width katakana", "\xEF\xBD\xB1\xE6\x9D\xB1", WE::ShiftJis, false, false},
        {"kana in Chinese", "\xE6\x9D\xB1\xE3\x81\xAE", WE::Gbk, false, false},
        {"Polish letters", "Wis\xC5\x82\xC4\x85", WE::Windows1250, true, true},
        {"a symbol inside a Latin word",
         "Wis\xC2\xB1"
         "a",
         WE::Windows1250, false, false},
        {"a C1 control",
         "Wis\xC2\x9A"
         "a",
         WE::Iso8859_2, false, false},
        {"replacement character", "\xEF\xBF\xBD", WE::Windows1251, false, false},
        {"an encoding not checked", "abc", WE::Windows1254, false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(textFitsScriptOf(c.text, c.encoding, c.strict), c.fits) << c.name;
}

// --from auto reads a page declaring UTF-8 as legacy when its few valid UTF-8 sequences are plainly
// accidental; a UTF-8 page with a few stray legacy bytes stays mixed, whatever it declares.
TEST(PageCharset, AutoSeesThroughAccidentalUtf8UnderAUtf8Declaration)
{
    // Simplified Chinese in GBK: 15 of its byte pairs are valid UTF-8, reading as a jumble of scripts.
    const std::string gbk = "<meta charset=utf-8><p>\xBB\xB6\xD3\xAD\xB9\xE2\xC1\xD9\xB1\xBE\xD5\xBE\xA1\xA3\xCE\xD2"
                            "\xC3\xC7\xB5\xC4\xD1\xA7\xD0\xA3\xB3\xC9\xC1\xA2\xD3\xDA\xD2\xBB\xBE\xC5\xCE\xE5"
                            "\xC1\xE3\xC4\xEA\xA3\xAC\xCF\xD6\xD3\xD0\xD1\xA7\xC9\xFA\xC1\xBD\xC7\xA7\xB6\xE0"
                            "\xC3\xFB\xA1\xA3\xC1\xAA\xCF\xB5\xCE\xD2\xC3\xC7\xA3\xBA\xB5\xE7\xBB\xB0\xD3\xEB"
                            "\xB5\xD8\xD6\xB7\xBC\xFB\xCF\xC2\xB7\xBD\xA1\xA3</p>";
    // What separates the rows is the ratio of valid sequences to stray bytes and what the
    // sequences spell. The Western page has one sequence among nine stray bytes. The French page
    // has four sequences and one stray byte, the Russian one six and three, and in both the
    // sequences read as sensible words. Converting either from a legacy charset would garble the
    // text that is already right.
    const struct {
        const char *name;
        std::string bytes;
        PageAction auto_;  // with --from auto; the editor's scope leaves every one alone
    } cases[] = {
        {"Western page with an accidental pair", "<meta charset=utf-8>" + kAccidentalPair, PageAction::Convert},
        {"Chinese page in GBK", gbk, PageAction::Convert},
        {"UTF-8 French with one stray byte",
         "<meta charset=utf-8><p>d\xC3\xA9j\xC3\xA0 vu, tr\xC3\xA8s caf\xE9 cr\xC3\xA8me</p>", PageAction::LeaveAlone},
        {"UTF-8 Russian with stray windows-1251 bytes",
         "<meta charset=utf-8><p>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xEC\xE8\xF0</p>",
         PageAction::LeaveAlone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PageVerdict v = classifyPage(c.bytes, PageScope::AnyEncoding);
        // Each page has both valid sequences and stray bytes, so it is Mixed in either case. Code
        // that takes Mixed to mean that nothing will be converted is wrong for the first two rows.
        EXPECT_EQ(v.kind, PageKind::Mixed);
        EXPECT_EQ(pageActionText(v.action), pageActionText(c.auto_)) << v.note;
        // The default scope lets the utf-8 declaration stand against the accidental pair, although
        // it converts the same text when nothing is declared.
        EXPECT_EQ(classifyPage(c.bytes).action, PageAction::LeaveAlone);
    }
    // Gb18030 is expected here, while pages declaring gb2312 are expected as Gbk. GB18030 extends
    // GBK, so two-byte characters like these decode alike under both names.
    EXPECT_EQ(classifyPage(gbk, PageScope::AnyEncoding).convertFromAny, WebEncoding::Gb18030);
}

// A page declaring GBK is taken at its word without uchardet only when it holds text enough and neither
// Big5 nor EUC-KR reads it as their own: a Big5 page declaring gb2312 reads cleanly in GBK too.
TEST(PageCharset, ChineseDeclarationsStandAloneOnlyWhenNoOtherEncodingReadsThePage)
{
    // This is 44 two-byte characters with no byte below 0xA1. One copy is meant to be too little
    // text and three copies, 132 characters, to be enough. The point where text becomes enough
    // lies somewhere between and is not pinned by this test, so shortening the string may change
    // which side a page falls on.
    const std::string simplified = "\xBB\xB6\xD3\xAD\xB9\xE2\xC1\xD9\xB1\xBE\xD5\xBE\xA1\xA3\xCE\xD2\xC3\xC7\xB5\xC4"
                                   "\xD1\xA7\xD0\xA3\xB3\xC9\xC1\xA2\xD3\xDA\xD2\xBB\xBE\xC5\xCE\xE5\xC1\xE3\xC4\xEA"
                                   "\xA3\xAC\xCF\xD6\xD3\xD0\xD1\xA7\xC9\xFA\xC1\xBD\xC7\xA7\xB6\xE0\xC3\xFB\xA1\xA3"
                                   "\xC1\xAA\xCF\xB5\xCE\xD2\xC3\xC7\xA3\xBA\xB5\xE7\xBB\xB0\xD3\xEB\xB5\xD8\xD6\xB7"
                                   "\xBC\xFB\xCF\xC2\xB7\xBD\xA1\xA3";
    // Many characters here end in a byte below 0x80, such as 77, 7B or 43. GBK allows second bytes
    // from 0x40 up as well, so a clean GBK decoding proves nothing about this page; it takes the
    // comparison with Big5 to show that the declaration is wrong.
    const std::string traditional = "\xC5\x77\xAA\xEF\xA5\xFA\xC1\x7B\xA5\xBB\xAF\xB8\xA1\x43\xB3\x6F\xA5\xBB\xAE\xD1"
                                    "\xC1\xBF\xAD\x7A\xA4\x46\xA4\x40\xAD\xD3\xC3\xF6\xA9\xF3\xA4\xCD\xBD\xCB\xAA\xBA"
                                    "\xAC\x47\xA8\xC6\xA1\x43\xB7\x7C\xC4\xB3\xB1\x4E\xA9\xF3\xA4\x55\xB6\x67\xA4\x54"
                                    "\xA4\x55\xA4\xC8\xA8\xE2\xC2\x49\xC1\x7C\xA6\xE6\xA1\x43";
    const std::string declared = "<meta charset=gb2312><p>";
    const PageVerdict longPage = classifyPage(declared + simplified + simplified + simplified, PageScope::AnyEncoding);
    EXPECT_EQ(longPage.action, PageAction::Convert);
    EXPECT_EQ(longPage.convertFromAny, WebEncoding::Gbk);
    // An unset uchardet field means that no answer from it went into the verdict. The long and the
    // short page end with the same source, so this field is the only thing that shows which way
    // the decision was reached.
    EXPECT_FALSE(longPage.evidence.uchardet) << "its own decoding is evidence enough";

    const PageVerdict shortPage = classifyPage(declared + simplified, PageScope::AnyEncoding);
    EXPECT_EQ(shortPage.convertFromAny, WebEncoding::Gbk);
    EXPECT_TRUE(shortPage.evidence.uchardet) << "too little text to be sure without it";

    const PageVerdict big5 = classifyPage(declared + traditional + traditional + traditional, PageScope::AnyEncoding);
    // This rules out one wrong outcome and leaves the rest open: converting from Big5 passes, and
    // so does leaving the page alone, where convertFromAny is empty.
    EXPECT_NE(big5.convertFromAny, WebEncoding::Gbk) << big5.note;
}

// uchardet may name windows-1250 for an ISO-8859-2 page (and the reverse, and the same for Greek): of the
// two siblings, the one reading more of the bytes where they differ as letters is taken.
TEST(PageCharset, TheSiblingReadingMoreLettersIsTaken)
{
    using WE = WebEncoding;
    // Just the bytes on which the two siblings differ are counted. In the first row these are AB,
    // BB and BE: three letters in ISO-8859-2 but one letter and two guillemets in windows-1250, so
    // 3 beats 1. FD and E8 are the same letters in both and carry no weight. In the Greek row B6
    // occurs twice, a letter in ISO-8859-7 and a paragraph sign in windows-1253, giving 2 to 0.
    const struct {
        const char *name;
        std::string bytes;
        // The first is the encoding as reported, the second the one to use. With no differing byte
        // to count, or for an encoding without a sibling, the reported one is returned unchanged.
        WE named, taken;
    } cases[] = {
        // Ť ť ž in ISO-8859-2 are « » ľ in windows-1250.
        {"ISO-8859-2 Czech named windows-1250",
         "\xABuk, \xBBuk, kdo je tam? Ka\xBE"
         "d\xFD \xE8tvrtek.",
         WE::Windows1250, WE::Iso8859_2},
        {"ISO-8859-2 Czech named so",
         "\xABuk, \xBBuk, kdo je tam? Ka\xBE"
         "d\xFD \xE8tvrtek.",
         WE::Iso8859_2, WE::Iso8859_2},
        // Ť ť in windows-1250 are control codes in ISO-8859-2.
        {"windows-1250 Czech named ISO-8859-2",
         "\x8Duk, \x9Duk, kdo je tam? Ka\x9E"
         "d\xFD \xE8tvrtek.",
         WE::Iso8859_2, WE::Windows1250},
        // Ά in ISO-8859-7 is ¶ in windows-1253.
        {"ISO-8859-7 Greek named windows-1253", "\xB6\xED\xE8\xF1\xF9\xF0\xEF\xE9 \xEA\xE1\xE9 \xB6\xF3\xF0\xF1\xE1",
         WE::Windows1253, WE::Iso8859_7},
        {"no byte where they differ", "Kdo je tam? \xE8tvrtek", WE::Windows1250, WE::Windows1250},
        {"another encoding", "\xCF\xF0\xE8\xE2\xE5\xF2", WE::Windows1251, WE::Windows1251},
    };
    for (const auto &c : cases)
        EXPECT_EQ(siblingReadingMoreLetters(c.bytes, c.named), c.taken) << c.name;
}

// A Cyrillic page read in the wrong Cyrillic encoding swaps small and capital letters; Greek and Cyrillic
// text as written is mostly small letters.
TEST(PageCharset, LetterCaseTellsTheRightCyrillicEncoding)
{
    // The two false Cyrillic rows show the swap. The first word of the Russian row is CF F0 E8 E2
    // E5 F2 in windows-1251; read as KOI8-R, those bytes begin with a small letter and go on in
    // capitals. Both readings are clean Cyrillic, so neither a decoding error nor a check of the
    // script can tell them apart. The heading row shows that one word in capitals does not tip an
    // otherwise ordinary page.
    const struct {
        const char *name;
        const char *text;
        // True needs enough words to go by. Two words of correct Russian still give false, and so
        // does Latin text, so false means not shown to be natural and is no evidence for another
        // encoding.
        bool natural;
    } cases[] = {
        {"Russian", "Привет, мир! Это тестовая страница нашего старого сайта, написанная давно.", true},
        {"Greek", "Καλώς ήρθατε στην ιστοσελίδα του συλλόγου μας, γράψτε μας για ό,τι θέλετε.", true},
        {"with a heading in capitals", "<h1>НОВОСТИ</h1> Привет, мир! Это тестовая страница нашего сайта, давно.",
         true},
        {"KOI8-R read as windows-1251", "рТЙЧЕФ, НЙТ! ьФП ФЕУФПЧБС УФТБОЙГБ ОБЫЕЗП УФБТПЗП УБКФБ, ОБРЙУБООБС ДБЧОП.",
         false},
        {"windows-1251 read as KOI8-R", "оПХБЕР, ЛХП! щРН РЕЯРНБЮЪ ЯРПЮМХЖЮ МЮЬЕЦН ЯРЮПНЦН ЯЮИРЮ, МЮОХЯЮММЮЪ ДЮБМН.",
         false},
        {"too few words to tell", "Привет, мир!", false},
        {"no such words", "café crème", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readsInNaturalLetterCase(c.text), c.natural) << c.name;
}

// readsAsAnotherScript asks whether high bytes decode, in the named charset, to something outside
// the Latin script. The same byte can go either way: E9 is an accented Latin e in ISO-8859-2 and a
// Cyrillic letter in windows-1251. ASCII bytes say nothing, so plain text gives false even under
// KOI8-R, and the Latin letter and currency sign at A3 and A4 in ISO-8859-2 do not count as
// another script.
TEST(PageCharset, AnotherScriptIsSeenInAnyHighByteOfThePage)
{
    const struct {
        const char *name;
        std::string bytes;
        // Spelled the way uchardet reports names. One that iconv cannot open gives false, so an
        // unknown answer does not block a conversion through this check.
        std::string charset;
        bool other;
    } cases[] = {
        {"e acute in ISO-8859-2", "caf\xE9", "ISO-8859-2", false},
        {"a Latin letter and a symbol where ISO-8859-2 differs", "\xA3\xA4 caf\xE9", "ISO-8859-2", false},
        {"ASCII only", "plain", "KOI8-R", false},
        {"one Cyrillic letter among Latin ones", "caf\xE9 \xC6", "WINDOWS-1251", true},
        {"Greek", "\xE1", "ISO-8859-7", true},
        {"Hebrew", "\xE0", "ISO-8859-8", true},
        {"a lead byte of a multi-byte charset", "\x82\xA0", "SHIFT_JIS", true},
        {"a name iconv does not know proves nothing", "\xC6", "NO-SUCH-CHARSET", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readsAsAnotherScript(c.bytes, c.charset), c.other);
    }
}

// Three things must hold for one byte: the named charset has a letter there, the Western charset
// has a symbol, and there are letters on both sides. B3 between s and o is a Polish letter in
// windows-1250 and a superscript three in windows-1252, so it counts. At the end of a word it does
// not, since a superscript there is ordinary Western text. E9 fails for being a letter in both, A4
// for being a symbol in both, and 81 for being unassigned in windows-1250.
TEST(PageCharset, LettersInsideWordsWhereTheWesternCharsetHasSymbols)
{
    const struct {
        const char *name;
        std::string bytes;
        std::string charset;
        // The Western reading the page would otherwise get. The choice matters, because
        // ISO-8859-15 has letters at some positions, such as BD and BE, where windows-1252 has
        // fractions.
        LC western;
        bool letters;
    } cases[] = {
        {"Polish l with stroke inside a word", "Wis\xB3o", "WINDOWS-1250", LC::Windows1252, true},
        {"Czech s caron inside a word", "li\xB9ka", "ISO-8859-2", LC::Windows1252, true},
        {"the same byte at a word's end", "Wis\xB3 o", "WINDOWS-1250", LC::Windows1252, false},
        {"a letter in both", "caf\xE9s", "ISO-8859-2", LC::Windows1252, false},
        {"a symbol in both", "5\xA4x", "ISO-8859-2", LC::Iso8859_15, false},
        {"unassigned in the other charset",
         "a\x81"
         "b",
         "WINDOWS-1250", LC::Windows1252, false},
        {"a name browsers do not know", "Wis\xB3o", "NO-SUCH-CHARSET", LC::Windows1252, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readsLettersInsideWords(c.bytes, c.charset, c.western), c.letters) << c.name;
}

// Which decisions are guesses, and the evidence kept for them: a byte-order mark or a declaration the
// bytes confirm is proof, detection is not.
TEST(PageCharset, EvidenceAndGuesses)
{
    // The length of 10 is needed: without it the string would end at the first NUL, after three
    // bytes. The last two bytes, 16 04, are the Cyrillic letter U+0416 in little-endian order, so
    // the page holds more than ASCII.
    const std::string utf16 = std::string("\xFF\xFE<\0p\0>\0\x16\x04", 10);
    // The evidence text lists its parts in a fixed order: byte-order mark or declaration, what the
    // bytes allow, uchardet's answer, clean decoding, script. A part that played no role is left
    // out, which is why the page proven by curly quotes under iso-8859-1 names no uchardet answer
    // and the same text under utf-8 does.
    const struct {
        const char *name;
        std::string bytes;
        PageAction action;
        // A page left alone is not marked as guessed, and neither is one that needs no change.
        // Among the converted rows the mark is missing where a declaration stands or a byte-order
        // mark decides. Overruling a declaration sets it, even when bytes 0x80-0x9F are the
        // reason.
        bool guessed;
        const char *evidence;
    } cases[] = {
        {"declared and confirmed", "<meta charset=windows-1252><p>caf\xE9", PageAction::Convert, false,
         "<meta charset> windows-1252 fits, bytes fit all three Western charsets"},
        {"undeclared Western", "<p>caf\xE9 cr\xE8me", PageAction::Convert, true,
         "bytes fit all three Western charsets, uchardet iso-8859-1"},
        {"proof by 0x80-0x9F overrules", "<meta charset=iso-8859-1><p>\x93x\x94", PageAction::Convert, true,
         "<meta charset> iso-8859-1 does not fit, bytes 0x80-0x9F: windows-1252"},
        {"declares a UTF-8 it is not", "<meta charset=utf-8><p>\x93x\x94", PageAction::Convert, true,
         "<meta charset> utf-8 does not fit, bytes 0x80-0x9F: windows-1252, uchardet windows-1252"},
        {"ISO-8859-15 positions weighed", "<meta charset=windows-1252><p>5 \xA4", PageAction::LeaveAlone, false,
         "<meta charset> windows-1252 does not fit, bytes fit iso-8859-15, iso-8859-15 positions weighed"},
        {"UTF-16 byte-order mark", utf16, PageAction::Convert, false, "UTF-16LE byte-order mark"},
        {"undeclared Cyrillic", kCyrillic1251, PageAction::Convert, true,
         "uchardet windows-1251, decodes cleanly as windows-1251, Cyrillic text"},
        {"declared Cyrillic", "<meta charset=windows-1251>" + kCyrillic1251, PageAction::Convert, false,
         "<meta charset> windows-1251 fits, decodes cleanly as windows-1251, Cyrillic text"},
        {"Polish declaring Western", "<meta charset=iso-8859-1>" + kPolish1250, PageAction::Convert, true,
         "<meta charset> iso-8859-1 does not fit, uchardet windows-1250, decodes cleanly as windows-1250, Central "
         "European text"},
        {"accidental UTF-8 pair", kAccidentalPair, PageAction::Convert, true,
         "bytes fit all three Western charsets, uchardet iso-8859-1"},
        {"ASCII declared", "<meta charset=koi8-r><p>x", PageAction::Convert, false, ""},
        {"UTF-8", "<meta charset=koi8-r><p>caf\xC3\xA9", PageAction::None, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PageVerdict v = classifyPage(c.bytes, PageScope::AnyEncoding);
        EXPECT_EQ(v.action, c.action) << v.note;
        EXPECT_EQ(v.guessed, c.guessed);
        // The wording is compared in full, so rephrasing any part of the evidence text means
        // changing this table as well.
        EXPECT_EQ(evidenceText(v), c.evidence);
    }
    // The table sees the byte-order mark only through the evidence text; these two checks read the
    // field itself. The mark is kept as evidence for a UTF-8 page too, not just for pages with a
    // source to convert from.
    EXPECT_EQ(classifyPage("\xEF\xBB\xBF<p>caf\xC3\xA9", PageScope::AnyEncoding).evidence.byteOrderMark,
              WebEncoding::Utf8);
    EXPECT_EQ(classifyPage(utf16, PageScope::AnyEncoding).evidence.byteOrderMark, WebEncoding::Utf16Le);
}

// A charset the user gives settles a page whose bytes decode cleanly in it; UTF-8, mixed and UTF-16
// pages stay what they are.
TEST(PageCharset, GivenCharset)
{
    // The given charset replaces the declaration and uchardet as the source, but not the look at
    // the bytes. Valid UTF-8 needs nothing, a mixed page is left alone, and a UTF-16 byte-order
    // mark wins over the given windows-1251. The ISO-2022-JP page shows why Ascii cannot mean
    // finished here: its bytes are all below 0x80, yet the escape sequences make them Japanese, so
    // it has to be converted.
    const struct {
        const char *name;
        std::string bytes;
        WebEncoding given;
        PageKind kind;
        PageAction action;
        std::optional<WebEncoding> from;
        // The declaration of iso-8859-1 on the KOI8-R page leaves no remark, since the user's
        // choice is not argued with. One undecodable byte is enough to refuse the page: after
        // three bytes of tag, CF and F0, the unassigned 0x98 is at offset 5.
        const char *note;
    } cases[] = {
        {"Cyrillic, undeclared", kCyrillic1251, WebEncoding::Windows1251, PageKind::Legacy, PageAction::Convert,
         WebEncoding::Windows1251, ""},
        {"declaring another charset", "<meta charset=iso-8859-1>" + kKoi8r, WebEncoding::Koi8R, PageKind::Legacy,
         PageAction::Convert, WebEncoding::Koi8R, ""},
        {"a byte that is no character", "<p>\xCF\xF0\x98</p>", WebEncoding::Windows1251, PageKind::Legacy,
         PageAction::LeaveAlone, std::nullopt,
         "does not decode as windows-1251: byte at offset 5 is no character in it"},
        {"ISO-2022-JP is 7-bit", "<p>\x1B$B$3$s\x1B(B</p>", WebEncoding::Iso2022Jp, PageKind::Ascii,
         PageAction::Convert, WebEncoding::Iso2022Jp, ""},
        {"already UTF-8", "<p>\xD0\x9C\xD0\xBE</p>", WebEncoding::Windows1251, PageKind::Utf8, PageAction::None,
         std::nullopt, ""},
        {"mixed", "<p>\xD0\x9C\xD0\xBE \xCF</p>", WebEncoding::Windows1251, PageKind::Mixed, PageAction::LeaveAlone,
         std::nullopt, "first invalid byte at offset 8"},
        {"UTF-16 byte-order mark", std::string("\xFE\xFF\0<\0p\0>\x04\x16", 10), WebEncoding::Windows1251,
         PageKind::Legacy, PageAction::Convert, WebEncoding::Utf16Be, "starts with a UTF-16 byte-order mark"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PageVerdict v = classifyPageAs(c.bytes, c.given);
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_EQ(v.action, c.action);
        EXPECT_EQ(v.convertFromAny, c.from);
        // No row gives one of the three Western charsets, so a source can appear in convertFromAny
        // alone.
        EXPECT_FALSE(v.convertFrom);
        EXPECT_EQ(v.note, c.note);
        // What the user states, or a byte-order mark proves, is not a guess. A report that singles
        // out guessed pages for checking would thus pass these by.
        EXPECT_FALSE(v.guessed);
    }
}

TEST(PageCharset, MixedPageListsItsStrayBytes)
{
    // The stray bytes are E9 at 0, 93 at 8 and 94 at 10. The valid pair C3 A9 takes up offsets 5
    // and 6 and must not be listed. Offsets rise in page order and count bytes, not characters.
    const PageVerdict v = classifyPage("\xE9 caf\xC3\xA9 \x93 \x94");
    // The extra parentheses keep the commas of the braced list from being taken as separators
    // between the macro's arguments.
    EXPECT_EQ(v.strayOffsets, (std::vector<std::size_t>{0, 8, 10}));
}

// Only the label itself is replaced: quotes, the spaces around it, the case of tag and attribute
// names and a leading byte-order mark all stay as they were. Unlike the search for the declaration
// in force, the rewrite goes on through the whole page, so an XML declaration and a meta tag are
// both changed, and so is a meta tag behind 2,000 spaces. A label left behind would contradict the
// converted bytes.
TEST(PageCharset, RewriteOfEveryDeclarationForm)
{
    const struct {
        const char *name;
        std::string before, after;
    } cases[] = {
        {"meta charset, quoted", "<meta charset=\"windows-1252\">", "<meta charset=\"utf-8\">"},
        {"meta charset, single quotes, upper case", "<META CHARSET='ISO-8859-15'>", "<META CHARSET='utf-8'>"},
        {"meta charset, unquoted alias", "<meta charset=latin1>", "<meta charset=utf-8>"},
        {"meta charset with spaces", "<meta charset = \" cp1252 \" >", "<meta charset = \" utf-8 \" >"},
        {"content attribute", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"},
        {"content attribute, upper case", "<META CONTENT=\"text/html;CHARSET=ISO-8859-1\" HTTP-EQUIV=Content-Type>",
         "<META CONTENT=\"text/html;CHARSET=utf-8\" HTTP-EQUIV=Content-Type>"},
        {"XML declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<meta charset=iso-8859-1>",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<meta charset=utf-8>"},
        {"XML declaration after a BOM", "\xEF\xBB\xBF<?xml version='1.0' encoding='windows-1252'?>",
         "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>"},
        {"style sheet", "@charset \"iso-8859-15\";\nbody{}", "@charset \"utf-8\";\nbody{}"},
        {"every meta, also late in the page", std::string(2000, ' ') + "<meta charset=windows-1252>",
         std::string(2000, ' ') + "<meta charset=utf-8>"},
        {"text outside tags stays", "<p>charset=windows-1252 and encoding=\"iso-8859-1\"</p>",
         "<p>charset=windows-1252 and encoding=\"iso-8859-1\"</p>"},
        {"other charsets stay", "<meta charset=koi8-r><meta charset=utf-8>",
         "<meta charset=koi8-r><meta charset=utf-8>"},
        {"other attributes stay", "<meta name=charset content=\"windows-1252\">",
         "<meta name=charset content=\"windows-1252\">"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string once = rewriteDeclarationsToUtf8(c.before);
        EXPECT_EQ(once, c.after);
        // A second run must change nothing, so converting a page twice leaves its declarations as
        // the first run wrote them.
        EXPECT_EQ(rewriteDeclarationsToUtf8(once), once);
    }
}

// The converter's scope rewrites a declaration of any encoding browsers know; the editor's keeps them.
TEST(PageCharset, RewriteOfAnyEncodingsDeclaration)
{
    // The limit is whether browsers decode the label, not whether it looks like a charset:
    // x-klingon is unknown and iso-2022-kr is refused, so both stay even in the wider scope.
    // Rewriting them would claim utf-8 for a page whose bytes were not converted.
    const struct {
        const char *name;
        std::string before, after;
    } cases[] = {
        {"koi8-r", "<meta charset=koi8-r>", "<meta charset=utf-8>"},
        {"shift_jis in content", "<meta http-equiv=Content-Type content=\"text/html; charset=Shift_JIS\">",
         "<meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">"},
        {"utf-16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>", "<?xml version=\"1.0\" encoding=\"utf-8\"?>"},
        {"Western ones too", "<meta charset=latin1>", "<meta charset=utf-8>"},
        {"unknown labels stay", "<meta charset=x-klingon>", "<meta charset=x-klingon>"},
        {"refused encodings stay", "<meta charset=iso-2022-kr>", "<meta charset=iso-2022-kr>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rewriteDeclarationsToUtf8(c.before, PageScope::AnyEncoding), c.after);
        // Rows that change must stay untouched in the default scope, with the exception of latin1,
        // which both scopes rewrite. The name is compared with a std::string because comparing two
        // char pointers would compare addresses. The exception depends on the exact row name, so
        // renaming that row makes the check below fail.
        if (c.before != c.after && c.name != std::string("Western ones too")) {
            EXPECT_EQ(rewriteDeclarationsToUtf8(c.before), c.before);
        }
    }
}

}  // namespace
}  // namespace qf::charsets
