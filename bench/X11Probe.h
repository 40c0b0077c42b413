#pragma once
// What the probes that drive a program's real window from outside share: the clock, a process's peak
// memory, a window's process and title, and the _NET_WM_PING that tells when the program's event loop
// answers again.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <sys/types.h>

namespace qf::bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// VmHWM of a running process in KiB, -1 when it cannot be read.
inline long peakKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// The first 32-bit value of a window property of `type` (a window, a cardinal...), if it has one.
inline std::optional<unsigned long> windowProperty(Display *display, Window window, const char *name, Atom type)
{
    Atom actualType;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    std::optional<unsigned long> value;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        data && count == 1)
        value = *reinterpret_cast<unsigned long *>(data);
    if (data)
        XFree(data);
    return value;
}

inline bool windowPid(Display *display, Window window, pid_t *pid)
{
    const std::optional<unsigned long> value = windowProperty(display, window, "_NET_WM_PID", XA_CARDINAL);
    if (value)
        *pid = pid_t(*value);
    return value.has_value();
}

inline std::string windowTitle(Display *display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 4096, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        title.assign(reinterpret_cast<char *>(data), count);
    }
    if (data)
        XFree(data);
    if (title.empty()) {
        char *name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

// A 32-bit client message about `window` of type `message`, sent to `target` with `mask`.
inline void sendClientMessage(Display *display, Window target, Window window, const char *message,
                              std::initializer_list<long> data, long mask)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    int i = 0;
    for (long value : data)
        event.xclient.data.l[i++] = value;
    XSendEvent(display, target, False, mask, &event);
}

// The program answers by sending the event back to the root window, with the serial unchanged: select
// SubstructureNotifyMask on the root window to see the answers. The serial tells answers to different
// pings apart.
inline void ping(Display *display, Window window, long serial)
{
    sendClientMessage(display, window, window, "WM_PROTOCOLS",
                      {long(XInternAtom(display, "_NET_WM_PING", False)), serial, long(window)}, NoEventMask);
    XFlush(display);
}

}  // namespace qf::bench
