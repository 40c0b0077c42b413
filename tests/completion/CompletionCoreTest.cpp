/*
 * Checks completion from the text of a line to the list on offer: currentWord() cuts out the word
 * before the caret, buildList() keeps the vocabulary entries that begin with it, and a Provider
 * has to give the same result in a list of its own. The expected lists in listCases() serve both
 * the direct and the provider tests, so the two paths cannot drift apart. The vocabulary's size,
 * order and doubled entries are checked as well, so a change to it means changing these
 * expectations.
 */
#include "completion/core/CompletionList.h"
#include "completion/core/CurrentWord.h"
#include "completion/core/Vocabulary.h"
#include "completion/ui/CompletionProviders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qf::completion {
namespace {

using Words = std::vector<std::string>;

Words allEntries()
{
    const auto vocab = vocabulary();
    return Words(vocab.begin(), vocab.end());
}

Words listFor(std::string_view word)
{
    // Starts with a leftover item, so a buildList() that appends instead of replacing would fail
    // the comparison.
    CompletionList list{std::string(word), {"stale entry"}};
    buildList(list);
    return list.itemList;
}

TEST(Vocabulary, HoldsTheFixedEntriesInOfferOrder)
{
    const auto vocab = vocabulary();
    // Stops the test on a wrong size, because the indexing below could otherwise run past the end.
    ASSERT_EQ(vocab.size(), 106u);
    EXPECT_EQ(vocab[0], "@media");
    EXPECT_EQ(vocab[105], "z-index");
    // 1-based positions as users count them.
    const std::map<std::size_t, std::string_view> spotChecks = {
        {2, "align"},
        {3, "align"},
        {8, "background-attachment"},
        {10, "background"},
        {22, "display: block"},
        {23, "display:inline-block"},
        {24, "display"},
        {58, "liste"},
        {62, "margin"},
        {63, "margin"},
        {67, "nav a"},
        {68, "nav ul"},
        {69, "nav"},
        {70, "nav"},
        {75, "position:fixed"},
        {93, "text-align"},
        {101, "value"},
    };
    for (const auto &[position, word] : spotChecks)
        EXPECT_EQ(vocab[position - 1], word) << "entry " << position;
}

TEST(Vocabulary, DoublesAreNeighboursAndEverythingElseIsDistinct)
{
    const auto vocab = vocabulary();
    std::set<std::string_view> doubled;
    for (std::size_t i = 1; i < vocab.size(); ++i) {
        if (vocab[i] == vocab[i - 1])
            doubled.insert(vocab[i]);
    }
    const std::set<std::string_view> expected = {"align", "color", "footer", "h1", "height", "margin",
                                                 "nav",   "style", "type",   "ul", "width"};
    EXPECT_EQ(doubled, expected);
    // 106 entries less 95 distinct ones leaves 11 repeats, one for each of the 11 doubled words:
    // no word occurs three times, and none repeats apart from its neighbour.
    EXPECT_EQ(std::set<std::string_view>(vocab.begin(), vocab.end()).size(), 95u);

    for (std::string_view word : vocab) {
        EXPECT_FALSE(word.empty());
        // The cast matters where char is signed: bytes above 127 would be negative there and pass
        // the comparison unnoticed.
        EXPECT_TRUE(std::none_of(word.begin(), word.end(), [](char c) {
            return static_cast<unsigned char>(c) > 127 || (c >= 'A' && c <= 'Z');
        })) << word;
    }
}

struct PrefixCase {
    const char *entry;
    const char *word;
    bool expected;
};

TEST(PrefixTest, FoldsAsciiLettersOnly)
{
    // The non-letter pairs differ by 0x20, just as a letter's two cases do: [ is 0x5B and { is
    // 0x7B. Folding that ignores this bit without first checking for a letter would match them.
    const PrefixCase cases[] = {
        {"margin", "", true},
        {"", "", true},
        {"margin", "MAR", true},
        {"margin", "mArGiN", true},
        {"margin", "margins", false},  // entry shorter than the word
        {"margin", "mbr", false},
        // Only a-z fold: pairs 32 apart outside the letters stay different.
        {"[", "{", false},
        {"@media", "`media", false},
        {"^", "~", false},
        {"1", "Q", false},
        // Bytes above 127 compare exactly: the same byte matches, its "case" partner does not.
        {"caf\xC3\xA9", "CAF\xC3\xA9", true},
        {"\xC3\xA9", "\xC3\x89", false},
        {"\xE9", "\xC9", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(beginsWith(c.entry, c.word), c.expected) << '"' << c.entry << "\" / \"" << c.word << '"';
}

struct ListCase {
    const char *name;
    std::string word;
    Words expected;
};

// Matches keep the vocabulary's order and its doubles; nothing is sorted. A longer word narrows
// the offer: "display:" leaves out the plain display entry, which is shorter than the word, and
// "display:i" leaves just display:inline-block.
std::vector<ListCase> listCases()
{
    return {
        {"empty word", "", allEntries()},
        {"upper case", "MAR", {"margin-left", "margin-right", "margin-top", "margin", "margin"}},
        {"two letters", "ma", {"margin-left", "margin-right", "margin-top", "margin", "margin", "max-width", "max"}},
        {"selectors first", "nav", {"nav a", "nav ul", "nav", "nav"}},
        {"lone entry", "z", {"z-index"}},
        {"hyphenated", "background-i", {"background-image"}},
        {"with colon", "display:", {"display: block", "display:inline-block"}},
        {"colon then letter", "display:i", {"display:inline-block"}},
        {"with space", "display: b", {"display: block"}},
        {"doubled", "h", {"h1", "h1", "height", "height", "hover", "hr", "href"}},
        {"at sign", "@", {"@media"}},
        // A word that kept its "<" would offer nothing: no entry begins with it.
        {"angle bracket kept", "<di", {}},
        {"non-ASCII byte", "\xC3\xA9", {}},
        {"non-ASCII after a match", "div\xC3\xA9", {}},
        {"nothing extends it", "marginx", {}},
        {"longer than every entry", "background-attachments", {}},
    };
}

TEST(ListBuilding, OffersMatchingEntriesInVocabularyOrder)
{
    for (const auto &c : listCases())
        EXPECT_EQ(listFor(c.word), c.expected) << c.name;
}

TEST(ListBuilding, BothProvidersBuildTheSameListEachInItsOwnList)
{
    CompletionProviders providers;
    Provider &html = providers.markup();
    Provider &css = providers.css();
    EXPECT_EQ(html.objectName(), "SynCompletion1");
    EXPECT_EQ(css.objectName(), "SynCompletion2");
    for (const auto &c : listCases()) {
        // Puts the HTML provider in a known state before each CSS run, so a list shared by the two
        // would show up below as a changed word or changed items.
        html.execute("z");
        const Words fromCss = css.execute(c.word);
        EXPECT_EQ(fromCss, c.expected) << c.name;
        EXPECT_EQ(css.list().currentString, c.word) << c.name;
        // Building the CSS list must leave the HTML provider's word and list alone, and vice versa.
        EXPECT_EQ(html.list().currentString, "z") << c.name;
        EXPECT_EQ(html.list().itemList, Words{"z-index"}) << c.name;
        EXPECT_EQ(html.execute(c.word), fromCss) << c.name;
        EXPECT_EQ(css.list().itemList, fromCss) << c.name;
    }
}

TEST(ListBuilding, ProviderWithoutHandlerOffersNothing)
{
    // No handler is attached, so nothing fills the list. The word is still stored, but the earlier
    // item must not be returned as an offer.
    Provider lone(QStringLiteral("lone"));
    lone.list().itemList = {"left over"};
    EXPECT_TRUE(lone.execute("ma").empty());
    EXPECT_EQ(lone.list().currentString, "ma");
}

// The caret is a byte offset, not a character count: café takes five bytes in UTF-8, so caret 5 is
// its end.
struct WordCase {
    const char *name;
    std::string line;
    std::size_t caret;
    std::string expected;
};

TEST(CurrentWord, WalksBackToTheFirstWordEnd)
{
    // The walk goes left from the caret and ignores what follows it: "margin" with caret 3 gives
    // "mar", and "url(back" with caret 8 stops at the parenthesis and gives "back". Colon and
    // hyphen do not end a word, and entries contain both; a space does, so "nav a" gives just "a".
    // A caret beyond the line's length gives an empty word instead of being moved back to the end.
    const WordCase cases[] = {
        {"whole line", "margin", 6, "margin"},
        {"caret inside", "margin", 3, "mar"},
        {"start of line", "margin", 0, ""},
        {"empty line", "", 0, ""},
        {"after spaces", "  marg", 6, "marg"},
        {"after a tab", "\tfont-s", 7, "font-s"},
        {"after a space", "abc ", 4, ""},
        {"control byte", "x\x1fy", 3, "y"},
        {"byte 33 belongs", "!a", 2, "!a"},
        {"colon belongs", "display:inl", 11, "display:inl"},
        {"hyphen belongs", "text-al", 7, "text-al"},
        {"space in an entry", "nav a", 5, "a"},
        {"parenthesis", "url(back", 8, "back"},
        {"closing parenthesis", "a)b", 3, "b"},
        {"brackets", "x[y]z", 5, "z"},
        {"opening bracket", "x[yz", 4, "yz"},
        {"dot", ".cla", 4, "cla"},
        {"tag opening", "<di", 3, "di"},
        {"closing tag", "</na", 4, "na"},
        {"tag end", "<p>te", 5, "te"},
        {"attribute equals", "<a rel=sty", 10, "sty"},
        {"double quote", "<a href=\"ja", 11, "ja"},
        {"single quote", "<a type='te", 11, "te"},
        {"rule brace", "p{col", 5, "col"},
        {"closing brace", "}bo", 3, "bo"},
        {"semicolon", "color:red;wid", 13, "wid"},
        {"word ender just before caret", "<", 1, ""},
        {"multi-byte letters kept whole", "caf\xC3\xA9", 5, "caf\xC3\xA9"},
        {"only multi-byte", " \xC3\xA9t\xC3\xA9", 6, "\xC3\xA9t\xC3\xA9"},
        {"past the end", "abc", 5, ""},
        {"just past the end", "abc", 4, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(currentWord(c.line, c.caret), c.expected) << c.name;
}

TEST(CurrentWord, FeedsTheListBuilder)
{
    // "<" ends the word, so "<di" offers the entries that begin with "di".
    EXPECT_EQ(listFor(currentWord("<di", 3)),
              (Words{"disc", "display: block", "display:inline-block", "display", "div"}));
    EXPECT_EQ(listFor(currentWord("  z", 3)), Words{"z-index"});
    // The caret follows a space, so the word is empty, and an empty word is a prefix of every
    // entry.
    EXPECT_EQ(listFor(currentWord("abc ", 4)), allEntries());
}

}  // namespace
}  // namespace qf::completion
