// The converter over a generated multilingual site whose every page's true text is known: pages in nine
// languages and fifteen encodings, of every type a site holds, declared rightly, wrongly or not at all,
// some with CR LF breaks and some with a legacy byte pair that happens to be valid UTF-8.

#include "MultilingualSite.h"
#include "Files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qf::charsets {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

bool startsWithNoCase(std::string_view s, std::size_t at, std::string_view word)
{
    if (s.size() - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = s[at + i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

// The page with the label of each declaration replaced by '*' (charset=..., accept-charset=..., an XML
// declaration's encoding, @charset "..."), its byte-order mark dropped, and a <meta charset> the
// converter added to an undeclared page taken out: what the converter may change besides the encoding.
std::string normalized(std::string_view page, bool dropAddedMeta)
{
    if (page.substr(0, 3) == "\xEF\xBB\xBF")
        page.remove_prefix(3);
    std::string out;
    out.reserve(page.size());
    for (std::size_t i = 0; i < page.size();) {
        const bool charset = startsWithNoCase(page, i, "charset");
        if (!charset && !startsWithNoCase(page, i, "encoding")) {
            out += page[i++];
            continue;
        }
        const std::size_t word = charset ? 7 : 8;
        out.append(page.substr(i, word));
        i += word;
        while (i < page.size() && (page[i] == ' ' || page[i] == '=' || page[i] == '"' || page[i] == '\''))
            out += page[i++];
        const std::size_t label = i;
        while (i < page.size() && (std::isalnum(static_cast<unsigned char>(page[i])) || page[i] == '-' ||
                                   page[i] == '_' || page[i] == '.' || page[i] == ':'))
            ++i;
        if (i > label)
            out += '*';
    }
    if (dropAddedMeta) {
        for (const std::string_view meta : {"<meta charset=\"*\" />", "<meta charset=\"*\">"}) {
            const std::size_t at = out.find(meta);
            if (at == std::string::npos)
                continue;
            std::size_t begin = at, end = at + meta.size();
            while (begin > 0 && (out[begin - 1] == ' ' || out[begin - 1] == '\t'))
                --begin;
            if (out.compare(end, 2, "\r\n") == 0)
                end += 2;
            else if (end < out.size() && out[end] == '\n')
                ++end;
            out.erase(begin, end - begin);
            break;
        }
    }
    return out;
}

// One row of a CSV report: fields split at commas outside quotes, quotes undoubled.
std::vector<std::string> csvFields(std::string_view line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
            fields.back() += line[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// The outcome column of the report, by path.
std::map<std::string, std::string> outcomesInReport(const std::string &csv)
{
    std::map<std::string, std::string> outcomes;
    std::size_t start = csv.find('\n') + 1;  // past the header
    while (start < csv.size()) {
        const std::size_t end = csv.find('\n', start);
        const std::vector<std::string> f = csvFields(std::string_view(csv).substr(start, end - start));
        if (f.size() >= 5)
            outcomes[f[0]] = f[4];
        start = end == std::string::npos ? csv.size() : end + 1;
    }
    return outcomes;
}

int run(const std::string &command)
{
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Three sites: the one the score reports on, and two that once held a page the converter garbled (a Czech
// page declaring iso-8859-1 whose letters all read as Western ones; an ISO-8859-2 page uchardet named
// windows-1250).
class MultilingualSite : public testing::TestWithParam<std::pair<int, std::uint32_t>> {};

TEST_P(MultilingualSite, AutoConversionGarblesNoPageAndConvertsEveryDeclaredOne)
{
    const std::vector<bench::SitePage> site = bench::multilingualSite(GetParam().first, GetParam().second);
    TempDir dir;
    for (const bench::SitePage &p : site)
        writeFile(dir / ("site/" + p.path), p.bytes);

    std::string command =
        std::string("'") + QF_CONVERT_PROGRAM + "' --from auto --recursive --report '" + (dir / "report.csv") + "'";
    for (const char *type : {"*.html", "*.htm", "*.xhtml", "*.php", "*.shtml", "*.css"})
        command += std::string(" --include '") + type + "'";
    command += " '" + (dir / "site") + "' >/dev/null 2>'" + (dir / "err") + "'";
    ASSERT_EQ(run(command), 0) << readFile(dir / "err");
    std::map<std::string, std::string> outcomes = outcomesInReport(readFile(dir / "report.csv"));

    std::size_t right = 0, leftAlone = 0, mayBeLeft = 0;
    for (const bench::SitePage &p : site) {
        const std::string path = dir / ("site/" + p.path);
        const std::string now = readFile(path);
        const bool undeclared = normalized(p.truth, false).find("<meta charset=") == std::string::npos;
        mayBeLeft += p.mayLeaveAlone;
        if (normalized(now, undeclared) == normalized(p.truth, false)) {
            ++right;
        } else if (now == p.bytes) {
            ++leftAlone;
            // A page in the encoding its declaration names, or in UTF-8 or UTF-16, is never in doubt.
            EXPECT_TRUE(p.mayLeaveAlone) << p.path << " (" << p.trueCharset << ", declared " << p.declared
                                         << ") was left alone: " << outcomes[path];
            EXPECT_EQ(outcomes[path], "left alone") << p.path;
        } else {
            ADD_FAILURE() << p.path << " (" << p.trueCharset << ", " << p.declaration << " declaration " << p.declared
                          << ") is garbled";
        }
    }
    // Leaving alone is safe but the second worst outcome: most pages the bytes leave in some doubt are
    // still settled by the evidence.
    EXPECT_LE(leftAlone * 10, mayBeLeft) << leftAlone << " of " << mayBeLeft << " doubtful pages left alone";
    RecordProperty("right", int(right));
    RecordProperty("left_alone", int(leftAlone));
}

INSTANTIATE_TEST_SUITE_P(Sites, MultilingualSite,
                         testing::Values(std::pair<int, std::uint32_t>{600, 20261218},
                                         std::pair<int, std::uint32_t>{2000, 1},
                                         std::pair<int, std::uint32_t>{2000, 8}));

}  // namespace
}  // namespace qf::charsets
