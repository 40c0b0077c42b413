// The completion word before the caret and the list filtered by it, over arbitrary lines. Byte 0 is the
// caret's offset (it may lie past the end of the line); the rest is the line.

#include "FuzzCheck.h"
#include "completion/core/CompletionList.h"
#include "completion/core/CurrentWord.h"
#include "completion/core/Vocabulary.h"

#include <cstdint>
#include <string_view>
#include <vector>

using namespace qf::completion;

namespace {

// What may not be part of a word, written out apart from the code under test.
bool separates(unsigned char c)
{
    return c <= ' ' || std::string_view("()[].<>/=\"'{};").find(char(c)) != std::string_view::npos;
}

unsigned char lowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

bool prefixIgnoringAsciiCase(std::string_view entry, std::string_view word)
{
    if (word.size() > entry.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lowerAscii(static_cast<unsigned char>(entry[i])) != lowerAscii(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t caret = data[0];
    const std::string_view line(reinterpret_cast<const char *>(data + 1), size - 1);

    // The word is the longest run of word bytes that ends at the caret.
    const std::string_view word = currentWord(line, caret);
    if (caret > line.size()) {
        QF_FUZZ_CHECK(word.empty());
    } else {
        QF_FUZZ_CHECK(word.data() >= line.data() && word.data() + word.size() == line.data() + caret);
        for (const char c : word)
            QF_FUZZ_CHECK(!separates(static_cast<unsigned char>(c)));
        const std::size_t start = std::size_t(word.data() - line.data());
        QF_FUZZ_CHECK(start == 0 || separates(static_cast<unsigned char>(line[start - 1])));
    }
    for (std::size_t b = 0; b < 256; ++b)
        QF_FUZZ_CHECK(endsWord(static_cast<unsigned char>(b)) == separates(static_cast<unsigned char>(b)));

    // The list holds exactly the vocabulary entries the word begins, in vocabulary order.
    CompletionList list;
    list.currentString = std::string(word);
    buildList(list);
    std::vector<std::string> expected;
    for (const std::string_view entry : vocabulary())
        if (prefixIgnoringAsciiCase(entry, word))
            expected.emplace_back(entry);
    QF_FUZZ_CHECK(list.itemList == expected);

    // The filter's comparison with the line itself as an entry: it begins with each of its prefixes, and
    // with the word exactly when the word's bytes match, ASCII letters in any case.
    for (std::size_t n = 0; n <= line.size() && n <= 64; ++n)
        QF_FUZZ_CHECK(beginsWith(line, line.substr(0, n)));
    QF_FUZZ_CHECK(beginsWith(line, word) == prefixIgnoringAsciiCase(line, word));
    QF_FUZZ_CHECK(beginsWith(word, line) == prefixIgnoringAsciiCase(word, line));
    return 0;
}
