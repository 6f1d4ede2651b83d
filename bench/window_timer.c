/* Times a program's window from the X server's own events:
 *
 *   window_timer SECONDS PROGRAM [ARG...]
 *
 * starts PROGRAM on $DISPLAY and prints, in milliseconds from the start,
 * when its first top-level window was mapped and when the first damage
 * (drawing) reached a top-level window of it, then its proportional set
 * size (Pss, KiB) SECONDS after the start; then it ends the program.
 * Polling tools (xdotool --sync looks every half second) cannot time this.
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* Windows may go before we look at them: such errors are expected. */
static int ignore_errors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

static long pss_kib(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/smaps_rollup", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    char line[256];
    long pss = -1;
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, "Pss:", 4) == 0) {
            pss = strtol(line + 4, NULL, 10);
            break;
        }
    }
    fclose(f);
    return pss;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: window_timer SECONDS PROGRAM [ARG...]\n");
        return 2;
    }
    const double wait_ms = atof(argv[1]) * 1e3;
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "window_timer: no display\n");
        return 2;
    }
    int damage_event = 0, damage_error = 0;
    if (!XDamageQueryExtension(d, &damage_event, &damage_error)) {
        fprintf(stderr, "window_timer: the server has no DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    const double start = now_ms();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    double mapped = -1, drawn = -1;
    const int fd = ConnectionNumber(d);
    while (now_ms() - start < wait_ms) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
                XWindowAttributes a;
                if (XGetWindowAttributes(d, e.xcreatewindow.window, &a) && a.class == InputOutput) {
                    XDamageCreate(d, e.xcreatewindow.window, XDamageReportNonEmpty);
                }
            } else if (e.type == MapNotify && e.xmap.event == root && mapped < 0) {
                mapped = now_ms() - start;
            } else if (e.type == damage_event + XDamageNotify) {
                XDamageNotifyEvent* de = (XDamageNotifyEvent*)&e;
                if (drawn < 0) drawn = now_ms() - start;
                XDamageSubtract(d, de->damage, None, None);
            }
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            fprintf(stderr, "window_timer: %s ended early\n", argv[2]);
            return 1;
        }
        fd_set in;
        FD_ZERO(&in);
        FD_SET(fd, &in);
        struct timeval tv = {0, 2000};
        select(fd + 1, &in, NULL, NULL, &tv);
    }
    const long pss = pss_kib(pid);
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(10000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    printf("%.1f %.1f %ld\n", mapped, drawn, pss);
    return mapped >= 0 && drawn >= 0 ? 0 : 1;
}
