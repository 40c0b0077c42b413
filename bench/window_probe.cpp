// Drives an editor's real window from outside, as a user at the keyboard would, and times what the user
// feels. It starts the program on a document, waits until the window title names the document and the
// window answers a _NET_WM_PING (the program has loaded it and takes input), then types with XTest and, for
// each action, times from the keystroke until the window has drawn (an XDamage notification on one of the
// program's windows) and then answers a ping sent after that drawing: the result is on screen and the
// program takes the next key.
//
// Usage: qf_bench_window --kind quillforge|scite --title TEXT [--lines N] [--repeat R] [--timeout S]
//                        [--watch S] [--colour-watch S] [--find WORD] [--swap WORD1,WORD2]
//                        -- program [arguments...]
// --kind picks the program's keys (its go-to-line, find, replace and close dialogs); --lines is the
// document's line count (the middle is line N/2; no middle for one line); --repeat the runs of each
// repeated action; --watch the seconds of the responsiveness watch after opening (0: none);
// --colour-watch how long after the Ctrl+End that follows opening the probe waits for the last drawing
// of the screen (the last line shown coloured; 0: not measured).
// Prints one line per figure, "NAME VALUE" (milliseconds, or MiB for *_mib), "NAME timeout" when the
// program did not answer in time (the session stops there), and "note TEXT" for what the reader should know.

#include "X11Probe.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace qf::bench;

namespace {

// A key with its modifiers, by X keysym names: "ctrl+alt+g", "F3", "space", "x".
struct Chord {
    std::vector<KeySym> modifiers;
    KeySym key = NoSymbol;
};

Chord parseChord(const std::string &text)
{
    Chord chord;
    std::string rest = text;
    for (;;) {
        const size_t plus = rest.find('+');
        if (plus == std::string::npos || plus == 0)
            break;
        const std::string mod = rest.substr(0, plus);
        rest = rest.substr(plus + 1);
        if (mod == "ctrl")
            chord.modifiers.push_back(XK_Control_L);
        else if (mod == "alt")
            chord.modifiers.push_back(XK_Alt_L);
        else if (mod == "shift")
            chord.modifiers.push_back(XK_Shift_L);
    }
    chord.key = XStringToKeysym(rest.c_str());
    return chord;
}

// What differs between the programs: the keys of their dialogs.
struct ProgramKeys {
    std::string goToLine;                     // opens the go-to-line dialog; the line number and Return follow
    std::string find;                         // opens the find dialog; the word and Return follow
    std::string findNext;                     // repeats the last find
    std::string replace;                      // opens the replace dialog with the find field focused
    std::vector<std::string> toReplaceField;  // from the find field to the replacement field
    std::vector<std::string> replaceAllKeys;  // from the replacement field: the last one runs Replace all
    std::string dontSave;                     // answers the "save changes?" question when closing
    bool findInStrip = false;                 // find and replace open in a strip of the main window
};

const ProgramKeys kQuillforge{"ctrl+alt+g", "ctrl+f",
                              "F3",         "ctrl+shift+h",
                              {"Tab"},      {"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space"},
                              "alt+n"};
// Debian's SciTE settings show find and replace as strips (find.use.strip, replace.use.strip).
const ProgramKeys kScite{"ctrl+g", "ctrl+f", "F3", "ctrl+h", {"Tab"}, {"alt+a"}, "alt+n", true};

// Windows come and go: a request about a window that is already gone is no fault of ours.
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

// QF_WINBENCH_DEBUG=1: what the probe sends and sees, with times, on the standard error.
const bool kDebug = std::getenv("QF_WINBENCH_DEBUG") != nullptr;
const Clock::time_point kProbeStart = Clock::now();

template <typename... Args>
void debug(const char *format, Args... args)
{
    if (!kDebug)
        return;
    std::fprintf(stderr, "%9.1f ", msSince(kProbeStart));
    std::fprintf(stderr, format, args...);
    std::fputc('\n', stderr);
}

// How many colours a window shows: text drawn in the colours of its syntax shows more than the same text
// in one colour, and a blinking caret adds none.
long windowColours(Display *display, Window window)
{
    XWindowAttributes a;
    if (!window || !XGetWindowAttributes(display, window, &a) || a.width <= 0 || a.height <= 0)
        return -1;
    XImage *image = XGetImage(display, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image)
        return -1;
    std::set<unsigned long> colours;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            colours.insert(XGetPixel(image, x, y));
    XDestroyImage(image);
    return long(colours.size());
}

// Counts a window's colours after its drawings, on its own thread and display connection: each count
// stands for the last drawing reported before it began (drawings that come during a count are counted
// once it ends), and a last count is made at the end.
class ColourCounter {
public:
    explicit ColourCounter(Window window) : m_window(window), m_thread([this] { run(); }) {}
    ~ColourCounter() { finish(); }

    // The window drew, `ms` after the watch began.
    void drawn(double ms)
    {
        const std::lock_guard lock(m_mutex);
        m_pending = ms;
        m_wake.notify_one();
    }

    // Stops, counts once more, and gives each count with the drawing it stands for.
    std::vector<std::pair<double, long>> finish()
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_stop)
                return m_counts;
            m_stop = true;
            m_wake.notify_one();
        }
        m_thread.join();
        return m_counts;
    }

private:
    void run()
    {
        Display *display = XOpenDisplay(nullptr);
        std::unique_lock lock(m_mutex);
        double last = -1;
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_pending; });
            const bool stopping = m_stop;
            if (m_pending)
                last = *std::exchange(m_pending, std::nullopt);
            lock.unlock();
            const long colours = display ? windowColours(display, m_window) : -1;
            lock.lock();
            if (last >= 0)
                m_counts.emplace_back(last, colours);
            if (stopping)
                break;
        }
        lock.unlock();
        if (display)
            XCloseDisplay(display);
    }

    Window m_window;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<double> m_pending;
    bool m_stop = false;
    std::vector<std::pair<double, long>> m_counts;
    std::thread m_thread;  // last: starts once the rest is ready
};

class Probe {
public:
    Probe(Display *display, double timeoutS) : m_display(display), m_timeoutMs(timeoutS * 1000)
    {
        m_root = DefaultRootWindow(display);
        m_pingAtom = XInternAtom(display, "_NET_WM_PING", False);
        int error = 0;
        XDamageQueryExtension(display, &m_damageEvent, &error);
        // The pointer's shape too: a program that works on in the background shows a busy pointer until done.
        if (XFixesQueryExtension(display, &m_fixesEvent, &error)) {
            XFixesSelectCursorInput(display, m_root, XFixesDisplayCursorNotifyMask);
        }
        XSelectInput(display, m_root, SubstructureNotifyMask | StructureNotifyMask);
        m_hasWindowManager = supportingWindowManager();
        XSync(display, False);
    }

    bool hasWindowManager() const { return m_hasWindowManager; }

    bool start(char **argv)
    {
        m_start = Clock::now();
        m_child = fork();
        if (m_child == 0) {
            execvp(argv[0], argv);
            std::perror("exec");
            _exit(127);
        }
        return m_child > 0;
    }

    pid_t child() const { return m_child; }
    double sinceStart() const { return msSince(m_start); }

    // Program start until the title holds `title` and the window answers a ping; -1 on a timeout.
    double waitOpened(const std::string &title)
    {
        while (msSince(m_start) < m_timeoutMs) {
            if (exited())
                return -1;
            pump(20);
            if (!m_main || windowTitle(m_display, m_main).find(title) == std::string::npos)
                continue;
            const long serial = sendPing();
            if (waitPing(serial, m_timeoutMs - msSince(m_start)))
                return msSince(m_start);
        }
        return -1;
    }

    // Until the program answers quickly and has drawn nothing for a moment: the state before each key.
    bool waitIdle()
    {
        const Clock::time_point start = Clock::now();
        while (msSince(start) < m_timeoutMs) {
            const Clock::time_point sent = Clock::now();
            if (!waitPing(sendPing(), m_timeoutMs - msSince(start)))
                return false;
            if (msSince(sent) < 30 && msSince(m_lastDamage) > 120 && msSince(start) > 50)
                return true;
            pump(30);
        }
        return false;
    }

    // Sends the keys, then waits until one of the program's windows has drawn and the program answers a
    // ping sent after that drawing. With `mayNotDraw`, an action that leaves the screen as it was ends
    // when two pings in a row are answered (the second one comes after the keys were handled).
    std::optional<double> timedKeys(const std::vector<std::string> &keys, bool mayNotDraw = false)
    {
        pump(0);
        m_recent.clear();
        debug("timed keys %s", keys.back().c_str());
        const Clock::time_point t0 = Clock::now();
        const long damagesBefore = m_damageCount;
        for (const std::string &k : keys)
            sendChord(parseChord(k));
        XFlush(m_display);
        int pingsAfterKeys = 0;
        while (msSince(t0) < m_timeoutMs) {
            if (m_damageCount > damagesBefore) {
                // Two pings in a row: a toolkit may answer the first one as it reads it, before it hands
                // the keys read with it to the window; the second comes after those keys were handled.
                for (int n = 0; n < 2; ++n) {
                    if (!waitPing(sendPing(), m_timeoutMs - msSince(t0)))
                        return std::nullopt;
                }
                debug("done %.1f ms", msSince(t0));
                return msSince(t0);
            }
            if (mayNotDraw) {
                const long damages = m_damageCount;
                if (!waitPing(sendPing(), m_timeoutMs - msSince(t0)))
                    return std::nullopt;
                if (m_damageCount == damages && ++pingsAfterKeys == 2)
                    return msSince(t0);
                continue;
            }
            pump(50);
            if (exited())
                return std::nullopt;
        }
        return std::nullopt;
    }

    struct Settling {
        double drawnMs = -1;   // the first drawing after the key
        double idleMs = -1;    // the program answers every ping quickly again, for good
        double longestMs = 0;  // the longest any ping waited until then
    };

    // Sends the keys and pings every 20 ms until the program has drawn and then answered every ping
    // within 50 ms for `quietMs`, not showing a busy pointer; the idle time is the answer to the first ping
    // of that stretch. (A program that goes on working in the background shows a busy pointer
    // meanwhile, while it answers.)
    std::optional<Settling> timedUntilIdle(const std::vector<std::string> &keys, double quietMs)
    {
        pump(0);
        m_recent.clear();
        const Clock::time_point t0 = Clock::now();
        const long damagesBefore = m_damageCount;
        for (const std::string &k : keys)
            sendChord(parseChord(k));
        XFlush(m_display);
        Settling result;
        const size_t firstPing = m_pings.size();
        Clock::time_point nextPing = t0;
        while (msSince(t0) < m_timeoutMs) {
            if (Clock::now() >= nextPing) {
                sendPing();
                nextPing += std::chrono::milliseconds(20);
            }
            pump(5);
            if (result.drawnMs < 0 && m_damageCount > damagesBefore)
                result.drawnMs = std::chrono::duration<double, std::milli>(m_lastDamage - t0).count();
            if (result.drawnMs < 0 || m_pointerBusy)
                continue;
            // The streak of quick answers, newest first, among pings sent after the drawing and after the
            // pointer came back.
            Clock::time_point drawn = t0 + std::chrono::microseconds(long(result.drawnMs * 1000));
            if (m_busyEnded > t0)
                drawn = std::max(drawn, m_busyEnded);
            std::optional<size_t> streakStart;
            for (size_t i = m_pings.size(); i-- > firstPing;) {
                const PingRecord &p = m_pings[i];
                if (p.sent < drawn)
                    break;
                const double waited = p.answered ? *p.answered : msSince(p.sent);
                if (waited > 50) {
                    break;
                }
                if (p.answered)
                    streakStart = i;
            }
            if (!streakStart || msSince(m_pings[*streakStart].sent) < quietMs)
                continue;
            const PingRecord &s = m_pings[*streakStart];
            result.idleMs = std::chrono::duration<double, std::milli>(s.sent - t0).count() + *s.answered;
            for (size_t i = firstPing; i < *streakStart; ++i) {
                const PingRecord &p = m_pings[i];
                result.longestMs = std::max(result.longestMs, p.answered ? *p.answered : msSince(p.sent));
            }
            return result;
        }
        return std::nullopt;
    }

    // Pings every 20 ms for `seconds`: the longest wait for an answer (one still missing counts as long as
    // it has waited).
    double watch(double seconds)
    {
        const Clock::time_point t0 = Clock::now();
        const size_t firstPing = m_pings.size();
        Clock::time_point nextPing = t0;
        while (msSince(t0) < seconds * 1000) {
            if (Clock::now() >= nextPing) {
                sendPing();
                nextPing += std::chrono::milliseconds(20);
            }
            pump(5);
        }
        double longest = 0;
        for (size_t i = firstPing; i < m_pings.size(); ++i)
            longest = std::max(longest, m_pings[i].answered ? *m_pings[i].answered : msSince(m_pings[i].sent));
        return longest;
    }

    // From now on, counts the main window's colours after its drawings, on a thread and a display
    // connection of its own so that the pings are read on time meanwhile.
    void startColourWatch()
    {
        m_colourSince = Clock::now();
        m_colours = std::make_unique<ColourCounter>(m_main);
    }

    // Watches until `seconds` have passed since startColourWatch(), then counts once more: the time from
    // the start to the drawing after which the window showed that final count for good (the screen
    // coloured, for a program that colours in the background), or -1 when nothing was drawn.
    double colouredAt(double seconds)
    {
        if (!m_colours)
            return -1;
        while (msSince(*m_colourSince) < seconds * 1000 && !exited())
            pump(20);
        const std::vector<std::pair<double, long>> counts = m_colours->finish();
        m_colours.reset();
        m_colourSince.reset();
        if (counts.empty())
            return -1;
        const long final = counts.back().second;
        for (const auto &[drawn, colours] : counts)
            debug("colours after the drawing at %.1f ms: %ld", drawn, colours);
        double at = -1;
        for (auto it = counts.rbegin(); it != counts.rend() && it->second == final; ++it)
            at = it->first;
        return at;
    }

    // Keys that lead somewhere (a dialog, a place in the document), not timed.
    bool keys(const std::vector<std::string> &keys)
    {
        for (const std::string &k : keys)
            sendChord(parseChord(k));
        XFlush(m_display);
        return waitIdle();
    }

    bool typeText(const std::string &text)
    {
        std::vector<std::string> keys;
        for (char c : text)
            keys.emplace_back(1, c);  // letters and digits are their own keysym names
        return this->keys(keys);
    }

    // Waits until the program shows `count` windows, the newest one focused, then until it is idle.
    bool waitWindows(size_t count)
    {
        const Clock::time_point start = Clock::now();
        while (mappedWindows() != count || (count > 1 && !newestFocused())) {
            if (msSince(start) > m_timeoutMs || exited())
                return false;
            pump(20);
        }
        return waitIdle();
    }

    // Closes message boxes and dialogs with Escape until only the main window is left.
    bool closeExtraWindows()
    {
        for (int tries = 0; mappedWindows() > 1; ++tries) {
            if (tries == 5)
                return false;
            const size_t before = mappedWindows();
            // A message box may hand the focus back to the main window rather than to the dialog it
            // covered: the user would click the dialog first.
            activate(m_mapOrder.back());
            sendChord(parseChord("Escape"));
            XFlush(m_display);
            const Clock::time_point start = Clock::now();
            while (mappedWindows() == before && msSince(start) < 2000)
                pump(20);
            if (!waitIdle())
                return false;
        }
        return true;
    }

    size_t mappedWindows() const { return m_mapped.size(); }

    bool newestFocused()
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        // The focus may sit on a child of the window (GTK keeps an input-only one for it).
        for (int depth = 0; depth < 4 && focus != None && focus != PointerRoot && focus != m_root; ++depth) {
            if (!m_mapOrder.empty() && focus == m_mapOrder.back())
                return true;
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(m_display, focus, &root, &parent, &children, &count))
                return false;
            if (children)
                XFree(children);
            focus = parent;
        }
        return false;
    }

    // Asks the main window to close as the window manager's close button does.
    void closeMainWindow()
    {
        if (m_hasWindowManager) {
            sendChord(parseChord("alt+F4"));
        } else {
            sendClientMessage(m_display, m_main, m_main, "WM_PROTOCOLS",
                              {long(XInternAtom(m_display, "WM_DELETE_WINDOW", False)), CurrentTime}, NoEventMask);
        }
        XFlush(m_display);
    }

    // Sends the keys and times until the process has ended.
    std::optional<double> timedExit(const std::vector<std::string> &keys)
    {
        pump(0);
        const Clock::time_point t0 = Clock::now();
        for (const std::string &k : keys)
            sendChord(parseChord(k));
        XFlush(m_display);
        while (msSince(t0) < m_timeoutMs) {
            if (exited())
                return msSince(t0);
            pump(1);
        }
        return std::nullopt;
    }

    bool exited()
    {
        if (m_exited)
            return true;
        int status = 0;
        if (waitpid(m_child, &status, WNOHANG) == m_child)
            m_exited = true;
        return m_exited;
    }

    void kill()
    {
        if (exited())
            return;
        ::kill(m_child, SIGTERM);
        for (int n = 0; n < 50 && !exited(); ++n)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!exited()) {
            ::kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
            m_exited = true;
        }
    }

private:
    struct PingRecord {
        long serial;
        Clock::time_point sent;
        std::optional<double> answered;  // milliseconds after it was sent
    };

    bool supportingWindowManager()
    {
        return windowProperty(m_display, m_root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).has_value();
    }

    bool ours(Window window)
    {
        auto it = m_pids.find(window);
        if (it == m_pids.end() || it->second == 0) {
            pid_t pid = 0;
            windowPid(m_display, window, &pid);
            it = m_pids.insert_or_assign(window, pid).first;
        }
        return it->second == m_child;
    }

    long sendPing()
    {
        const long serial = 0x51f00000 + long(m_pings.size());
        m_pings.push_back({serial, Clock::now(), std::nullopt});
        ping(m_display, m_main, serial);
        return serial;
    }

    bool waitPing(long serial, double timeoutMs)
    {
        const size_t index = size_t(serial - 0x51f00000);
        const Clock::time_point start = Clock::now();
        while (!m_pings[index].answered) {
            if (msSince(start) > timeoutMs || exited())
                return false;
            pump(50);
        }
        return true;
    }

    // A request to the window manager about `window` (an EWMH client message to the root window).
    void askWindowManager(Window window, const char *message, std::initializer_list<long> data)
    {
        sendClientMessage(m_display, m_root, window, message, data, SubstructureRedirectMask | SubstructureNotifyMask);
    }

    void maximise(Window window)
    {
        if (m_hasWindowManager) {
            askWindowManager(window, "_NET_WM_STATE",
                             {1,  // add
                              long(XInternAtom(m_display, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                              long(XInternAtom(m_display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)),
                              1});  // from an application
        } else {
            const Screen *screen = DefaultScreenOfDisplay(m_display);
            XMoveResizeWindow(m_display, window, 0, 0, unsigned(screen->width), unsigned(screen->height));
            XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
        }
        XFlush(m_display);
    }

    void activate(Window window)
    {
        if (m_hasWindowManager)
            askWindowManager(window, "_NET_ACTIVE_WINDOW", {2, CurrentTime});  // 2: from a pager, honoured at once
        else
            XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
        XSync(m_display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }

    void sendChord(const Chord &chord)
    {
        debug("key %s", XKeysymToString(chord.key));
        for (KeySym m : chord.modifiers)
            XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, m), True, CurrentTime);
        const KeyCode code = XKeysymToKeycode(m_display, chord.key);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        for (auto m = chord.modifiers.rbegin(); m != chord.modifiers.rend(); ++m)
            XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, *m), False, CurrentTime);
    }

    void forget(Window window)
    {
        m_mapped.erase(window);
        m_recent.erase(window);
        m_mapOrder.erase(std::remove(m_mapOrder.begin(), m_mapOrder.end(), window), m_mapOrder.end());
    }

    // Handles every event that comes within `timeoutMs`.
    void pump(int timeoutMs)
    {
        if (!XPending(m_display)) {
            const int fd = ConnectionNumber(m_display);
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(fd, &fds);
            timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
            select(fd + 1, &fds, nullptr, nullptr, &tv);
        }
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            handle(event);
        }
    }

    void handle(const XEvent &event)
    {
        if (m_fixesEvent && event.type == m_fixesEvent + XFixesCursorNotify) {
            const auto &notify = reinterpret_cast<const XFixesCursorNotifyEvent &>(event);
            std::string name;
            if (notify.cursor_name != None) {
                if (char *n = XGetAtomName(m_display, notify.cursor_name)) {
                    name = n;
                    XFree(n);
                }
            }
            // Toolkits load their pointers from the cursor theme by name ("left_ptr", "xterm", GTK's busy
            // "progress"); a pointer without a name counts as busy too: Qt's busy pointer comes as the
            // nameless frames of an animation.
            static const std::set<std::string> busy{"left_ptr_watch", "progress", "half-busy", "watch", "wait"};
            const bool wasBusy = m_pointerBusy;
            m_pointerBusy = name.empty() || busy.count(name) > 0;
            if (wasBusy && !m_pointerBusy)
                m_busyEnded = Clock::now();
            if (m_pointerBusy != wasBusy || !m_pointerBusy)
                debug("pointer %s%s", name.c_str(), m_pointerBusy ? " (busy)" : "");
            return;
        }
        if (event.type == m_damageEvent + XDamageNotify) {
            const auto &notify = reinterpret_cast<const XDamageNotifyEvent &>(event);
            XDamageSubtract(m_display, notify.damage, None, None);
            // What counts is the main window and the windows that open after a timed key (a message box,
            // say), not the dialog the key was typed into (its button drawn pressed is not the result).
            if (ours(notify.drawable) && (notify.drawable == m_main || m_recent.count(notify.drawable))) {
                debug("damage 0x%lx %dx%d+%d+%d", notify.drawable, notify.area.width, notify.area.height, notify.area.x,
                      notify.area.y);
                m_lastDamage = Clock::now();
                ++m_damageCount;
                if (m_colours && notify.drawable == m_main)
                    m_colours->drawn(std::chrono::duration<double, std::milli>(m_lastDamage - *m_colourSince).count());
            }
            return;
        }
        switch (event.type) {
        case CreateNotify:
            // Every top-level window is watched from its creation on, before it can draw.
            if (event.xcreatewindow.parent == m_root && !m_damages.count(event.xcreatewindow.window)) {
                const Window w = event.xcreatewindow.window;
                XSelectInput(m_display, w, StructureNotifyMask | PropertyChangeMask);
                m_damages[w] = XDamageCreate(m_display, w, XDamageReportNonEmpty);
            }
            break;
        case DestroyNotify:
            m_damages.erase(event.xdestroywindow.window);
            forget(event.xdestroywindow.window);
            break;
        case MapNotify:
            if (event.xmap.override_redirect || !m_damages.count(event.xmap.window) || !ours(event.xmap.window))
                break;
            m_mapped.insert(event.xmap.window);
            m_recent.insert(event.xmap.window);
            m_mapOrder.push_back(event.xmap.window);
            if (!m_main) {
                m_main = event.xmap.window;
                maximise(m_main);
            }
            break;
        case UnmapNotify:
            forget(event.xunmap.window);
            break;
        case ClientMessage:
            if (event.xclient.window == m_root && Atom(event.xclient.data.l[0]) == m_pingAtom) {
                const long index = event.xclient.data.l[1] - 0x51f00000;
                if (index >= 0 && index < long(m_pings.size()) && !m_pings[size_t(index)].answered)
                    m_pings[size_t(index)].answered = msSince(m_pings[size_t(index)].sent);
            }
            break;
        default:
            break;
        }
    }

    Display *m_display;
    double m_timeoutMs;
    Window m_root = 0;
    Window m_main = 0;
    Atom m_pingAtom = 0;
    int m_damageEvent = 0;
    int m_fixesEvent = 0;
    bool m_pointerBusy = false;
    Clock::time_point m_busyEnded;
    bool m_hasWindowManager = false;
    pid_t m_child = -1;
    bool m_exited = false;
    Clock::time_point m_start;
    Clock::time_point m_lastDamage;
    std::optional<Clock::time_point> m_colourSince;  // counting colours since then
    std::unique_ptr<ColourCounter> m_colours;
    long m_damageCount = 0;
    std::map<Window, Damage> m_damages;
    std::map<Window, pid_t> m_pids;
    std::set<Window> m_mapped;
    std::vector<Window> m_mapOrder;  // the mapped windows, the newest last
    std::set<Window> m_recent;       // mapped since the last timed key
    std::vector<PingRecord> m_pings;
};

void print(const char *name, const std::optional<double> &ms)
{
    if (ms)
        std::printf("%s %.1f\n", name, *ms);
    else
        std::printf("%s timeout\n", name);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    std::string kind, title, findWord = "zebra", swap = "entry,record";
    long lines = 1;
    int repeat = 5;
    double timeoutS = 60, watchS = 0, colourWatchS = 0;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--kind" && more)
            kind = argv[++i];
        else if (a == "--title" && more)
            title = argv[++i];
        else if (a == "--lines" && more)
            lines = std::atol(argv[++i]);
        else if (a == "--repeat" && more)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (a == "--timeout" && more)
            timeoutS = std::atof(argv[++i]);
        else if (a == "--watch" && more)
            watchS = std::atof(argv[++i]);
        else if (a == "--colour-watch" && more)
            colourWatchS = std::atof(argv[++i]);
        else if (a == "--find" && more)
            findWord = argv[++i];
        else if (a == "--swap" && more)
            swap = argv[++i];
        else if (a == "--") {
            ++i;
            break;
        }
    }
    const size_t comma = swap.find(',');
    if (i >= argc || (kind != "quillforge" && kind != "scite") || comma == std::string::npos) {
        std::fprintf(stderr,
                     "usage: %s --kind quillforge|scite --title TEXT [--lines N] [--repeat R] [--timeout S] "
                     "[--watch S] [--colour-watch S] [--find WORD] [--swap WORD1,WORD2] -- program [args...]\n",
                     argv[0]);
        return 2;
    }
    const ProgramKeys &k = kind == "quillforge" ? kQuillforge : kScite;
    const std::string swapWords[2] = {swap.substr(0, comma), swap.substr(comma + 1)};

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreXError);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor) ||
        !XDamageQueryExtension(display, &event, &error)) {
        std::fprintf(stderr, "the X server lacks XTest or Damage\n");
        return 1;
    }
    Probe probe(display, timeoutS);
    if (!probe.hasWindowManager())
        std::printf("note no window manager: the probe sizes and focuses the window itself\n");
    if (!probe.start(argv + i))
        return 1;

    // Every step below either succeeds or ends the session: a program that stopped answering is killed.
    bool ok = true;
    // Runs an untimed step unless the session has already stopped.
    const auto step = [&](const char *name, const std::function<bool()> &run) {
        if (ok && !run()) {
            std::printf("%s timeout\n", name);
            ok = false;
        }
        return ok;
    };
    const auto timed = [&](const char *name, const std::vector<std::string> &keys, bool mayNotDraw = false) {
        if (!ok)
            return;
        const std::optional<double> ms = probe.timedKeys(keys, mayNotDraw);
        print(name, ms);
        ok = ms.has_value();
    };

    const double openMs = probe.waitOpened(title);
    print("open", openMs >= 0 ? std::optional<double>(openMs) : std::nullopt);
    ok = openMs >= 0;
    // Right after opening, before anything else: is there a moment the program does not answer?
    if (ok && watchS > 0)
        std::printf("watch_longest %.1f\n", probe.watch(watchS));
    if (step("settle", [&] { return probe.waitIdle(); })) {
        std::printf("open_idle %.1f\n", probe.sinceStart());  // until it answers at once and draws no more
        std::printf("open_peak_mib %.0f\n", double(peakKiB(probe.child())) / 1024);
    }

    // The end of the document right after opening: until the window is drawn, and until the program is
    // idle for good (colouring the whole document, say), with the longest freeze on the way.
    if (ok) {
        if (colourWatchS > 0)
            probe.startColourWatch();
        const std::optional<Probe::Settling> s = probe.timedUntilIdle({"ctrl+End"}, 1000);
        if (s) {
            std::printf("ctrl_end_open_drawn %.1f\nctrl_end_open_idle %.1f\nctrl_end_open_freeze %.1f\n", s->drawnMs,
                        s->idleMs, s->longestMs);
            // A program that colours in the background draws the screen again once the colouring
            // reaches it; one that colours first draws it once, coloured.
            if (colourWatchS > 0) {
                const double coloured = probe.colouredAt(colourWatchS);
                if (coloured >= 0)
                    std::printf("ctrl_end_open_coloured %.1f\n", coloured);
            }
        } else {
            std::printf("ctrl_end_open_idle timeout\n");
            ok = false;
        }
        step("settle", [&] { return probe.waitIdle(); });
    }
    timed("first_key_end", {"x"});
    for (int r = 0; r < repeat && ok; ++r) {
        timed("key_end", {"x"});
        timed("left_end", {"Left"});
    }
    for (int r = 0; r < repeat && ok; ++r) {
        step("page_up", [&] { return probe.keys({"Prior"}); });
        timed("pgdn_end", {"Next"});
    }
    for (int r = 0; r < repeat && ok; ++r) {
        timed("ctrl_home", {"ctrl+Home"});
        timed("ctrl_end", {"ctrl+End"});
    }
    if (step("top", [&] { return probe.keys({"ctrl+Home"}); })) {
        for (int r = 0; r < repeat && ok; ++r) {
            timed("key_top", {"x"});
            timed("left_top", {"Left"});
        }
    }
    if (lines > 2 && ok) {
        const std::string middle = std::to_string(lines / 2);
        if (step("goto_dialog",
                 [&] { return probe.keys({k.goToLine}) && probe.waitWindows(2) && probe.typeText(middle); }))
            timed("goto_mid", {"Return"});
        step("goto_closed", [&] { return probe.closeExtraWindows(); });
        for (int r = 0; r < repeat && ok; ++r) {
            timed("key_mid", {"x"});
            timed("left_mid", {"Left"});
        }
    }

    // Opened, moved through and typed in: what the user of a long document holds (before any search or
    // replace, whose undo history is another matter).
    if (ok)
        std::printf("typed_peak_mib %.0f\n", double(peakKiB(probe.child())) / 1024);

    // Find next of a word the document lacks, from the top: the first through the find dialog, the later
    // ones with the find-next key.
    const size_t dialogWindows = k.findInStrip ? 1 : 2;
    // A strip is closed with Escape once the message boxes are gone.
    const auto closeDialogs = [&] { return probe.closeExtraWindows() && (!k.findInStrip || probe.keys({"Escape"})); };
    if (step("find_dialog", [&] {
            return probe.keys({"ctrl+Home", k.find}) && probe.waitWindows(dialogWindows) && probe.keys({"ctrl+a"}) &&
                   probe.typeText(findWord);
        })) {
        timed("find_first", {"Return"});
        step("find_closed", [&] { return closeDialogs(); });
    }
    for (int r = 0; r < repeat && ok; ++r) {
        step("top", [&] { return probe.keys({"ctrl+Home"}); });
        timed("find_later", {k.findNext}, true);
        // A "not found" box may come up after the program answered (GTK answers pings before it handles
        // the keys read with them): idle first, so that the box is there to close.
        step("find_closed", [&] { return probe.waitIdle() && probe.closeExtraWindows(); });
    }

    // Replace all, one way then back, so that every run has the same number of matches.
    for (int r = 0; r < repeat && ok; ++r) {
        const std::string &from = swapWords[r % 2], &to = swapWords[1 - r % 2];
        if (!step("replace_dialog", [&] {
                return probe.keys({"ctrl+Home", k.replace}) && probe.waitWindows(dialogWindows) &&
                       probe.keys({"ctrl+a"}) && probe.typeText(from) && probe.keys(k.toReplaceField) &&
                       probe.keys({"ctrl+a"}) && probe.typeText(to);
            }))
            break;
        std::vector<std::string> lead = k.replaceAllKeys;
        const std::string last = lead.back();
        lead.pop_back();
        if (!lead.empty() && !step("replace_focus", [&] { return probe.keys(lead); }))
            break;
        // Until idle again: a toolkit may draw the button pressed first and only run the command when it
        // is drawn released again (GTK, a quarter of a second later).
        const std::optional<Probe::Settling> s = probe.timedUntilIdle({last}, 500);
        print("replace_all", s ? std::optional<double>(s->idleMs) : std::nullopt);
        print("replace_all_freeze", s ? std::optional<double>(s->longestMs) : std::nullopt);
        ok = s.has_value();
        step("replace_closed", [&] { return closeDialogs(); });
    }
    // Undo of the last replace all, back in the document.
    if (ok && repeat > 0) {
        const std::optional<Probe::Settling> s = probe.timedUntilIdle({"ctrl+z"}, 500);
        print("undo_replace", s ? std::optional<double>(s->idleMs) : std::nullopt);
        print("undo_replace_freeze", s ? std::optional<double>(s->longestMs) : std::nullopt);
        ok = s.has_value();
    }

    if (ok)
        std::printf("peak_mib %.0f\n", double(peakKiB(probe.child())) / 1024);

    // Closing the program, the changes not saved: from the answer to the question until the process ends.
    if (ok) {
        probe.closeMainWindow();
        if (step("close_question", [&] { return probe.waitWindows(2); }))
            print("close", probe.timedExit({k.dontSave}));
    }
    probe.kill();
    XCloseDisplay(display);
    return ok ? 0 : 1;
}
