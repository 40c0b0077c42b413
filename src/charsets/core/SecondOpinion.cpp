#include "charsets/core/SecondOpinion.h"

#include <uchardet.h>

#include <iconv.h>

#include <array>
#include <memory>

namespace qf::charsets {

std::string uchardetCharset(std::string_view bytes)
{
    const std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(), &uchardet_delete);
    if (!detector)
        return {};
    if (uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0)
        return {};
    uchardet_data_end(detector.get());
    const char *name = uchardet_get_charset(detector.get());
    return name ? std::string(name) : std::string();
}

namespace {

bool isOtherScript(char32_t c)
{
    return (c >= 0x0370 && c <= 0x1DFF)      // Greek, Cyrillic, Armenian, Hebrew, Arabic, ..., Thai, Georgian
           || (c >= 0x2E80 && c <= 0xFAFF)   // CJK, kana, Hangul
           || (c >= 0xFB1D && c <= 0xFDFF)   // Hebrew and Arabic presentation forms
           || (c >= 0xFE70 && c <= 0xFEFF);  // Arabic presentation forms
}

}  // namespace

bool readsAsAnotherScript(std::string_view bytes, const std::string &charset)
{
    std::array<bool, 128> present{};
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80)
            present[b - 0x80] = true;
    }
    const iconv_t cd = ::iconv_open("UTF-32LE", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    const std::unique_ptr<void, int (*)(iconv_t)> closer(cd, &::iconv_close);
    for (unsigned i = 0; i < present.size(); ++i) {
        if (!present[i])
            continue;
        char in = char(0x80 + i);
        std::array<unsigned char, 16> out{};
        char *inPtr = &in;
        char *outPtr = reinterpret_cast<char *>(out.data());
        std::size_t inLeft = 1, outLeft = out.size();
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh state for each byte
        // A byte that is not a character on its own starts a character of several bytes.
        if (::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == std::size_t(-1) || inLeft != 0)
            return true;
        if (::iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == std::size_t(-1))
            return true;
        const std::size_t got = out.size() - outLeft;
        for (std::size_t at = 0; at + 4 <= got; at += 4) {
            const char32_t c = char32_t(out[at]) | char32_t(out[at + 1]) << 8 | char32_t(out[at + 2]) << 16 |
                               char32_t(out[at + 3]) << 24;
            if (isOtherScript(c))
                return true;
        }
    }
    return false;
}

}  // namespace qf::charsets
