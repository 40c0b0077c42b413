// Find and replace over a document's bytes: the cases a user meets in the replace dialog, the exact bytes a
// replace-all leaves in a CR LF document with accented letters, finds in both directions with wrap and
// selection, and text that is not UTF-8 coming out untouched.

#include "SearchReplace.h"
#include "files/Errors.h"

#include <gtest/gtest.h>

using namespace qf::editing;

namespace {

// Builds Finder and Replacement objects from typed text, runs them over short byte strings and
// compares ranges, counts and resulting bytes. A Replacement is made against its Finder, because
// group references are checked against that pattern. Replace-all comes in two forms, one block of
// bytes for a span or a list of single edits, and the applied helpers turn either into a full
// document so both can be held to the same expectation. Ranges are byte offsets with an exclusive
// end, whereas error positions count characters of the typed pattern or replacement.
QByteArray applied(QByteArrayView text, const ReplaceEdits &r)
{
    QByteArray out = text.toByteArray();
    // Edits go in from last to first, because their ranges refer to the text before any change.
    // Removing the dashes of "a-b-c", taking out 3 to 4 first leaves the range 1 to 2 still valid.
    for (auto it = r.edits.rbegin(); it != r.edits.rend(); ++it)
        out.replace(it->range.start, it->range.end - it->range.start, r.newBytes(*it).toByteArray());
    return out;
}

// Puts the one replaced block between the untouched head and tail. For "cat cat cat" with only 4
// to 7 replaced, that is "cat " + "dog" + " cat". With a count of 0 the text is returned as it is,
// without reading span or bytes.
QByteArray applied(QByteArrayView text, const ReplaceAllResult &r)
{
    if (r.count == 0)
        return text.toByteArray();
    return text.first(r.span.start).toByteArray() + r.bytes + text.sliced(r.span.end).toByteArray();
}

// The fourth option, wrap, stays false: replacing all runs once over its scope and has no caret to
// wrap from.
FindOptions opts(bool matchCase, bool wholeWord, bool regex)
{
    return {matchCase, wholeWord, regex, false};
}

constexpr FindOptions kPlain{};
constexpr FindOptions kRegex{false, false, true, false};
// The end lies far beyond any text used here, so the code under test must cut a scope down to the
// text's size, including for the null QByteArray of NoDocument.
constexpr TextRange kAll{0, 1 << 30};

// The expected bytes are the whole document after replacing, not just the scope, so a change
// outside the scope fails the case too.
struct ReplaceCase {
    const char *name;
    QByteArray text;
    QString find;
    QString replace;
    FindOptions options;
    TextRange scope;
    QByteArray expected;
    qsizetype count;
};

class ReplaceAll : public testing::TestWithParam<ReplaceCase> {};

// Each case runs through both replaceAll and replaceAllEdits, which must agree on the count and on
// the final bytes.
TEST_P(ReplaceAll, GivesTheBytesAndTheCount)
{
    const ReplaceCase &c = GetParam();
    const Finder finder(c.find, c.options);
    // The message after << is evaluated only when the assertion fails, so error() is dereferenced
    // only when it holds an error.
    ASSERT_FALSE(finder.error()) << finder.error()->message.toStdString();
    const Replacement replacement(c.replace, finder);
    ASSERT_FALSE(replacement.error());
    const ReplaceAllResult result = replaceAll(finder, replacement, c.text, c.scope);
    EXPECT_EQ(result.count, c.count);
    EXPECT_EQ(applied(c.text, result), c.expected);
    if (result.count > 0) {
        // Only the span from the first match to the last is handed to the editor.
        EXPECT_EQ(c.text.first(result.span.start), c.expected.first(result.span.start));
    }
    const ReplaceEdits edits = replaceAllEdits(finder, replacement, c.text, c.scope);
    EXPECT_EQ(edits.count(), c.count);
    EXPECT_EQ(applied(c.text, edits), c.expected);
}

// A match must lie wholly inside the scope: with 1 to 9 in "cat cat cat" only the one at 4 to 7 is
// replaced. The scope's end also counts as an end for "$", so "a+$" within 0 to 2 turns "aaa aaa"
// into "xa aaa". Empty matches count as well: "x*" matches "ab" at 0, 1 and 2. The literal with
// \xFF before "b" is split in two because a hex escape would otherwise take in the "b" as another
// digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAll,
    testing::Values(
        ReplaceCase{"IgnoringCase", "Cat cat CAT", "cat", "dog", kPlain, kAll, "dog dog dog", 3},
        ReplaceCase{"MatchingCase", "Cat cat CAT", "cat", "dog", opts(true, false, false), kAll, "Cat dog CAT", 1},
        ReplaceCase{"WholeWord", "cat concat cats cat_ cat.", "cat", "dog", opts(false, true, false), kAll,
                    "dog concat cats cat_ dog.", 2},
        ReplaceCase{"WholeWordAfterAccentedLetter", "écat cat", "cat", "dog", opts(false, true, false), kAll,
                    "écat dog", 1},
        ReplaceCase{"AccentedIgnoringCase", "Élan élan ÉLAN", "élan", "x", kPlain, kAll, "x x x", 3},
        ReplaceCase{"PlainReplacementTakenAsTyped", "a$b", "$", "\\1$1", kPlain, kAll, "a\\1$1b", 1},
        ReplaceCase{"EmptyReplacement", "a-b-c", "-", "", kPlain, kAll, "abc", 2},
        ReplaceCase{"InSelection", "cat cat cat", "cat", "dog", kPlain, TextRange{4, 7}, "cat dog cat", 1},
        ReplaceCase{"SelectionCuttingMatchesLeavesThem", "cat cat cat", "cat", "dog", kPlain, TextRange{1, 9},
                    "cat dog cat", 1},
        ReplaceCase{"NothingFound", "abc", "z", "y", kPlain, kAll, "abc", 0},
        ReplaceCase{"NoDocument", QByteArray(), "z", "y", kPlain, kAll, QByteArray(), 0},
        ReplaceCase{"RegexGroups", "on 2024-01-31.", "(\\d+)-(\\d+)-(\\d+)", "\\3/\\2/$1", kRegex, kAll,
                    "on 31/01/2024.", 1},
        ReplaceCase{"RegexWholeMatchAndBraces", "ab", "b", "[\\0${0}]", kRegex, kAll, "a[bb]", 1},
        ReplaceCase{"RegexEscapesInReplacement", "a,b", ",", "\\t\\n\\\\$$", kRegex, kAll, "a\t\n\\$b", 1},
        ReplaceCase{"RegexTwoDigitGroup", "abcdefghijk", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", "${11}$1${10}", kRegex,
                    kAll, "kaj", 1},
        ReplaceCase{"RegexUnsetGroupIsEmpty", "ac", "a(b)?c", "<\\1>", kRegex, kAll, "<>", 1},
        ReplaceCase{"RegexIgnoringCaseUnicode", "éÉe", "É+", "x", kRegex, kAll, "xe", 1},
        ReplaceCase{"RegexMatchingCase", "aA", "a", "x", opts(true, false, true), kAll, "xA", 1},
        ReplaceCase{"RegexWholeWord", "cat scat cab", "ca.", "X", opts(false, true, true), kAll, "X scat X", 2},
        ReplaceCase{"RegexEmptyMatches", "ab", "x*", "-", kRegex, kAll, "-a-b-", 3},
        ReplaceCase{"RegexLineEndsBeforeCrLf", "a\r\nb\r\n", "$", ";", kRegex, kAll, "a;\r\nb;\r\n;", 3},
        ReplaceCase{"RegexInSelectionEndsThere", "aaa aaa", "a+$", "x", kRegex, TextRange{0, 2}, "xa aaa", 1},
        ReplaceCase{"BytesThatAreNotUtf8Untouched", "caf\xE9 cat \xFF", "cat", "dog", kPlain, kAll, "caf\xE9 dog \xFF",
                    1},
        ReplaceCase{"RegexDotSkipsBytesThatAreNotUtf8",
                    "a\xFF"
                    "b\xC3",
                    ".", "_", kRegex, kAll, "_\xFF_\xC3", 2}),
    [](const testing::TestParamInfo<ReplaceCase> &info) { return std::string(info.param.name); });

// A document as read from a Windows file keeps its CR LF breaks and its multi-byte letters byte for byte
// around every replacement.
// Another thread follows the search through `reached` and can end it early; a stopped search gives only
// what it found before.
TEST(ReplaceAllEdits, TellsHowFarAndStopsWhenAsked)
{
    // Each repeat is 7 bytes, so the text is 700 bytes long and match number k, counted from 0,
    // lies at 7k+2 to 7k+5.
    const QByteArray text = QByteArray("a cat, ").repeated(100);
    const Finder finder(u"cat", kPlain);
    const Replacement replacement(u"dog", finder);
    SearchProgress progress;
    // Starting at 7 leaves out the first repeat, hence 99 matches. The last one ends at 698, yet
    // reached must finish at 700, the end of the scope, so a follower sees the search completed.
    const ReplaceEdits all = replaceAllEdits(finder, replacement, text, {7, 700}, &progress);
    EXPECT_EQ(all.count(), 99);
    EXPECT_EQ(progress.reached.load(), 700);

    SearchProgress stopped;
    // The stop is requested before the search begins, and one match still comes back. The count is
    // therefore 1 rather than 0, and reached stands at that match's end, 5.
    stopped.stop = true;
    const ReplaceEdits some = replaceAllEdits(finder, replacement, text, {0, text.size()}, &stopped);
    ASSERT_EQ(some.count(), 1);
    EXPECT_EQ(some.edits.front().range, (TextRange{2, 5}));
    EXPECT_EQ(stopped.reached.load(), 5);
}

// Runs three searches on the same text, whose accented letters take two bytes each, so byte
// offsets run ahead of character positions.
TEST(ReplaceAllBytes, CrLfDocumentWithAccentedLetters)
{
    const QByteArray text = "<p>Première ligne</p>\r\n<p>Deuxième LIGNE — fin</p>\r\n\r\n<p>Ça été</p>\r\n";
    {
        const Finder finder(u"ligne", kPlain);
        const auto r = replaceAll(finder, Replacement(u"línea", finder), text);
        EXPECT_EQ(r.count, 2);
        EXPECT_EQ(applied(text, r),
                  QByteArray("<p>Première línea</p>\r\n<p>Deuxième línea — fin</p>\r\n\r\n<p>Ça été</p>\r\n"));
        // The "è" before each match counts as two bytes: the first "ligne" starts at 13 and
        // "LIGNE" ends at 42. The span covers everything between them, the first CR LF included.
        EXPECT_EQ(r.span, (TextRange{13, 42}));
    }
    {
        // "$" has to match before CR LF for this to find anything, and \w has to take accented
        // letters for "été" to be captured whole. The blank line has no "</p>", which leaves 3
        // matches.
        const Finder finder(u"(\\w+)</p>$", kRegex);
        const auto r = replaceAll(finder, Replacement(u"[\\1]</p>", finder), text);
        EXPECT_EQ(r.count, 3);
        EXPECT_EQ(applied(text, r),
                  QByteArray("<p>Première [ligne]</p>\r\n<p>Deuxième LIGNE — [fin]</p>\r\n\r\n<p>Ça [été]</p>\r\n"));
    }
    {
        // Escapes work on both sides here: the pattern matches the two break bytes and the
        // replacement's \n becomes a single line feed. The blank line's own break makes the count
        // 4.
        const Finder finder(u"\\r\\n", kRegex);
        const auto r = replaceAll(finder, Replacement(u"\\n", finder), text);
        EXPECT_EQ(r.count, 4);
        EXPECT_EQ(applied(text, r),
                  QByteArray("<p>Première ligne</p>\n<p>Deuxième LIGNE — fin</p>\n\n<p>Ça été</p>\n"));
    }
}

// Offsets count characters of the typed pattern, not UTF-8 bytes: "é[" reports 2, where bytes
// would give 3. The words are only a part of the message, so the text around them may differ.
TEST(PatternErrors, SayWhyAndWhere)
{
    struct Row {
        QString pattern;
        qsizetype offset;
        const char *words;
    } rows[] = {
        {u"ab("_qs, 3, "missing closing parenthesis"},
        {u"é["_qs, 2, "missing terminating ]"},
        {u"a{2,1}"_qs, 5, "out of order"},
        {u"*a"_qs, 0, "quantifier does not follow"},
    };
    for (const Row &row : rows) {
        const Finder finder(row.pattern, kRegex);
        ASSERT_TRUE(finder.error()) << row.pattern.toStdString();
        EXPECT_EQ(finder.error()->offset, row.offset) << row.pattern.toStdString();
        EXPECT_TRUE(finder.error()->message.contains(QLatin1String(row.words)))
            << finder.error()->message.toStdString();
        EXPECT_FALSE(finder.isUsable());
        // A finder with an error must find nothing. The text "ab((" contains "ab(" literally, so
        // falling back to a plain search would show up in the first row as a count of 1.
        const auto r = replaceAll(finder, Replacement(u"x", finder), QByteArrayView("ab(("));
        EXPECT_EQ(r.count, 0);
    }
    // The same text as a plain search is fine.
    EXPECT_FALSE(Finder(u"ab(", kPlain).error());
    EXPECT_TRUE(Finder(u"ab(", kPlain).isUsable());
}

TEST(PatternErrors, ReplacementNamingAMissingGroup)
{
    // The pattern has one group, so \1, $1 and the whole match \0 are valid while \2 is not.
    const Finder finder(u"(a)b", kRegex);
    const Replacement ok(u"\\1\\0$1", finder);
    EXPECT_FALSE(ok.error());
    const Replacement bad(u"é\\2", finder);
    ASSERT_TRUE(bad.error());
    // The offset points at the backslash, with "é" counted as one character.
    EXPECT_EQ(bad.error()->offset, 1);
    // "ab" does match the pattern, so the count of 0 comes from the faulty replacement alone.
    EXPECT_EQ(replaceAll(finder, bad, QByteArrayView("ab")).count, 0);
    // A plain search has no groups, and no references either.
    const Finder plain(u"a", kPlain);
    EXPECT_FALSE(Replacement(u"\\2", plain).error());
}

// An empty expected means nothing may be found; wrapped is then not compared.
struct NextCase {
    const char *name;
    qsizetype caret;
    Direction direction;
    bool wrap;
    TextRange scope;
    std::optional<TextRange> expected;
    bool wrapped;
};

class FindNext : public testing::TestWithParam<NextCase> {};

// The text holds "one" at 0 to 3 and "One" at 8 to 11. The pattern "o[n]e" matches the same places
// as the plain word, so both kinds of search must give identical results for each case.
TEST_P(FindNext, FromTheCaret)
{
    const NextCase &c = GetParam();
    const QByteArray text = "one two One two";
    for (bool regex : {false, true}) {
        const Finder finder(regex ? u"o[n]e" : u"one", FindOptions{false, false, regex, c.wrap});
        const auto found = finder.findNext(text, c.caret, c.scope, c.direction);
        ASSERT_EQ(found.has_value(), c.expected.has_value()) << "regex " << regex;
        if (found) {
            EXPECT_EQ(found->range, *c.expected) << "regex " << regex;
            EXPECT_EQ(found->wrapped, c.wrapped) << "regex " << regex;
        }
    }
}

// Going backward, a match may end at the caret but not after it: from 11 the one at 8 to 11 is
// found, from 2 the one at 0 to 3 is not. Wrapping restarts at the scope's edge, not the text's:
// from 12 within 4 to 15 the search resumes at 4 and finds 8 to 11, never 0 to 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindNext,
    testing::Values(
        NextCase{"ForwardFromStart", 0, Direction::Forward, false, kAll, TextRange{0, 3}, false},
        NextCase{"ForwardFromMatchEnd", 3, Direction::Forward, false, kAll, TextRange{8, 11}, false},
        NextCase{"ForwardWraps", 11, Direction::Forward, true, kAll, TextRange{0, 3}, true},
        NextCase{"ForwardWithoutWrapStops", 11, Direction::Forward, false, kAll, std::nullopt, false},
        NextCase{"BackwardFromMatchStart", 8, Direction::Backward, false, kAll, TextRange{0, 3}, false},
        NextCase{"BackwardIncludesMatchEndingAtCaret", 11, Direction::Backward, false, kAll, TextRange{8, 11}, false},
        NextCase{"BackwardWraps", 0, Direction::Backward, true, kAll, TextRange{8, 11}, true},
        NextCase{"BackwardWithoutWrapStops", 2, Direction::Backward, false, kAll, std::nullopt, false},
        NextCase{"WrapStaysInSelection", 12, Direction::Forward, true, TextRange{4, 15}, TextRange{8, 11}, true},
        NextCase{"SelectionWithoutMatch", 4, Direction::Forward, true, TextRange{4, 8}, std::nullopt, false},
        NextCase{"OnlyMatchFoundAgainAfterWrap", 3, Direction::Forward, true, TextRange{0, 8}, TextRange{0, 3}, true}),
    [](const testing::TestParamInfo<NextCase> &info) { return std::string(info.param.name); });

TEST(FindNextRepeated, EmptyMatchesMoveOn)
{
    // "^" matches empty at each line start: a find from the caret at one line start goes to the next.
    const QByteArray text = "ab\ncd\nef";
    const Finder finder(u"^", kRegex);
    // Line starts are at 0, 3 and 6. An empty match right at the caret is passed over, otherwise
    // repeating the search would stay on the same spot for good.
    EXPECT_EQ(finder.findForward(text, 0), (TextRange{3, 3}));
    EXPECT_EQ(finder.findForward(text, 3), (TextRange{6, 6}));
    EXPECT_EQ(finder.findBackward(text, 6), (TextRange{3, 3}));
    EXPECT_EQ(finder.findBackward(text, 0), std::nullopt);
}

// The closing "needless" begins with the searched word but fails the whole-word test, so the only
// result lies at the very start, more than 300,000 bytes before the caret.
TEST(FindBackward, FarFromTheCaretInALongText)
{
    QByteArray text = "Needle ";
    text += QByteArray(300000, 'x');
    text += " needless";
    for (bool regex : {false, true}) {
        const Finder finder(regex ? u"ne+dle\\b" : u"needle", FindOptions{false, true, regex, false});
        EXPECT_EQ(finder.findBackward(text, text.size()), (TextRange{0, 6})) << "regex " << regex;
        // The last of several matches before the caret, not the first.
        const QByteArray three = "needle needle needle " + QByteArray(10000, 'y');
        EXPECT_EQ(finder.findBackward(three, three.size()), (TextRange{14, 20})) << "regex " << regex;
        // From 13 the match at 7 to 13 is taken because it ends exactly at the caret, while the
        // later one at 14 to 20 lies beyond it.
        EXPECT_EQ(finder.findBackward(three, 13), (TextRange{7, 13})) << "regex " << regex;
    }
}

// matchAt succeeds only when the match starting at the range's start also ends at its end and fits
// in the scope. It hands back the groups, which expand needs to fill in references such as \1.
TEST(MatchAt, OnlyAnExactMatchIsReplaced)
{
    const QByteArray text = "aaa (x) b";
    const Finder greedy(u"a+", kRegex);
    EXPECT_TRUE(greedy.matchAt(text, {0, 3}, kAll));
    EXPECT_FALSE(greedy.matchAt(text, {0, 2}, kAll));  // the regex would take more
    const Finder group(u"\\((\\w)\\)", kRegex);
    const auto groups = group.matchAt(text, {4, 7}, kAll);
    ASSERT_TRUE(groups);
    EXPECT_EQ(Replacement(u"[\\1]", group).expand(text, *groups), QByteArray("[x]"));
    const Finder plain(u"B", kPlain);
    EXPECT_TRUE(plain.matchAt(text, {8, 9}, kAll));
    EXPECT_FALSE(plain.matchAt(text, {8, 9}, {0, 8}));  // outside the selection searched
}

TEST(FindAllHits, LinesColumnsAndTexts)
{
    const QByteArray text = "a cat\nno\r\nthe cat\tcat\rlast Cat";
    const Finder finder(u"cat", kPlain);
    const std::vector<Hit> hits = findAllHits(finder, text);
    // The count is asserted first because the loop indexes arrays of four expected values.
    ASSERT_EQ(hits.size(), 4u);
    const qsizetype lines[] = {0, 2, 2, 3};
    const qsizetype columns[] = {2, 4, 8, 5};
    const QString texts[] = {u"a cat"_qs, u"the cat\tcat"_qs, u"the cat\tcat"_qs, u"last Cat"_qs};
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].line, lines[i]) << i;
        EXPECT_EQ(hits[i].column, columns[i]) << i;
        EXPECT_EQ(hits[i].lineText, texts[i]) << i;
    }
    // The third argument caps the number of hits, here 2 of the 4.
    EXPECT_EQ(findAllHits(finder, text, 2).size(), 2u);
}

TEST(RegexLimits, AFailingMatchIsAnErrorNotNotFound)
{
    // Catastrophic backtracking hits the engine's limit: the user must not read "not found".
    const Finder finder(u"(a+)+$", FindOptions{true, false, true, false});
    // The final "b" keeps "$" from matching after the run of "a", and nested repeats can divide
    // that run in exponentially many ways: 4 letters already give 8.
    const QByteArray text = QByteArray(5000, 'a') + "b";
    EXPECT_THROW(finder.findForward(text, 0), qf::files::CommandError);
}

}  // namespace
