// What a conversion lists for the user to change: PHP Content-Type headers, .htaccess charset settings and
// server-side includes, over tables of files.

#include "charsets/core/ManualChanges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qf::charsets {
namespace {

// The first three rows show that the function and header names match in any case, that spaces and
// a second argument do not hide the header, and that the label is reported as the page spells it.
// The other six list nothing: utf-8 and utf8 count as the same charset, a label held in a variable
// cannot be read, and a header call outside PHP tags is plain text.
TEST(ManualChanges, PhpHeadersNamingAnotherCharsetThanUtf8)
{
    const struct {
        const char *name;
        std::string text;
        std::size_t line;    // 0: nothing listed
        const char *change;  // what the listing says to do
    } cases[] = {
        {"single quotes", "<?php\nheader('Content-Type: text/html; charset=iso-8859-1');", 2,
         "send charset=utf-8 instead of charset=iso-8859-1"},
        {"double quotes, odd case, spaces", "<?\n\n  Header ( \"content-type: text/html;charset=Windows-1252\" );", 3,
         "send charset=utf-8 instead of charset=Windows-1252"},
        {"a second argument", "<?php header('Content-type: text/css; charset=koi8-r', true); ?>", 1,
         "send charset=utf-8 instead of charset=koi8-r"},
        {"utf-8", "<?php header('Content-Type: text/html; charset=UTF-8');", 0, ""},
        {"utf8", "<?php header('Content-Type: text/html; charset=utf8');", 0, ""},
        {"a variable", "<?php header('Content-Type: text/html; charset=' . $charset);", 0, ""},
        {"another header", "<?php header('Location: /x.php?charset=latin1');", 0, ""},
        {"another function", "<?php my_header('Content-Type: text/html; charset=latin1');", 0, ""},
        {"no PHP in the file", "<p>header('Content-Type: text/html; charset=latin1')</p>", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh vector for each row keeps one row's entry out of the next row's count.
        std::vector<ManualChange> out;
        findPhpCharsetHeaders(c.text, "p.php", out);
        // A line of 2 expects one entry, a line of 0 expects none. ASSERT_EQ returns from the test
        // on a mismatch, so the rows after it are not tried.
        ASSERT_EQ(out.size(), c.line ? 1u : 0u);
        if (!out.empty()) {
            EXPECT_EQ(out[0].path, "p.php");
            EXPECT_EQ(out[0].line, c.line);
            EXPECT_EQ(out[0].change, c.change);
            EXPECT_NE(out[0].found.find("charset="), std::string::npos) << out[0].found;
        }
    }
}

TEST(ManualChanges, HtaccessSettingsNamingAnotherCharsetThanUtf8)
{
    const std::string htaccess = "# AddDefaultCharset ISO-8859-1\n"  // a comment
                                 "AddDefaultCharset UTF-8\r\n"
                                 "  adddefaultcharset On\n"  // Apache's On is ISO-8859-1
                                 "AddDefaultCharset Off\n"
                                 "AddCharset windows-1252 .txt .htm\n"
                                 "AddCharset utf-8 .html\n"
                                 "php_value default_charset \"ISO-8859-15\"\n"
                                 "php_value include_path .:/inc\n"
                                 "AddType 'text/html; charset=latin1' .html\n";
    std::vector<ManualChange> out;
    findServerCharsets(htaccess, "site/.htaccess", out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].line, 3u);
    // The found text is the line as written, with its indent and odd case, so that the user can
    // search for it; the proposed change uses Apache's own spelling.
    EXPECT_EQ(out[0].found, "  adddefaultcharset On");
    EXPECT_EQ(out[0].change, "make it AddDefaultCharset utf-8");
    EXPECT_EQ(out[1].line, 5u);
    // The file extensions after the charset must survive in the proposal, or following it would
    // drop the mapping.
    EXPECT_EQ(out[1].change, "make it AddCharset utf-8 .txt .htm");
    EXPECT_EQ(out[2].line, 7u);
    EXPECT_EQ(out[2].change, "make it php_value default_charset utf-8");
}

TEST(ManualChanges, ServerSideIncludesAndTheFilesTheyName)
{
    const std::string page = "<p>x</p>\n<!--#include virtual=\"/inc/menu.shtml?x=1\" -->\n"
                             "<!--#INCLUDE file='foot.txt'--><!--#echo var=\"DATE_LOCAL\" -->\n"
                             "<!-- #include file=\"not.txt\" --><!--#include virtual=\"../up.html\" -->";
    const std::vector<IncludeDirective> found = findIncludeDirectives(page);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].line, 2u);
    EXPECT_EQ(found[0].target, "/inc/menu.shtml?x=1");
    EXPECT_TRUE(found[0].isVirtual);
    EXPECT_EQ(found[0].directive, "<!--#include virtual=\"/inc/menu.shtml?x=1\" -->");
    EXPECT_EQ(found[1].line, 3u);
    EXPECT_EQ(found[1].target, "foot.txt");
    EXPECT_FALSE(found[1].isVirtual);
    EXPECT_EQ(found[2].line, 4u);

    // A target with a leading slash starts from the site root and loses its query, so ?x=1 is
    // gone. The other two start from the page's folder /site/a, where .. climbs to /site.
    EXPECT_EQ(includedPath(found[0], "/site/a/page.shtml", "/site"), "/site/inc/menu.shtml");
    EXPECT_EQ(includedPath(found[1], "/site/a/page.shtml", "/site"), "/site/a/foot.txt");
    EXPECT_EQ(includedPath(found[2], "/site/a/page.shtml", "/site"), "/site/up.html");
}

}  // namespace
}  // namespace qf::charsets
