/* Asks an X11 window to close the way a window manager's close button does: a WM_DELETE_WINDOW message of
 * the WM_PROTOCOLS protocol, which the toolkit turns into its own close request (GTK's "delete-event").
 * Destroying the window or killing its client, as xdotool can, skips what the program does on a close.
 * Argument: the window's id (decimal or 0x…). Ends with 0 once the message is sent. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage : fermer_fenetre <id de fenêtre>\n");
        return 2;
    }
    const Window fenetre = (Window)strtoul(argv[1], NULL, 0);
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "pas d'affichage\n");
        return 1;
    }
    XEvent e = {0};
    e.xclient.type = ClientMessage;
    e.xclient.window = fenetre;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    const Status envoye = XSendEvent(d, fenetre, False, NoEventMask, &e);
    XSync(d, False);
    XCloseDisplay(d);
    return envoye ? 0 : 1;
}
