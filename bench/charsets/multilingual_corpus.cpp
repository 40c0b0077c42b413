// Writes a multilingual legacy site with its ground truth (MultilingualSite.h), to measure how well a
// whole-site conversion to UTF-8 keeps every page's text; bench/charsets_score.py scores a run over it.
//
// usage: charsets_multilingual_corpus DIR [PAGES [NON_WESTERN_PERCENT [SEED]]]
//        (default 600 pages, their languages drawn alike from the ten, seven of them non-Western; a
//        NON_WESTERN_PERCENT of -1 keeps that draw, and another SEED makes another site)
//
// DIR/site/LANG/NAME.EXT   the pages
// DIR/truth/LANG/NAME.EXT  each page's text in UTF-8 as it must read after conversion (no byte-order
//                          mark; the declaration still names the page's original label: a checker
//                          compares declarations by position only, not by the charset they name)
// DIR/truth.tsv            one line per page: path, language, true charset, declared label (- when
//                          none), declaration (correct, none, wrong, ignored), may-leave-alone (yes when a
//                          careful converter cannot be sure from the bytes and may skip the page),
//                          line breaks (lf, crlf), accidental UTF-8 pair (yes, no)

#include "MultilingualSite.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

namespace {

void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    if (!f) {
        std::cerr << "cannot write " << path << "\n";
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::cerr << "usage: charsets_multilingual_corpus DIR [PAGES [NON_WESTERN_PERCENT [SEED]]]\n";
        return 2;
    }
    const std::string dir = argv[1];
    const int pages = argc > 2 ? std::atoi(argv[2]) : 600;
    const int nonWestern = argc > 3 ? std::atoi(argv[3]) : -1;
    if (nonWestern < -1 || nonWestern > 100) {
        std::cerr << "NON_WESTERN_PERCENT is 0 to 100, or -1\n";
        return 2;
    }
    const std::uint32_t seed = argc > 4 ? std::uint32_t(std::strtoul(argv[4], nullptr, 10)) : 20261218;
    std::vector<qf::bench::SitePage> site;
    try {
        site = qf::bench::multilingualSite(pages, seed, nonWestern);
    } catch (const std::exception &e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    for (const std::string &sub : {std::string(), std::string("/site"), std::string("/truth")})
        ::mkdir((dir + sub).c_str(), 0755);
    std::set<std::string> languages;
    std::ofstream manifest(dir + "/truth.tsv", std::ios::trunc);
    manifest << "path\tlanguage\ttrue_charset\tdeclared\tdeclaration\tmay_leave_alone\tline_breaks\taccidental_"
                "utf8_pair\n";
    int correct = 0, none = 0, wrong = 0;
    for (const qf::bench::SitePage &p : site) {
        if (languages.insert(p.language).second)
            for (const char *sub : {"/site/", "/truth/"})
                ::mkdir((dir + sub + p.language).c_str(), 0755);
        writeFile(dir + "/site/" + p.path, p.bytes);
        writeFile(dir + "/truth/" + p.path, p.truth);
        manifest << p.path << '\t' << p.language << '\t' << p.trueCharset << '\t'
                 << (p.declared.empty() ? "-" : p.declared) << '\t' << p.declaration << '\t'
                 << (p.mayLeaveAlone ? "yes" : "no") << '\t' << (p.crlf ? "crlf" : "lf") << '\t'
                 << (p.accidentalPair ? "yes" : "no") << '\n';
        (p.declaration == "correct" ? correct : p.declaration == "wrong" ? wrong : none) += 1;
    }
    manifest.close();
    if (!manifest) {
        std::cerr << "cannot write " << dir << "/truth.tsv\n";
        return 1;
    }
    std::cout << pages << " pages in " << dir << "/site (" << correct << " declared correctly, " << none
              << " undeclared, " << wrong << " wrongly declared); truth in " << dir << "/truth.tsv\n";
    return 0;
}
