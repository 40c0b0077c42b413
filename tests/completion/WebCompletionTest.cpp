/*
 * Checks completion in two halves that share WebSlot and WebContext: working out from the text
 * before a caret what kind of word fits there, and listing the words for that kind. The first half
 * runs a table of marked snippets through markupContext or cssContext. The second loads word lists
 * from a folder and asks candidates() with hand-built contexts, so a fault in caret analysis can't
 * fail a vocabulary test. The last test writes broken lists to a temporary folder to see how
 * load() reports them.
 */
#include "completion/core/WebContext.h"
#include "completion/core/WebVocabulary.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qf::completion {
namespace {

using markup::Dialect;

// An exact, case-sensitive search from front to back, so it works on lists in any order and
// doesn't rely on the sorting that one test checks separately.
bool contains(const std::vector<std::string> &list, std::string_view word)
{
    return std::find(list.begin(), list.end(), word) != list.end();
}

// One row of the table. For rows whose slot is None, the word, element and property are not
// compared, so they stay empty there.
struct ContextCase {
    const char *marked;  // the caret is '|'; the word being completed ends there
    Dialect dialect;
    // Selects cssContext, which takes no dialect; the dialect in such a row has no effect.
    bool css;  // a style sheet rather than markup
    WebSlot slot;
    const char *word;  // the text from wordStart to the caret
    const char *element;
    const char *property;
};

TEST(WebContext, TellsWhatFitsAtTheCaret)
{
    const ContextCase cases[] = {
        {"<p><|", Dialect::Html, false, WebSlot::ElementName, "", "", ""},
        {"<p><sec|", Dialect::Html, false, WebSlot::ElementName, "sec", "", ""},
        {"<p></sp|", Dialect::Html, false, WebSlot::ElementName, "sp", "", ""},
        {"<input |", Dialect::Html, false, WebSlot::AttributeName, "", "input", ""},
        {"<input type=text pla|", Dialect::Html, false, WebSlot::AttributeName, "pla", "input", ""},
        {"<a href=\"x\" |>", Dialect::Html, false, WebSlot::AttributeName, "", "a", ""},
        {"<a href=\"pla|\">", Dialect::Html, false, WebSlot::None, "", "", ""},
        {"<!-- <a |", Dialect::Html, false, WebSlot::None, "", "", ""},
        {"<script>if (a <b|", Dialect::Html, false, WebSlot::None, "", "", ""},
        {"a < b|", Dialect::Html, false, WebSlot::None, "", "", ""},
        {"<style>p { col|", Dialect::Html, false, WebSlot::CssProperty, "col", "", ""},
        {"<style>p { color: re|", Dialect::Html, false, WebSlot::CssValue, "re", "", "color"},
        {"<style>p:hov|", Dialect::Html, false, WebSlot::None, "", "", ""},
        {"<p style=\"margin: 0; dis|\">", Dialect::Html, false, WebSlot::CssProperty, "dis", "", ""},
        {"<p style=\"display: fl|\">", Dialect::Html, false, WebSlot::CssValue, "fl", "", "display"},
        {"<p style='|'>", Dialect::Html, false, WebSlot::CssProperty, "", "", ""},
        {"a { }\nb {\n  font-w|", Dialect::Html, true, WebSlot::CssProperty, "font-w", "", ""},
        {"b { font-weight:|", Dialect::Html, true, WebSlot::CssValue, "", "", "font-weight"},
        {"b { font-weight: bold; |", Dialect::Html, true, WebSlot::CssProperty, "", "", ""},
        {"b { color: red |", Dialect::Html, true, WebSlot::CssValue, "", "", "color"},
        {"b { /* col|", Dialect::Html, true, WebSlot::None, "", "", ""},
        {"b { content: \"a|", Dialect::Html, true, WebSlot::None, "", "", ""},
        {"a:ho|", Dialect::Html, true, WebSlot::None, "", "", ""},
        {"<svg:rect |", Dialect::Xml, false, WebSlot::AttributeName, "", "svg:rect", ""},
    };
    for (const ContextCase &c : cases) {
        std::string text = c.marked;
        // The first bar is the caret, so a snippet can't hold a bar of its own before it. Erasing
        // it afterwards leaves the caret as the offset where the bar stood: "<p><sec|" gives 7.
        const std::size_t caret = text.find('|');
        text.erase(caret, 1);
        const WebContext context = c.css ? cssContext(text, caret) : markupContext(text, caret, c.dialect);
        EXPECT_EQ(context.slot, c.slot) << c.marked;
        // A wrong slot has already been reported, and its wordStart may mean nothing; substr
        // throws if the start lies past the end of the text, which would end the whole table
        // early.
        if (context.slot != c.slot || c.slot == WebSlot::None)
            continue;
        // For "<p><sec|" the word starts at 4 and the caret is 7, so the three characters "sec"
        // are what a chosen candidate would replace.
        EXPECT_EQ(text.substr(context.wordStart, caret - context.wordStart), c.word) << c.marked;
        EXPECT_EQ(context.element, c.element) << c.marked;
        EXPECT_EQ(context.property, c.property) << c.marked;
    }
}

TEST(WebVocabulary, GeneratedListsServeEachSlot)
{
    QStringList errors;
    // QStringLiteral needs a literal, so the build has to define QF_VOCABULARY_DIR as a quoted
    // string.
    const WebVocabulary vocabulary = WebVocabulary::load(QStringLiteral(QF_VOCABULARY_DIR), &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    const auto elements = vocabulary.candidates({WebSlot::ElementName, {}, {}, 0});
    for (const char *name : {"section", "article", "nav", "video", "template", "div"})
        EXPECT_TRUE(contains(elements, name)) << name;
    EXPECT_TRUE(std::is_sorted(elements.begin(), elements.end()));

    // The upper-case name must find the same entry as "input", since HTML element names ignore
    // case.
    const auto input = vocabulary.candidates({WebSlot::AttributeName, "INPUT", {}, 0});
    for (const char *name : {"placeholder", "type", "class", "id", "hidden"})  // own and global
        EXPECT_TRUE(contains(input, name)) << name;
    const auto div = vocabulary.candidates({WebSlot::AttributeName, "div", {}, 0});
    EXPECT_TRUE(contains(div, "class"));
    // An attribute belonging to another element must not leak in: placeholder is offered for input
    // above but not for div.
    EXPECT_FALSE(contains(div, "placeholder"));
    // An element the lists don't know, such as a custom one, still gets the global attributes
    // instead of nothing.
    const auto unknown = vocabulary.candidates({WebSlot::AttributeName, "my-widget", {}, 0});
    EXPECT_TRUE(contains(unknown, "class"));

    const auto properties = vocabulary.candidates({WebSlot::CssProperty, {}, {}, 0});
    for (const char *name : {"display", "grid-template-columns", "color", "margin"})
        EXPECT_TRUE(contains(properties, name)) << name;
    EXPECT_FALSE(contains(properties, "-webkit-box-align"));

    const auto display = vocabulary.candidates({WebSlot::CssValue, {}, "display", 0});
    for (const char *value : {"flex", "grid", "none", "block", "inherit"})
        EXPECT_TRUE(contains(display, value)) << value;
    EXPECT_TRUE(contains(vocabulary.candidates({WebSlot::CssValue, {}, "color", 0}), "red"));
    // An unknown property gets no values at all, not even keywords like "inherit" that display
    // offers.
    EXPECT_TRUE(vocabulary.candidates({WebSlot::CssValue, {}, "no-such-property", 0}).empty());
    EXPECT_TRUE(vocabulary.candidates({WebSlot::None, {}, {}, 0}).empty());
}

// Replaces the file's contents; the QFile destructor flushes and closes it, so the bytes are there
// for the next load. A failed ASSERT leaves just this helper, and the calling test goes on.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(WebVocabulary, MissingOrDamagedFilesGiveEmptyListsAndSayWhich)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList errors;
    WebVocabulary none = WebVocabulary::load(dir.path(), &errors);
    EXPECT_TRUE(none.isEmpty());
    // One message for each of the three lists. ASSERT rather than EXPECT, because the lines below
    // index into the errors.
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors[0].contains(QLatin1String("html-elements.txt")));
    EXPECT_TRUE(errors[0].contains(QLatin1String("missing")));

    // Good elements, attributes with a line missing its tab, binary properties.
    write(dir.filePath(QStringLiteral("html-elements.txt")), "# comment\r\nsection\r\ndiv\r\n");
    write(dir.filePath(QStringLiteral("html-attributes.txt")), "*\tclass\ninput placeholder\n");
    // The length is given because the text holds a zero byte: 5 + 1 + 3 + 1 + 4 = 14. Without it
    // the array would stop after "red" and look like ordinary text.
    write(dir.filePath(QStringLiteral("css-properties.txt")), QByteArray("color\tred\0blue", 14));
    errors.clear();
    const WebVocabulary partial = WebVocabulary::load(dir.path(), &errors);
    ASSERT_EQ(errors.size(), 2) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors[0].contains(QLatin1String("html-attributes.txt: line 2")));
    EXPECT_TRUE(errors[1].contains(QLatin1String("not a text file")));
    // The comment line and the carriage returns are gone, and the words come back sorted although
    // the file has section first.
    EXPECT_EQ(partial.candidates({WebSlot::ElementName, {}, {}, 0}), (std::vector<std::string>{"div", "section"}));
    // One bad line drops the whole list: even "class" from the valid first line is not offered.
    EXPECT_TRUE(partial.candidates({WebSlot::AttributeName, "input", {}, 0}).empty());
    EXPECT_TRUE(partial.candidates({WebSlot::CssProperty, {}, {}, 0}).empty());
}

}  // namespace
}  // namespace qf::completion
