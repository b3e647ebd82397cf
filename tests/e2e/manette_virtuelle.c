// A gamepad for end-to-end tests of the real program, which sees no pad on a test machine. Loaded into
// the program with LD_PRELOAD: when the program opens SDL's game controller subsystem, an SDL virtual
// pad is plugged in, and its sticks and buttons follow the lines written to the FIFO named by
// QIV_MANETTE_VIRTUELLE: "axe <0-5> <-32768..32767>" or "bouton <0-14> <0|1>". Other processes that load
// it (the driver, the display server) are left alone: it acts only inside a process that uses SDL.
#define _GNU_SOURCE
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static pthread_mutex_t verrou = PTHREAD_MUTEX_INITIALIZER;
static SDL_Joystick* manette = NULL;
static int indice = -1;
static int lecteur_lance = 0;
// The FIFO's reader, joined when the program unloads this library.
static pthread_t lecteur;
static const char* chemin_fifo = NULL;
static volatile int fin_demandee = 0;

// SDL's own functions, from the program's copy of the library (this one is not linked to it).
#define SDL_DE(nom) ((__typeof__(&nom))dlsym(RTLD_DEFAULT, #nom))

static void* lire_commandes(void* chemin) {
    char ligne[128];
    for (;;) {
        FILE* fifo = fopen((const char*)chemin, "r");  // waits for a writer
        if (fifo == NULL) return NULL;
        while (fgets(ligne, sizeof ligne, fifo) != NULL) {
            char genre[16] = "";
            int numero = 0, valeur = 0;
            if (strncmp(ligne, "fin", 3) == 0 && fin_demandee) {
                fclose(fifo);
                return NULL;
            }
            if (sscanf(ligne, "%15s %d %d", genre, &numero, &valeur) != 3) continue;
            pthread_mutex_lock(&verrou);
            if (manette != NULL && strcmp(genre, "axe") == 0) SDL_DE(SDL_JoystickSetVirtualAxis)(manette, numero, (Sint16)valeur);
            if (manette != NULL && strcmp(genre, "bouton") == 0) SDL_DE(SDL_JoystickSetVirtualButton)(manette, numero, (Uint8)valeur);
            pthread_mutex_unlock(&verrou);
        }
        fclose(fifo);
        if (fin_demandee) return NULL;
    }
}

// At the program's exit: the reader, waiting for a writer or a line, gets its last line and is joined.
__attribute__((destructor)) static void arreter_lecteur(void) {
    if (!lecteur_lance) return;
    fin_demandee = 1;
    const int fd = open(chemin_fifo, O_WRONLY | O_NONBLOCK);
    if (fd < 0) return;  // no reader holds the FIFO: the thread has ended already
    const char fin[] = "fin\n";
    (void)!write(fd, fin, sizeof fin - 1);
    close(fd);
    pthread_join(lecteur, NULL);
}

static void brancher(void) {
    const char* chemin = getenv("QIV_MANETTE_VIRTUELLE");
    if (chemin == NULL) return;
    SDL_VirtualJoystickDesc d;
    memset(&d, 0, sizeof d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    d.button_mask = (1u << d.nbuttons) - 1;
    d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    d.vendor_id = 0x045E;
    d.product_id = 0x028E;
    d.name = "Manette virtuelle QIV";
    pthread_mutex_lock(&verrou);
    indice = SDL_DE(SDL_JoystickAttachVirtualEx)(&d);
    manette = indice >= 0 ? SDL_DE(SDL_JoystickOpen)(indice) : NULL;
    pthread_mutex_unlock(&verrou);
    if (!lecteur_lance) {
        chemin_fifo = chemin;
        lecteur_lance = pthread_create(&lecteur, NULL, lire_commandes, (void*)chemin) == 0;
    }
}

static void debrancher(void) {
    pthread_mutex_lock(&verrou);
    if (manette != NULL) {
        SDL_DE(SDL_JoystickClose)(manette);
        SDL_DE(SDL_JoystickDetachVirtual)(indice);
    }
    manette = NULL;
    indice = -1;
    pthread_mutex_unlock(&verrou);
}

int SDL_InitSubSystem(Uint32 drapeaux) {
    int (*vrai)(Uint32) = (int (*)(Uint32))dlsym(RTLD_NEXT, "SDL_InitSubSystem");
    const int resultat = vrai(drapeaux);
    if (resultat == 0 && (drapeaux & SDL_INIT_GAMECONTROLLER)) brancher();
    return resultat;
}

void SDL_QuitSubSystem(Uint32 drapeaux) {
    void (*vrai)(Uint32) = (void (*)(Uint32))dlsym(RTLD_NEXT, "SDL_QuitSubSystem");
    if (drapeaux & SDL_INIT_GAMECONTROLLER) debrancher();
    vrai(drapeaux);
}
