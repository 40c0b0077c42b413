// Writes the benchmark corpus: legacy windows-1252 pages of 1 to 100 KB with both forms of the charset
// declaration, mostly ASCII markup with accented French text, like the sites the converter is made for.
// Deterministic: the same arguments give the same bytes.
//
// usage: charsets_corpus DIR [PAGES]     (default 5000 pages, about 200 MB)

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Words in windows-1252: é E9, è E8, à E0, ç E7, ê EA, ô F4, û FB, î EE, ï EF, œ 9C, É C9, « AB, » BB,
// ’ 92, … 85, € 80, – 96.
const std::vector<std::string> kWords = {
    "le",
    "la",
    "les",
    "des",
    "une",
    "un",
    "et",
    "de",
    "du",
    "en",
    "pour",
    "avec",
    "sur",
    "dans",
    "site",
    "page",
    "accueil",
    "contact",
    "produit",
    "prix",
    "commande",
    "livraison",
    "service",
    "caf\xE9",
    "th\xE9\xE2tre",
    "\xE9t\xE9",
    "h\xF4tel",
    "for\xEAt",
    "fran\xE7"
    "ais",
    "ma\xEEtre",
    "na\xEFve",
    "\x9C"
    "uvre",
    "c\x9C"
    "ur",
    "\xC9"
    "cole",
    "tr\xE8s",
    "d\xE9j\xE0",
    "o\xF9",
    "gar\xE7on",
    "mati\xE8re",
    "qualit\xE9",
    "soci\xE9t\xE9",
    "\xAB"
    "nouveau"
    "\xBB",
    "l\x92"
    "offre",
    "12\xA0\x80",
    "2008\x96"
    "2012",
    "etc\x85",
    "s\xFBr",
    "\xE0",
    "r\xE9serv\xE9s",
    "m\xE9t\xE9o",
    "ann\xE9"
    "e",
};

const char *const kDeclQuoted[] = {"charset=\"windows-1252\"", "charset=\"Windows-1252\"", "CHARSET=\"WINDOWS-1252\""};
const char *const kDeclUnquoted[] = {"charset=windows-1252", "charset=Windows-1252", "charset=WINDOWS-1252"};

std::string randomPage(std::mt19937 &rng, std::size_t target)
{
    std::string p;
    p.reserve(target + 512);
    p += "<!DOCTYPE html>\r\n<html lang=\"fr\">\r\n<head>\r\n<meta ";
    p += kDeclQuoted[rng() % 3];
    p += ">\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; ";
    p += kDeclUnquoted[rng() % 3];
    p += "\">\r\n<title>Soci\xE9t\xE9 " + std::to_string(rng() % 1000) +
         "</title>\r\n"
         "<link rel=\"stylesheet\" href=\"style.css\">\r\n</head>\r\n<body>\r\n";
    while (p.size() < target) {
        switch (rng() % 4) {
        case 0:
            p += "<h2 class=\"titre\">";
            break;
        case 1:
            p += "<p class=\"texte\" id=\"p" + std::to_string(rng() % 100000) + "\">";
            break;
        case 2:
            p += "<div class=\"bloc\"><a href=\"page" + std::to_string(rng() % 500) + ".html\">";
            break;
        default:
            p += "<li>";
            break;
        }
        const int words = 8 + int(rng() % 60);
        for (int i = 0; i < words; ++i) {
            if (i)
                p += ' ';
            p += kWords[rng() % kWords.size()];
        }
        p += ".</p>\r\n";
    }
    p.resize(target);
    p += "\r\n</body>\r\n</html>\r\n";
    return p;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::cerr << "usage: charsets_corpus DIR [PAGES]\n";
        return 2;
    }
    const std::string dir = argv[1];
    const int pages = argc > 2 ? std::atoi(argv[2]) : 5000;
    ::mkdir(dir.c_str(), 0755);
    std::mt19937 rng(20240601);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::size_t total = 0;
    for (int i = 0; i < pages; ++i) {
        // Skewed towards small pages: 1 to 100 KB, about 40 KB on average.
        const std::size_t size = 1024 + std::size_t(99.0 * 1024 * std::pow(unit(rng), 1.5));
        const std::string page = randomPage(rng, size);
        char name[64];
        std::snprintf(name, sizeof name, "/page%05d.html", i);
        std::ofstream(dir + name, std::ios::binary).write(page.data(), std::streamsize(page.size()));
        total += page.size();
    }
    std::cout << pages << " pages, " << total / 1000000 << " MB in " << dir << "\n";
    return 0;
}
