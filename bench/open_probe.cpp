// Starts a program under X11 and measures, from the moment it is started:
//  - window: its first top-level window is mapped;
//  - ready: its window title holds a given text and, after that, it answers a _NET_WM_PING. The ping is
//    answered by the program's event loop, so the answer means the program has finished what it was doing
//    (loading a file, say) and takes input again;
//  - peak: its peak resident memory (VmHWM) once ready and settled.
// Usage: qf_bench_open_probe [--title TEXT] [--timeout SECONDS] [--settle MS] -- program [arguments...]
// Prints one line: "window_ms=... ready_ms=... peak_mib=...". Exit status 1 on a timeout or an error.

#include "X11Probe.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace qf::bench;

int main(int argc, char **argv)
{
    std::string title;
    double timeoutS = 60;
    int settleMs = 300;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--title" && i + 1 < argc)
            title = argv[++i];
        else if (a == "--timeout" && i + 1 < argc)
            timeoutS = std::atof(argv[++i]);
        else if (a == "--settle" && i + 1 < argc)
            settleMs = std::atoi(argv[++i]);
        else if (a == "--") {
            ++i;
            break;
        }
    }
    if (i >= argc) {
        std::fprintf(stderr, "usage: %s [--title TEXT] [--timeout S] [--settle MS] -- program [args...]\n", argv[0]);
        return 2;
    }

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    // Answers to pings come to the root window with either mask, depending on the toolkit.
    XSelectInput(display, root, SubstructureNotifyMask | StructureNotifyMask);
    const Atom pingAtom = XInternAtom(display, "_NET_WM_PING", False);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[i], argv + i);
        std::perror("exec");
        _exit(127);
    }

    Window window = 0;
    double windowMs = -1, readyMs = -1;
    bool titleSeen = false;
    long pingSerial = 0;
    const int fd = ConnectionNumber(display);
    while (readyMs < 0 && msSince(start) < timeoutS * 1000) {
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "the program ended early\n");
            return 1;
        }
        if (!XPending(display)) {
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(fd, &fds);
            timeval tv{0, 20000};
            select(fd + 1, &fds, nullptr, nullptr, &tv);
            // A program busy before its title is known gets asked again now and then.
            if (window && titleSeen)
                ping(display, window, ++pingSerial);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && !window && !event.xmap.override_redirect) {
            pid_t pid = 0;
            if (windowPid(display, event.xmap.window, &pid) && pid == child) {
                window = event.xmap.window;
                windowMs = msSince(start);
                XSelectInput(display, window, PropertyChangeMask | StructureNotifyMask);
                XSync(display, False);
                titleSeen = windowTitle(display, window).find(title) != std::string::npos;
                if (titleSeen)
                    ping(display, window, ++pingSerial);
            }
        } else if (event.type == PropertyNotify && event.xproperty.window == window && !titleSeen) {
            titleSeen = windowTitle(display, window).find(title) != std::string::npos;
            if (titleSeen)
                ping(display, window, ++pingSerial);
        } else if (event.type == ClientMessage && window && event.xclient.window == root &&
                   Atom(event.xclient.data.l[0]) == pingAtom && Window(event.xclient.data.l[2]) == window) {
            if (titleSeen && event.xclient.data.l[1] >= 1)
                readyMs = msSince(start);
        }
    }

    long peak = -1;
    if (readyMs >= 0) {
        // Let the first paint of the document happen before reading the high-water mark.
        std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
        peak = peakKiB(child);
    }
    kill(child, SIGTERM);
    for (int n = 0; n < 50 && waitpid(child, nullptr, WNOHANG) != child; ++n)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);

    if (readyMs < 0) {
        std::fprintf(stderr, "timed out (window %s, title %s)\n", window ? "mapped" : "not mapped",
                     titleSeen ? "seen" : "not seen");
        return 1;
    }
    std::printf("window_ms=%.0f ready_ms=%.0f peak_mib=%.0f\n", windowMs, readyMs, peak / 1024.0);
    return 0;
}
