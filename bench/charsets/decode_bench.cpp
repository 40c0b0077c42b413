// Decoding speed over one file held in memory: decodeLegacyText, the decode-and-rewrite pass the
// converter runs, and iconv(3) for comparison. Best of several rounds, in GB/s of input.
//
// usage: charsets_decode_bench FILE [ROUNDS]

#include "charsets/core/LegacyCharset.h"

#include <iconv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

namespace cs = qf::charsets;

namespace {

// Keeps the shortest round, because interference from the rest of the machine can only add time.
// outSize ends up with the size returned by the last round.
double bestSeconds(int rounds, const std::function<std::size_t()> &run, std::size_t &outSize)
{
    // Starts far above any real duration, so the first round replaces it.
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        outSize = run();
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
        best = std::min(best, d.count());
    }
    return best;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::cerr << "usage: charsets_decode_bench FILE [ROUNDS]\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    // The empty braces become the end-of-stream iterator. The whole file is in memory before a
    // clock starts, so disk reads are not timed.
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    // Rates are based on input bytes, so the rows stay comparable when their outputs differ in
    // length: 200 MB in 0.1 s prints 0.2 / 0.1 = 2.00 GB/s.
    const double gb = double(bytes.size()) / 1e9;
    const auto report = [gb](const char *what, double seconds, std::size_t out) {
        std::printf("%-34s %6.3f s  %5.2f GB/s  (%zu bytes out)\n", what, seconds, gb / seconds, out);
    };

    std::size_t out = 0;
    double s = bestSeconds(
        rounds, [&] { return cs::decodeLegacyText(cs::LegacyCharset::Windows1252, bytes).size(); }, out);
    report("decodeLegacyText (new string)", s, out);

    // Allocated once, outside the timed calls, and overwritten by both runs below. new char[]
    // leaves the memory uninitialised, so the first round may also pay for touching fresh pages;
    // with several rounds, the minimum drops that cost.
    std::unique_ptr<char[]> buffer(new char[cs::convertedCapacity(bytes.size())]);
    s = bestSeconds(
        rounds, [&] { return cs::convertLegacyTextInto(cs::LegacyCharset::Windows1252, bytes, buffer.get()); }, out);
    report("decode + rewrite into a buffer", s, out);

    s = bestSeconds(
        rounds,
        [&] {
            // iconv advances both pointers and lowers both counts, so each round sets them up
            // again. Opening and closing the descriptor is part of the measured time.
            iconv_t cd = iconv_open("UTF-8", "WINDOWS-1252");
            char *inp = const_cast<char *>(bytes.data());
            char *outp = buffer.get();
            std::size_t inLeft = bytes.size(), outLeft = cs::convertedCapacity(bytes.size());
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == std::size_t(-1))
                std::perror("iconv");
            iconv_close(cd);
            // outp now stands just past the last byte written, so the difference is the output
            // length.
            return std::size_t(outp - buffer.get());
        },
        out);
    report("iconv(3) into a buffer", s, out);
    std::printf("input: %.1f MB\n", double(bytes.size()) / 1e6);
    return 0;
}
