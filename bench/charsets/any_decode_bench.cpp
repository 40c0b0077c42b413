// Compares the two maintained decoders a legacy page in any charset could go through, glibc's iconv(3)
// and ICU's converters, on the multilingual site charsets_multilingual_corpus writes: how many pages each
// decodes to exactly their true text, and how fast (MB of legacy bytes per second, all pages of one
// charset decoded in a row, best of 5). The figures behind the choice of iconv in AnyCharset.cpp.
//
// usage: charsets_any_decode_bench CORPUS_DIR
//
// The iconv column is decodeAny itself (AnyCharset.cpp), so it also counts what that adds around iconv.

#include "charsets/core/AnyCharset.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <unicode/ucnv.h>
#include <vector>

namespace {

std::string readAll(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

namespace cs = qf::charsets;

// ICU's names for the encodings the site's pages are in.
const std::map<std::string, const char *> kIcuNames = {
    {"windows-1250", "windows-1250"},
    {"windows-1251", "windows-1251"},
    {"windows-1252", "windows-1252"},
    {"windows-1253", "windows-1253"},
    {"iso-8859-1", "ISO-8859-1"},
    {"iso-8859-2", "ISO-8859-2"},
    {"iso-8859-7", "ISO-8859-7"},
    {"iso-8859-15", "ISO-8859-15"},
    {"koi8-r", "KOI8-R"},
    {"shift_jis", "windows-31j"},
    {"euc-jp", "EUC-JP"},
    {"gbk", "gb18030"},
    {"big5", "windows-950"},
    {"utf-16le", "UTF-16"},
    {"utf-16be", "UTF-16"},
};

bool iconvDecode(cs::WebEncoding encoding, const std::string &in, std::string &out)
{
    cs::AnyDecoding d = cs::decodeAny(encoding, in);
    out = std::move(d.text);
    return d.clean();
}

bool icuDecode(const char *name, const std::string &in, std::string &out)
{
    UErrorCode err = U_ZERO_ERROR;
    UConverter *from = ucnv_open(name, &err);
    UConverter *to = ucnv_open("UTF-8", &err);
    if (U_FAILURE(err))
        return false;
    ucnv_setToUCallBack(from, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    out.resize(in.size() * 4 + 16);
    char *o = out.data();
    const char *i = in.data();
    ucnv_convertEx(to, from, &o, out.data() + out.size(), &i, in.data() + in.size(), nullptr, nullptr, nullptr, nullptr,
                   true, true, &err);
    out.resize(std::size_t(o - out.data()));
    ucnv_close(from);
    ucnv_close(to);
    return U_SUCCESS(err);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::cerr << "usage: charsets_any_decode_bench CORPUS_DIR\n";
        return 2;
    }
    const std::string dir = argv[1];
    std::ifstream manifest(dir + "/truth.tsv");
    std::string line;
    std::getline(manifest, line);
    struct Page {
        std::string bytes, truth;
    };
    std::map<std::string, std::vector<Page>> byCharset;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string path, language, charset;
        std::getline(fields, path, '\t');
        std::getline(fields, language, '\t');
        std::getline(fields, charset, '\t');
        if (!kIcuNames.count(charset))
            continue;
        Page p{readAll(dir + "/site/" + path), readAll(dir + "/truth/" + path)};
        byCharset[charset].push_back(std::move(p));
    }
    std::printf("%-13s %5s %9s %9s %11s %11s\n", "charset", "pages", "iconv ok", "ICU ok", "iconv MB/s", "ICU MB/s");
    for (const auto &[charset, pages] : byCharset) {
        const char *icuName = kIcuNames.at(charset);
        const cs::WebEncoding encoding = *cs::webEncodingForLabel(charset);
        int okIconv = 0, okIcu = 0;
        std::size_t bytes = 0;
        std::string out;
        for (const Page &p : pages) {
            bytes += p.bytes.size();
            std::string t = p.truth;
            if (iconvDecode(encoding, p.bytes, out) && (out == t || out == "\xEF\xBB\xBF" + t))
                ++okIconv;
            if (icuDecode(icuName, p.bytes, out) && (out == t || out == "\xEF\xBB\xBF" + t))
                ++okIcu;
        }
        double best[2] = {1e9, 1e9};
        for (int run = 0; run < 5; ++run) {
            for (int lib = 0; lib < 2; ++lib) {
                const auto t0 = std::chrono::steady_clock::now();
                for (const Page &p : pages)
                    lib == 0 ? iconvDecode(encoding, p.bytes, out) : icuDecode(icuName, p.bytes, out);
                const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                best[lib] = std::min(best[lib], s);
            }
        }
        std::printf("%-13s %5zu %9d %9d %11.1f %11.1f\n", charset.c_str(), pages.size(), okIconv, okIcu,
                    bytes / 1e6 / best[0], bytes / 1e6 / best[1]);
    }
    return 0;
}
