// What a page is, what it declares and what converting it would do, over a table of pages; and the
// rewrite of every declaration form to UTF-8.

#include "charsets/core/PageCharset.h"
#include "charsets/core/Declaration.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qf::charsets {
namespace {

using LC = LegacyCharset;

TEST(Declaration, FoundAsABrowserFindsIt)
{
    const std::string far = "<p>" + std::string(1100, 'x') + "</p><meta charset=iso-8859-15>";
    const struct {
        const char *name;
        std::string bytes;
        std::optional<DeclarationForm> form;  // nothing: no declaration found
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
        ASSERT_EQ(d.has_value(), c.form.has_value());
        if (d) {
            EXPECT_EQ(d->form, *c.form);
            EXPECT_EQ(d->label, c.label);
        }
    }
}

TEST(PageCharset, ClassificationAndProposedAction)
{
    const std::string latePad = "<p>" + std::string(1100, 'x') + "</p>";
    const struct {
        const char *name;
        std::string bytes;
        PageKind kind;
        PageAction action;
        std::optional<LC> from;  // when converting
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
        {"euro and one half beside numbers", "<p>5 \xA4 for 1\xBD kg", PageKind::Legacy, PageAction::LeaveAlone,
         std::nullopt, "bytes read right neither as iso-8859-1 nor as iso-8859-15"},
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
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PageVerdict v = classifyPage(c.bytes);
        EXPECT_EQ(pageKindText(v.kind), pageKindText(c.kind));
        EXPECT_EQ(pageActionText(v.action), pageActionText(c.action));
        EXPECT_EQ(v.convertFrom, c.from);
        EXPECT_EQ(v.note, c.note);
    }
}

TEST(PageCharset, MixedPageListsItsStrayBytes)
{
    const PageVerdict v = classifyPage("\xE9 caf\xC3\xA9 \x93 \x94");
    EXPECT_EQ(v.strayOffsets, (std::vector<std::size_t>{0, 8, 10}));
}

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
        EXPECT_EQ(rewriteDeclarationsToUtf8(once), once);
    }
}

}  // namespace
}  // namespace qf::charsets
