/* A program with one X11 window, for window-capture tests: its title is the first argument, it names its
 * process (_NET_WM_PID) and class ("FenetreFactice") as desktop toolkits do, and paints itself one colour.
 * It ends on SIGTERM, or by itself after two minutes so that a test that fails never leaves it behind. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* titre = argc > 1 ? argv[1] : "Fenêtre factice";
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "pas d'affichage\n");
        return 1;
    }
    const int ecran = DefaultScreen(d);
    XColor couleur = {.red = 0x2000, .green = 0xc000, .blue = 0x4000, .flags = DoRed | DoGreen | DoBlue};
    XAllocColor(d, DefaultColormap(d, ecran), &couleur);
    Window f = XCreateSimpleWindow(d, RootWindow(d, ecran), 50, 50, 320, 240, 0, 0, couleur.pixel);
    Xutf8SetWMProperties(d, f, titre, titre, NULL, 0, NULL, NULL, NULL);
    XClassHint classe = {.res_name = "fenetre-factice", .res_class = "FenetreFactice"};
    XSetClassHint(d, f, &classe);
    const long pid = getpid();
    XChangeProperty(d, f, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    (const unsigned char*)&pid, 1);
    XSelectInput(d, f, ExposureMask);
    XMapWindow(d, f);
    XFlush(d);
    // Serves its window until it is ended (two minutes at most): it waits for the display's events.
    const time_t fin = time(NULL) + 120;
    struct pollfd affichage = {ConnectionNumber(d), POLLIN, 0};
    while (time(NULL) < fin) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == Expose) XClearWindow(d, f);
        }
        if (poll(&affichage, 1, (int)(fin - time(NULL)) * 1000) < 0 && errno != EINTR) break;
    }
    XCloseDisplay(d);
    return 0;
}
