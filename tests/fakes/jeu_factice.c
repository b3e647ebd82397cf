/* A game for the auto-splitter to attach to: values at known places of its memory, which it prints at
 * start as one JSON line (addresses relative to its main module's base unless named "adresse_…"), and
 * which change on signals or on a schedule:
 *   SIGUSR1  the counter (and the value at the end of the pointer chain) goes up by one
 *   SIGUSR2  the loading flag flips
 *   --periode MS   the counter goes up every MS milliseconds, and the loading flag flips every 4th step
 *   --wine DIR     looks like a Windows program run by Wine (run this file copied as "wine64-preloader"):
 *                  writes DIR/NAME.exe (--nom NAME, "Jeu" by default), a 32-bit Windows image, maps it at
 *                  0x400000 as its program, takes its name, and keeps a 4-byte pointer at image + 0x1000
 *                  to a value at 0x600010
 * It ends on SIGTERM or SIGINT, and by itself after --duree S seconds. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

extern char __executable_start;

struct Valeur {
    int64_t avant;
    volatile int32_t valeur; /* at 0x8 */
};

struct Niveau {
    int64_t rembourrage[2];
    struct Valeur* suivant; /* at 0x10 */
};

/* A byte signature nobody else has, followed by the counter's twin. */
static volatile uint8_t signature[24] = {0x51, 0x49, 0x56, 0x2D, 0x4A, 0x45, 0x55, 0x21, 0xA5, 0x5A, 0x3C, 0xC3,
                                         0x07, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
static volatile int32_t compteur = 0;
static volatile uint8_t chargement = 0;
static volatile double temps_jeu = 12.5;
static volatile float pas_un_nombre = NAN;
static volatile uint32_t tous_les_bits = 0xFFFFFFFFu;
static char nom_utf8[32] = "Niveau 1";
static uint16_t nom_utf16[16] = {'J', 'e', 'u', 0};
static struct Niveau* volatile racine = NULL;
static struct Niveau* volatile chaine_nulle = NULL;
static volatile sig_atomic_t fin = 0;

static void sur_signal(int numero) {
    if (numero == SIGUSR1) {
        ++compteur;
        ++racine->suivant->valeur;
    } else if (numero == SIGUSR2) {
        chargement = !chargement;
    } else {
        fin = 1;
    }
}

static uintptr_t rel(const volatile void* adresse) { return (uintptr_t)adresse - (uintptr_t)&__executable_start; }

/* A page followed by one that is not mapped: reads that cross into it must fail. */
static uint8_t* page_bordee(void) {
    const long page = sysconf(_SC_PAGESIZE);
    uint8_t* zone = mmap(NULL, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (zone == MAP_FAILED) return NULL;
    munmap(zone + page, page);
    memset(zone + page - 4, 0x41, 4);
    return zone + page - 4;
}

static void ecrire_le(uint8_t* o, size_t pos, uint64_t valeur, int taille) {
    for (int i = 0; i < taille; ++i) o[pos + i] = (uint8_t)(valeur >> (8 * i));
}

/* A 32-bit Windows image as Wine maps a program: headers, then room for the program's data. */
static int faire_wine(const char* dossier, const char* nom) {
    char chemin[4096], nom_processus[16];
    snprintf(chemin, sizeof chemin, "%s/%s.exe", dossier, nom);
    snprintf(nom_processus, sizeof nom_processus, "%s.exe", nom);
    uint8_t image[0x2000];
    memset(image, 0, sizeof image);
    image[0] = 'M';
    image[1] = 'Z';
    ecrire_le(image, 0x3C, 0x80, 4);
    memcpy(image + 0x80, "PE\0\0", 4);
    ecrire_le(image, 0x84, 0x14C, 2);       /* i386 */
    ecrire_le(image, 0x98, 0x10B, 2);       /* PE32 */
    ecrire_le(image, 0x98 + 16, 0x1234, 4); /* entry point */
    ecrire_le(image, 0x98 + 56, 0x3000, 4); /* size of the loaded image */
    const int fd = open(chemin, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
    if (fd < 0 || write(fd, image, sizeof image) != (ssize_t)sizeof image) return -1;
    uint8_t* programme = mmap((void*)0x400000, sizeof image, PROT_READ | PROT_WRITE | PROT_EXEC,
                              MAP_PRIVATE | MAP_FIXED_NOREPLACE, fd, 0);
    close(fd);
    uint8_t* donnees = mmap((void*)0x600000, 0x1000, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (programme != (void*)0x400000 || donnees != (void*)0x600000) return -1;
    ecrire_le(programme, 0x1000, 0x600000, 4);
    ecrire_le(donnees, 0x10, 4242, 4);
    prctl(PR_SET_NAME, nom_processus);
    return 0;
}

int main(int argc, char** argv) {
    long periode_ms = 0, duree_s = 0;
    const char* wine = NULL;
    const char* nom = "Jeu";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--periode") == 0) periode_ms = atol(argv[i + 1]);
        else if (strcmp(argv[i], "--duree") == 0) duree_s = atol(argv[i + 1]);
        else if (strcmp(argv[i], "--wine") == 0) wine = argv[i + 1];
        else if (strcmp(argv[i], "--nom") == 0) nom = argv[i + 1];
    }
    struct Valeur* valeur = calloc(1, sizeof *valeur);
    racine = calloc(1, sizeof *racine);
    if (valeur == NULL || racine == NULL) return 1;
    racine->suivant = valeur;
    valeur->valeur = 100;
    uint8_t* bordure = page_bordee();
    if (wine != NULL && faire_wine(wine, nom) != 0) {
        fprintf(stderr, "jeu factice : image Wine impossible : %s\n", strerror(errno));
        return 1;
    }

    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = sur_signal;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGUSR1);
    sigaddset(&action.sa_mask, SIGUSR2);
    const int signaux[] = {SIGUSR1, SIGUSR2, SIGTERM, SIGINT, SIGALRM};
    for (size_t s = 0; s < sizeof signaux / sizeof signaux[0]; ++s) sigaction(signaux[s], &action, NULL);
    if (duree_s > 0) alarm((unsigned)duree_s);

    printf("{\"compteur\":%zu,\"chargement\":%zu,\"temps_jeu\":%zu,\"pas_un_nombre\":%zu,\"tous_les_bits\":%zu,"
           "\"nom_utf8\":%zu,\"nom_utf16\":%zu,\"racine\":%zu,\"chaine_nulle\":%zu,\"suivant\":%zu,\"valeur\":%zu,"
           "\"signature\":%zu,\"adresse_base\":%zu,\"adresse_bordure\":%zu}\n",
           (size_t)rel(&compteur), (size_t)rel(&chargement), (size_t)rel(&temps_jeu), (size_t)rel(&pas_un_nombre),
           (size_t)rel(&tous_les_bits), (size_t)rel(nom_utf8), (size_t)rel(nom_utf16), (size_t)rel(&racine),
           (size_t)rel(&chaine_nulle), offsetof(struct Niveau, suivant), offsetof(struct Valeur, valeur),
           (size_t)rel(signature), (size_t)(uintptr_t)&__executable_start, (size_t)(uintptr_t)bordure);
    fflush(stdout);

    long pas = 0;
    while (!fin) {
        if (periode_ms <= 0) {
            pause();
            continue;
        }
        struct timespec attente = {periode_ms / 1000, (periode_ms % 1000) * 1000000L};
        nanosleep(&attente, NULL);  // temps physique : the game's own clock, which --periode sets
        raise(SIGUSR1);
        if (++pas % 4 == 0) raise(SIGUSR2);
    }
    return 0;
}
