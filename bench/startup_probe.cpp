// startup_probe: starts a program on the X display, waits for its first top-level window to
// be mapped and then drawn, ends the program and prints how long that took and its peak
// memory. The program is watched from outside only: it gets no arguments or settings of ours.
//
//   startup_probe [--timeout SECONDS] [--settle MS] [--last MS] [--pictures] [--shot FILE.ppm]
//                 PROGRAM [ARGUMENTS...]
//
// With --settle the program runs on for MS milliseconds after its first drawing before it is
// ended, so that its peak memory includes the work it leaves until after its first picture.
// With --last the window is watched on after its first drawing until MS milliseconds pass
// without any, so that a start-up whose picture comes in pieces is timed to its last piece;
// --pictures also reads the window's pixels at each drawing and counts how often they changed.
//
// Prints one line on success:
//   pid=4242 map_ms=12.34 paint_ms=56.78 maxrss_kib=31744 cpu_ms=40.1 minflt=5120
// (times since the program was started; CPU time and page faults are the program's own, to
// its end; the pid names valgrind's output file). --last adds
//   last_ms=57.01 drawings=2 first_whole=1
// (the last drawing's time, the window's damage reports from the first on, each cleared as it
// came, and whether the first covered the whole window); --pictures adds pictures=1, the
// different pictures the window showed at those reports.
// Exit status: 0 measured, 1 the program failed or timed out, 2 usage or display error.
//
// Under valgrind, pass valgrind as PROGRAM: it runs the program in its own process, so the
// window's _NET_WM_PID is still the pid we started.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Options {
    double timeoutMs = 30'000;
    double settleMs = 0;
    double lastQuietMs = -1; // no watch after the first drawing
    bool pictures = false;
    std::string shotPath;
    std::vector<char *> command;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr,
                 "usage: startup_probe [--timeout SECONDS] [--settle MS] [--last MS] "
                 "[--pictures] [--shot FILE.ppm] PROGRAM [ARGS...]\n");
    std::exit(2);
}

Options parseOptions(int argc, char **argv)
{
    Options options;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--pictures") {
            options.pictures = true;
            continue;
        }
        if (i + 1 >= argc)
            usage();
        if (arg == "--timeout") {
            char *end = nullptr;
            const double seconds = std::strtod(argv[++i], &end);
            if (*end != '\0' || seconds <= 0)
                usage();
            options.timeoutMs = seconds * 1e3;
        } else if (arg == "--settle") {
            char *end = nullptr;
            const double ms = std::strtod(argv[++i], &end);
            if (*end != '\0' || ms < 0)
                usage();
            options.settleMs = ms;
        } else if (arg == "--last") {
            char *end = nullptr;
            const double ms = std::strtod(argv[++i], &end);
            if (*end != '\0' || ms <= 0)
                usage();
            options.lastQuietMs = ms;
        } else if (arg == "--shot") {
            options.shotPath = argv[++i];
        } else {
            usage();
        }
    }
    if (i >= argc || (options.pictures && options.lastQuietMs < 0))
        usage();
    options.command.assign(argv + i, argv + argc);
    options.command.push_back(nullptr);
    return options;
}

// Xlib reports a window that vanished between an event and our request as an error; a
// program that destroys its windows early must not end the probe.
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

long windowPid(Display *display, Window window, Atom netWmPid)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success
        && data != nullptr && format == 32 && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long *>(data));
    if (data != nullptr)
        XFree(data);
    return pid;
}

// What the window shows, as 0xRRGGBB pixels row by row; empty if it cannot be read.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned long> pixels;
    bool operator==(const Picture &) const = default;
};

Picture readPicture(Display *display, Window window)
{
    Picture picture;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return picture;
    XImage *image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return picture;
    picture.width = image->width;
    picture.height = image->height;
    picture.pixels.reserve(static_cast<size_t>(image->width) * static_cast<size_t>(image->height));
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            picture.pixels.push_back(XGetPixel(image, x, y) & 0xffffff);
    XDestroyImage(image);
    return picture;
}

// A binary PPM of what the window shows, to check by eye that the first damage is the
// program's own drawing and not a bare background.
bool saveShot(Display *display, Window window, const std::string &path)
{
    const Picture picture = readPicture(display, window);
    if (picture.pixels.empty())
        return false;
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
    for (const unsigned long pixel : picture.pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>((pixel >> 16) & 0xff),
                                      static_cast<unsigned char>((pixel >> 8) & 0xff),
                                      static_cast<unsigned char>(pixel & 0xff)};
        std::fwrite(rgb, 1, sizeof rgb, file);
    }
    return std::fclose(file) == 0;
}

pid_t startProgram(const Options &options)
{
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(options.command[0], options.command.data());
        std::fprintf(stderr, "startup_probe: cannot start %s: %s\n", options.command[0],
                     std::strerror(errno));
        _exit(127);
    }
    return pid;
}

struct Usage {
    long maxRssKib = -1;
    double cpuMs = 0; // user and system time
    long minorFaults = 0;
};

double toMs(const timeval &t)
{
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// Ends the program by SIGTERM, as a session manager would, and returns what it used;
// maxRssKib is -1 if it had to be killed.
Usage endProgram(pid_t pid, double deadlineMs)
{
    kill(pid, SIGTERM);
    for (;;) {
        int status = 0;
        rusage usage{};
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            return {usage.ru_maxrss, toMs(usage.ru_utime) + toMs(usage.ru_stime), usage.ru_minflt};
        if (done < 0)
            return {};
        if (nowMs() > deadlineMs) {
            std::fprintf(stderr, "startup_probe: the program did not end on SIGTERM\n");
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return {};
        }
        usleep(2000);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = parseOptions(argc, argv);

    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "startup_probe: cannot open the X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreXError);
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "startup_probe: the X server has no DAMAGE extension\n");
        return 2;
    }
    int major = 1, minor = 1;
    XDamageQueryVersion(display, &major, &minor);
    const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    const Window root = DefaultRootWindow(display);
    // Our connection must not leak into the program.
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    // Created and mapped top-levels are reported on the root; selected before the program
    // starts so that none is missed.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double startMs = nowMs();
    const pid_t pid = startProgram(options);
    if (pid < 0) {
        std::perror("startup_probe: fork");
        return 2;
    }
    const double deadlineMs = startMs + options.timeoutMs;

    // Damage is watched on every new top-level from its creation, before it can be drawn;
    // under Xvfb without a window manager they are all the program's.
    std::map<Window, Damage> damages;
    Window target = None;
    double mapMs = -1, paintMs = -1;
    // After the first drawing, with --last: the drawings that follow it.
    double lastMs = -1;
    int drawings = 0, pictures = 0;
    bool firstWhole = false;
    Picture shown;
    const bool watchOn = options.lastQuietMs > 0;
    const int fd = ConnectionNumber(display);
    const auto quiet = [&] { return paintMs >= 0 && (!watchOn || nowMs() - startMs - lastMs >= options.lastQuietMs); };
    while (!quiet()) {
        while (XPending(display) > 0 && !quiet()) {
            XEvent event{};
            XNextEvent(display, &event);
            const double at = nowMs();
            if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
                const Window window = event.xcreatewindow.window;
                damages[window] = XDamageCreate(display, window, XDamageReportNonEmpty);
                XFlush(display);
            } else if (event.type == MapNotify && target == None
                       && event.xmap.event == root) {
                const Window window = event.xmap.window;
                const long owner = windowPid(display, window, netWmPid);
                if (owner == pid || (owner < 0 && damages.count(window) > 0)) {
                    target = window;
                    mapMs = at - startMs;
                }
            } else if (event.type == damageEvent + XDamageNotify) {
                const auto &notify = reinterpret_cast<const XDamageNotifyEvent &>(event);
                const bool onTarget = notify.drawable == target && target != None;
                if (onTarget && paintMs < 0) {
                    paintMs = at - startMs;
                    firstWhole = notify.area.x <= 0 && notify.area.y <= 0
                        && notify.area.width >= notify.geometry.width
                        && notify.area.height >= notify.geometry.height;
                }
                if (onTarget) {
                    lastMs = at - startMs;
                    ++drawings;
                }
                if (onTarget && !watchOn)
                    continue; // the first drawing is all that is timed
                // Drawing before the map (or on another window) does not count; clear it
                // so that the next drawing is reported again.
                XDamageSubtract(display, notify.damage, None, None);
                XFlush(display);
                // Read after the clearing, so that a drawing that comes while it is read is
                // reported again and its picture read too.
                if (onTarget && options.pictures) {
                    Picture now = readPicture(display, target);
                    if (pictures == 0 || !(now == shown))
                        ++pictures;
                    shown = std::move(now);
                }
            }
        }
        if (quiet())
            break;

        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "startup_probe: the program ended (status %d) %s\n", status,
                         paintMs >= 0 ? "while its window was watched after its first drawing"
                                      : target == None ? "before drawing a window"
                                                       : "before drawing its window");
            return 1;
        }
        const double left = deadlineMs - nowMs();
        if (left <= 0) {
            std::fprintf(stderr, "startup_probe: %s within the timeout\n",
                         paintMs >= 0 ? "the window did not stop being drawn"
                                      : target == None ? "no window was mapped"
                                                       : "no drawing on the window");
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return 1;
        }
        // Wakes on the next X event at once; the cap only bounds how late a crash or the end
        // of the watch is seen.
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, left < 20 ? static_cast<int>(left) + 1 : 20);
    }

    if (!options.shotPath.empty() && !saveShot(display, target, options.shotPath))
        std::fprintf(stderr, "startup_probe: cannot save %s\n", options.shotPath.c_str());
    if (options.settleMs > 0)
        usleep(static_cast<useconds_t>(options.settleMs * 1e3));
    const Usage usage = endProgram(pid, nowMs() + options.timeoutMs);
    XCloseDisplay(display);
    if (usage.maxRssKib < 0)
        return 1;
    std::printf("pid=%ld map_ms=%.2f paint_ms=%.2f maxrss_kib=%ld cpu_ms=%.1f minflt=%ld",
                static_cast<long>(pid), mapMs, paintMs, usage.maxRssKib, usage.cpuMs,
                usage.minorFaults);
    if (watchOn)
        std::printf(" last_ms=%.2f drawings=%d first_whole=%d", lastMs, drawings, firstWhole ? 1 : 0);
    if (options.pictures)
        std::printf(" pictures=%d", pictures);
    std::printf("\n");
    return 0;
}
