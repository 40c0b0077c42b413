#pragma once
// Deciding pages on a second thread while the converter reads, decodes and writes the ones before them.
// Weighing a page's charset (uchardet above all) costs more than converting it; on a machine with a core
// to spare the two overlap.
//
// A decision is a function of the page's bytes and of its place in the list alone, so one made ahead is used only for
// the very bytes it was made on: the converter reads each page itself, as it always does, and hands its
// bytes to take(), which compares them with the bytes read ahead. A page changed in between, one that is
// not a regular file, or one too large to hold twice is simply decided by the caller, as without this.

#include "charsets/core/PageCharset.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qf::charsets {

class DecisionsAhead {
public:
    // The decision for page `index` of the list, whose bytes are `bytes`.
    using Decide = std::function<PageVerdict(std::size_t index, std::string_view bytes)>;

    struct Limits {
        std::size_t pages = 64;             // decided pages waiting at most
        std::size_t bytes = 64u << 20;      // and their bytes
        std::size_t pageBytes = 16u << 20;  // a larger page is left to the caller
    };

    // Starts deciding `paths` in order on a thread of its own. `decide` must be safe to call from that
    // thread while the caller goes on. Symbolic links are left to the caller, who checks where they lead.
    DecisionsAhead(std::vector<std::string> paths, Decide decide, Limits limits);
    DecisionsAhead(std::vector<std::string> paths, Decide decide)
        : DecisionsAhead(std::move(paths), std::move(decide), Limits{})
    {}
    ~DecisionsAhead();
    DecisionsAhead(const DecisionsAhead &) = delete;
    DecisionsAhead &operator=(const DecisionsAhead &) = delete;

    // The decision made ahead for page `index` (its place in `paths`) when it was made on exactly `bytes`;
    // nothing otherwise, and the page is then the caller's to decide. While the thread is still on the
    // page, the caller decides pages further on meanwhile, so that the two share the work. Pages are taken
    // in increasing order: the ones skipped over are dropped, and a page taken or passed over has nothing.
    std::optional<PageVerdict> take(std::size_t index, std::string_view bytes);

    // Waits until page `index` has been decided ahead, or will not be (taken or passed over, or the list
    // is shorter); `index` must lie within the pages the thread may run ahead (Limits::pages). For tests,
    // which need to know what take() will find.
    void waitUntilDecided(std::size_t index);

    // Whether a second thread is worth starting on this machine.
    static bool worthwhile();

private:
    struct Decided {
        std::string bytes;
        std::optional<PageVerdict> verdict;  // none: not decided ahead (unreadable, not a regular file, ...)
    };

    void run();
    // Reads and decides page `index`, `bytes` serving as the buffer.
    Decided decideOne(std::size_t index, std::string &bytes) const;
    // Files a decision; the mutex is held.
    void store(std::size_t index, Decided decided);
    // Reads a regular file whole into `bytes`; false when it is not one, too large or unreadable.
    bool readPage(const std::string &path, std::string &bytes) const;

    const std::vector<std::string> m_paths;
    const Decide m_decide;
    const Limits m_limits;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_next = 0;   // the next page the thread takes up
    std::size_t m_taken = 0;  // pages before this one are the caller's past
    std::size_t m_heldBytes = 0;
    std::map<std::size_t, Decided> m_decided;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace qf::charsets
