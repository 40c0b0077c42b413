// The drop-down lists of the search fields: newest first, each entry once, at most ten.

#include "SearchHistory.h"

#include <gtest/gtest.h>

using namespace qf::editing;

namespace {

// A table of cases hands rememberEntry a list, an entry and a length limit and compares the whole
// returned list, so order, duplicates and cutting are checked together.
struct HistoryCase {
    const char *name;
    QStringList before;
    QString entry;
    int length;
    QStringList after;
};

class RememberEntry : public testing::TestWithParam<HistoryCase> {};

TEST_P(RememberEntry, NewestFirstEachOnce)
{
    const HistoryCase &c = GetParam();
    EXPECT_EQ(rememberEntry(c.before, c.entry, c.length), c.after);
}

// Both ends are included: numbers(1, 10) gives ten entries, and a from above to gives an empty
// list.
QStringList numbers(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

// In AListTooLongIsCut the old "3" leaves its place and goes in front, and the twelve entries are
// cut to ten, ending at "10". Each name becomes part of a test name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RememberEntry,
    testing::Values(HistoryCase{"IntoAnEmptyList", {}, "a", 10, {"a"}},
                    HistoryCase{"GoesInFront", {"b", "c"}, "a", 10, {"a", "b", "c"}},
                    HistoryCase{"AnEntryListedMovesToTheFront", {"b", "a", "c"}, "a", 10, {"a", "b", "c"}},
                    HistoryCase{"TheFrontEntryAgainChangesNothing", {"a", "b"}, "a", 10, {"a", "b"}},
                    HistoryCase{"CaseMatters", {"a"}, "A", 10, {"A", "a"}},
                    HistoryCase{"TheOldestFallsOff", numbers(1, 10), "new", 10, QStringList{"new"} + numbers(1, 9)},
                    HistoryCase{"AListTooLongIsCut", numbers(1, 12), "3", 10,
                                QStringList{"3", "1", "2"} + numbers(4, 10)},
                    HistoryCase{"AnEmptyEntryIsNotKept", {"a"}, "", 10, {"a"}}),
    [](const testing::TestParamInfo<HistoryCase> &info) { return std::string(info.param.name); });

}  // namespace
