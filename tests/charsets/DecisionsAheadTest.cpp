// Pages decided on a second thread: a decision is used only for the bytes it was made on.

#include "charsets/core/DecisionsAhead.h"

#include "Files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace qf::charsets {
namespace {

using test::TempDir;
using test::writeFile;

PageVerdict decide(std::size_t, std::string_view bytes)
{
    return classifyPage(bytes, PageScope::AnyEncoding);
}

TEST(DecisionsAhead, UsesADecisionOnlyForTheBytesItWasMadeOn)
{
    TempDir dir;
    const std::vector<std::string> pages = {"<p>caf\xE9", "<meta charset=windows-1251><p>\xCF\xF0\xE8",
                                            "<p>caf\xC3\xA9", "<p>plain"};
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        paths.push_back(dir / ("p" + std::to_string(i) + ".html"));
        writeFile(paths.back(), pages[i]);
    }
    paths.push_back(dir / "missing.html");
    ::mkfifo((dir / "fifo.html").c_str(), 0600);  // never opened: it would block the reading thread
    paths.push_back(dir / "fifo.html");
    writeFile(dir / "last.html", "<p>na\xEFve");
    paths.push_back(dir / "last.html");

    // A link, even to a page of the job, is left to the caller, who checks where it leads.
    ::symlink(paths[0].c_str(), (dir / "link.html").c_str());
    paths.push_back(dir / "link.html");
    DecisionsAhead ahead(paths, decide);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        ahead.waitUntilDecided(i);
        const std::optional<PageVerdict> v = ahead.take(i, pages[i]);
        ASSERT_TRUE(v) << i;
        const PageVerdict direct = decide(i, pages[i]);
        EXPECT_EQ(v->kind, direct.kind) << i;
        EXPECT_EQ(v->action, direct.action) << i;
        EXPECT_EQ(v->convertFrom, direct.convertFrom) << i;
        EXPECT_EQ(v->convertFromAny, direct.convertFromAny) << i;
        EXPECT_EQ(v->note, direct.note) << i;
    }
    for (std::size_t i = 4; i < paths.size(); ++i)
        ahead.waitUntilDecided(i);
    EXPECT_FALSE(ahead.take(4, "")) << "a missing page has no decision";
    EXPECT_FALSE(ahead.take(5, "")) << "nor has a FIFO";
    // The bytes the caller read differ from those read ahead: the page changed in between.
    EXPECT_FALSE(ahead.take(6, "<p>na\xC3\xAFve"));
    EXPECT_FALSE(ahead.take(7, pages[0])) << "nor has a link";
}

TEST(DecisionsAhead, SkippedPagesAreDroppedAndStoppingEarlyJoins)
{
    TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 200; ++i) {
        paths.push_back(dir / ("p" + std::to_string(i) + ".html"));
        writeFile(paths.back(), "<p>page " + std::to_string(i) + " \xE9t\xE9");
    }
    {
        // The thread runs at most four pages ahead of the last one taken.
        DecisionsAhead ahead(paths, decide, DecisionsAhead::Limits{4, 1u << 20, 1u << 20});
        const auto bytesOf = [](std::size_t i) { return "<p>page " + std::to_string(i) + " \xE9t\xE9"; };
        for (std::size_t i : {std::size_t(0), std::size_t(1)}) {
            ahead.waitUntilDecided(i);
            const std::optional<PageVerdict> v = ahead.take(i, bytesOf(i));
            ASSERT_TRUE(v) << i;
            EXPECT_EQ(v->convertFrom, decide(i, bytesOf(i)).convertFrom) << i;
        }
        // Out of the thread's reach: the caller decides them, and the thread goes on after each.
        EXPECT_FALSE(ahead.take(50, bytesOf(50)));
        EXPECT_FALSE(ahead.take(120, bytesOf(120)));
        EXPECT_FALSE(ahead.take(120, bytesOf(120))) << "a page is taken once";
        EXPECT_FALSE(ahead.take(3, bytesOf(3))) << "nor is one passed over";
    }  // leaves with 80 pages never taken: the thread stops
}

}  // namespace
}  // namespace qf::charsets
