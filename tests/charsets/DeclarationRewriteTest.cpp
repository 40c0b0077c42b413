// Declarations made to name UTF-8 in every form a page holds them, and <meta charset="utf-8"> given to an
// HTML page that declares nothing, over tables of pages.

#include "charsets/core/DeclarationRewrite.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qf::charsets {
namespace {

// Each form, what must stay, and the difference between the editor's Western scope and the converter's.
TEST(DeclarationRewrite, EveryFormAnywhereButNeverInCommentsScriptsOrOtherAttributes)
{
    // Longer than any short prefix such as the first 1,024 bytes, so the "far in the page" row
    // fails if the rewrite stops reading early.
    const std::string far(2000, ' ');
    // Only two rows fill in `any`: a koi8-r or shift_jis label stays in the Western scope and
    // becomes utf-8 in the other. A list is replaced as a whole, so "koi8-r iso-8859-1", which
    // holds one Western label, becomes "utf-8" even in the Western scope. Quotes, spaces around a
    // label and the case of attribute names are kept. Rows with equal `before` and `western` guard
    // text that must not change.
    const struct {
        const char *name;
        std::string before;
        std::string western;  // rewritten with PageScope::Western
        std::string any;      // with PageScope::AnyEncoding; empty: the same as `western`
    } cases[] = {
        {"@charset, single quotes", "@charset 'iso-8859-1';\nbody{}", "@charset 'utf-8';\nbody{}", ""},
        {"@charset, double quotes, upper case", "@CHARSET \"Windows-1252\";", "@CHARSET \"utf-8\";", ""},
        {"@charset after a BOM", "\xEF\xBB\xBF@charset 'latin1';", "\xEF\xBB\xBF@charset 'utf-8';", ""},
        {"@charset not at the start", "body{}\n@charset 'iso-8859-1';", "body{}\n@charset 'iso-8859-1';", ""},
        {"@charset in a style element", "<style>@charset 'iso-8859-1';</style>",
         "<style>@charset 'iso-8859-1';</style>", ""},
        {"script charset, double quotes", "<script src=a.js charset=\"windows-1252\"></script>",
         "<script src=a.js charset=\"utf-8\"></script>", ""},
        {"script charset, unquoted, upper case", "<SCRIPT CHARSET=ISO-8859-15 SRC=a.js></SCRIPT>",
         "<SCRIPT CHARSET=utf-8 SRC=a.js></SCRIPT>", ""},
        {"link charset, any rel, single quotes", "<link rel=alternate charset='latin1' href=x>",
         "<link rel=alternate charset='utf-8' href=x>", ""},
        {"link charset with spaces", "<link charset = \" cp1252 \" rel=stylesheet>",
         "<link charset = \" utf-8 \" rel=stylesheet>", ""},
        {"far in the page", far + "<script charset=iso-8859-1 src=x></script>",
         far + "<script charset=utf-8 src=x></script>", ""},
        {"accept-charset, one label", "<form accept-charset=\"ISO-8859-1\">", "<form accept-charset=\"utf-8\">", ""},
        {"accept-charset, a list with utf-8", "<form action=x accept-charset='utf-8, windows-1252'>",
         "<form action=x accept-charset='utf-8'>", ""},
        {"accept-charset, a space-separated list", "<form accept-charset=\"koi8-r iso-8859-1\">",
         "<form accept-charset=\"utf-8\">", ""},
        {"accept-charset, utf-8 only", "<form accept-charset=\"UTF-8\">", "<form accept-charset=\"UTF-8\">", ""},
        {"accept-charset, another encoding", "<form accept-charset=koi8-r>", "<form accept-charset=koi8-r>",
         "<form accept-charset=utf-8>"},
        {"script charset, another encoding", "<script charset=shift_jis></script>",
         "<script charset=shift_jis></script>", "<script charset=utf-8></script>"},
        {"inside a comment", "<!-- <meta charset=iso-8859-1> <script charset=latin1> -->",
         "<!-- <meta charset=iso-8859-1> <script charset=latin1> -->", ""},
        {"after empty comments", "<!--><!---><meta charset=latin1><!-- -->", "<!--><!---><meta charset=utf-8><!-- -->",
         ""},
        {"conditional comment", "<!--[if IE]><link charset=latin1 href=ie.css><![endif]-->",
         "<!--[if IE]><link charset=latin1 href=ie.css><![endif]-->", ""},
        {"inside script text", "<script>document.write('<meta charset=iso-8859-1>');</script><meta charset=iso-8859-1>",
         "<script>document.write('<meta charset=iso-8859-1>');</script><meta charset=utf-8>", ""},
        {"inside style text", "<style>/* <link charset=latin1> */</style>",
         "<style>/* <link charset=latin1> */</style>", ""},
        {"inside another attribute's value", "<a title='<meta charset=latin1>' href='x?charset=latin1'>",
         "<a title='<meta charset=latin1>' href='x?charset=latin1'>", ""},
        {"attributes named like charset", "<script data-charset=latin1 xcharset=latin1></script>",
         "<script data-charset=latin1 xcharset=latin1></script>", ""},
        {"charset on other elements", "<a charset=latin1 href=x>", "<a charset=latin1 href=x>", ""},
        {"meta in a page printed by PHP", "<?php echo '<meta charset=\"iso-8859-1\">'; ?>",
         "<?php echo '<meta charset=\"utf-8\">'; ?>", ""},
        {"unknown labels stay", "<script charset=x-klingon></script>", "<script charset=x-klingon></script>", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string &any = c.any.empty() ? c.western : c.any;
        // The `western` column is checked through the call without a scope, so the rows also hold
        // the default to the Western behaviour.
        EXPECT_EQ(rewriteDeclarationsToUtf8(c.before), c.western);
        EXPECT_EQ(rewriteDeclarationsToUtf8(c.before, PageScope::AnyEncoding), any);
        // The result is fed back in and must come out unchanged, so that a page can be processed
        // again without further edits.
        EXPECT_EQ(rewriteDeclarationsToUtf8(c.western), c.western) << "idempotent";
        // This needs the result of its own scope: `accept-charset=koi8-r` is final in the Western
        // scope but would still be rewritten here.
        EXPECT_EQ(rewriteDeclarationsToUtf8(any, PageScope::AnyEncoding), any) << "idempotent";
    }
}

// Checks where the meta goes, how it is written and which pages get none. utf8MetaInsertion
// describes the edit as an offset and a text; the test applies it to a copy and compares the whole
// page, which covers position, indentation and line ending at once.
TEST(DeclarationRewrite, MetaGivenToAnUndeclaredHtmlPage)
{
    // The meta follows the head tag, or the doctype when there is no head; a page with neither
    // gets nothing. After a tag that ends its line, the meta takes its own line, with the next
    // line's indentation and the page's line break, CR LF included. XHTML gets the ` />` ending. A
    // head in a comment or script does not count, nor does a declaration in a comment, but a real
    // one stops the insertion even after 2,000 spaces.
    const struct {
        const char *name;
        std::string page;
        // The name takes part in the decision: `a.XHTML` alone brings the XHTML ending, and
        // `a.CSS` stops the insertion although the text holds a doctype and a head. Upper-case
        // extensions must count too.
        const char *fileName;
        std::optional<std::string> after;  // nothing: no insertion
    } cases[] = {
        {"head, inline", "<html><head><title>\xC3\xA9</title></head>", "a.html",
         "<html><head><meta charset=\"utf-8\"><title>\xC3\xA9</title></head>"},
        {"head with attributes, own line", "<!DOCTYPE html>\n<html>\n<head profile=\"x\">\n  <title>t</title>\n",
         "a.html", "<!DOCTYPE html>\n<html>\n<head profile=\"x\">\n  <meta charset=\"utf-8\">\n  <title>t</title>\n"},
        {"CR LF and tabs", "<HTML>\r\n<HEAD>\r\n\t<TITLE>t</TITLE>\r\n", "a.html",
         "<HTML>\r\n<HEAD>\r\n\t<meta charset=\"utf-8\">\r\n\t<TITLE>t</TITLE>\r\n"},
        {"no head but a doctype", "<!doctype html>\r\n<title>t</title><p>x", "a.html",
         "<!doctype html>\r\n<meta charset=\"utf-8\">\r\n<title>t</title><p>x"},
        {"head after a comment holding one", "<!-- <head> -->\n<html><head>", "a.html",
         "<!-- <head> -->\n<html><head><meta charset=\"utf-8\">"},
        {"head in script text is not the head", "<!DOCTYPE html><script>x='<head>'</script>", "a.html",
         "<!DOCTYPE html><meta charset=\"utf-8\"><script>x='<head>'</script>"},
        {"XHTML by its XML declaration", "<?xml version=\"1.0\"?>\n<html><head>\n</head>", "a.html",
         "<?xml version=\"1.0\"?>\n<html><head>\n<meta charset=\"utf-8\" />\n</head>"},
        {"XHTML by its namespace", "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>", "a.html",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><meta charset=\"utf-8\" />"},
        {"XHTML by its name", "<html><head>", "a.XHTML", "<html><head><meta charset=\"utf-8\" />"},
        {"a fragment", "<div>\xC3\xA9</div>\n", "a.html", std::nullopt},
        {"html without head or doctype", "<html><body>x</body></html>", "a.html", std::nullopt},
        {"a PHP include", "<?php include 'x.php'; ?>\n<p>\xC3\xA9</p>", "a.html", std::nullopt},
        {"declares with meta charset", "<html><head><title>t</title><meta charset=utf-8>", "a.html", std::nullopt},
        {"declares with content", "<html><head><meta http-equiv=content-type content='text/html; charset=utf-8'>",
         "a.html", std::nullopt},
        {"declares past the first 1,024 bytes", "<html><head>" + std::string(2000, ' ') + "<meta charset=utf-8>",
         "a.html", std::nullopt},
        {"XML declaration with encoding", "<?xml version='1.0' encoding='utf-8'?><html><head>", "a.html", std::nullopt},
        {"content without http-equiv declares nothing", "<html><head><meta name=x content='charset=utf-8'>", "a.html",
         "<html><head><meta charset=\"utf-8\"><meta name=x content='charset=utf-8'>"},
        {"a declaration only in a comment", "<html><head><!-- <meta charset=utf-8> -->", "a.html",
         "<html><head><meta charset=\"utf-8\"><!-- <meta charset=utf-8> -->"},
        {"a style sheet", "@charset \"utf-8\";\na:after{content:'<head>'}", "a.html", std::nullopt},
        {"a style sheet by its name", "a:after{content:'<!DOCTYPE html><head>'}", "a.CSS", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<MetaInsertion> m = utf8MetaInsertion(c.page, c.fileName);
        // ASSERT leaves the test on a mismatch, so below this line a set `m` means that `c.after`
        // can be dereferenced.
        ASSERT_EQ(m.has_value(), c.after.has_value());
        if (!m)
            continue;
        // The offset counts bytes of the unchanged page. For `<html><head><title>` it is 12, right
        // after the head tag. In the `a.XHTML` row 12 is also the page's length, which insert
        // accepts; a larger offset would throw std::out_of_range.
        std::string after = c.page;
        after.insert(m->at, m->text);
        EXPECT_EQ(after, *c.after);
        // The inserted meta must itself be recognised as a declaration, or each further run would
        // add another one.
        EXPECT_FALSE(utf8MetaInsertion(after, c.fileName)) << "once is enough";
    }
}

}  // namespace
}  // namespace qf::charsets
