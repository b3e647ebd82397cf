#pragma once
// What end-to-end tests do to the real program beyond the driver's own calls: wait for a page condition,
// click, measure and drag by real pointer input, type real keys, reach the program's X display (native
// dialogs, xdotool, whole-screen captures), and read or seed its settings file.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/pilote.hpp"
#include "lib/json.hpp"

namespace e2e {

// Whether `script` (a function body) answers true within `delai`.
bool attendre_script(Session& session, const std::string& script, std::chrono::seconds delai = std::chrono::seconds(60));

// Clicks the first element matching `selecteur` through the DOM (fails the test when there is none).
void cliquer(Session& session, std::string_view selecteur);

struct Boite {
    double x, y, largeur, hauteur;
};
// The element's box in the view, or all −1 when there is none.
Boite boite(Session& session, std::string_view selecteur);

// Real pointer input: press at (x, y) of the view, move by (dx, dy) in `etapes` steps of `duree_ms`
// each, release.
void glisser(Session& session, int x, int y, int dx, int dy, int etapes = 4, int duree_ms = 30);
// One mouse as a WebDriver input source performing `etapes`.
Json pointeur(Json etapes);
// Real pointer input: a click at the centre of the first element matching `selecteur`, scrolled into view.
void cliquer_pointeur(Session& session, std::string_view selecteur);
// Real keyboard input: focuses the field matching `selecteur` by a pointer click, clears it, types `texte`.
void saisir(Session& session, std::string_view selecteur, std::string_view texte);

// "DISPLAY=…" and "XAUTHORITY=…" of the program's window, for X tools run beside it.
std::vector<std::string> affichage_programme(const Session& session);
// Runs an X tool (xdotool, setxkbmap…) of /usr/bin on the program's display; true when it ended with
// status 0 within 10 s.
bool outil_affichage(const Session& session, std::vector<std::string> arguments);
// Windows of the program's display whose title is exactly `titre` (xdotool ids, one per line).
std::string fenetres_titrees(const Session& session, std::string_view titre);
// The whole virtual screen as a PNG in the artefacts folder (the web view's own captures miss native windows).
void capturer_ecran_entier(const Session& session, std::string_view nom);
// One X window (`import -window`) as a PNG in the artefacts folder; answers its path.
std::filesystem::path capturer_fenetre(const Session& session, const std::string& fenetre, std::string_view nom);
// The colour {r, g, b} of a pixel of a PNG (ImageMagick), or an empty list when it cannot be read.
std::vector<int> couleur_pixel(const std::filesystem::path& png, int x, int y);
// Waits (bounded) for a window titled exactly `titre` and answers its id, or an empty text.
std::string attendre_fenetre(const Session& session, std::string_view titre, std::chrono::seconds delai = std::chrono::seconds(20));
// Ids of the visible windows of the program's display.
std::vector<std::string> fenetres_visibles(const Session& session);
// Waits (bounded) for a visible window that is not among `avant` (a dialog without a title).
std::string attendre_nouvelle_fenetre(const Session& session, const std::vector<std::string>& avant,
                                      std::chrono::seconds delai = std::chrono::seconds(20));
// Answers the native file dialog that opened after `avant` was taken, as a user typing the path would.
void choisir_fichier(const Session& session, const std::vector<std::string>& avant, const std::filesystem::path& chemin);
// Answers a native file dialog that allows several files with every file of `dossier` that its filter
// shows, as a user would: the folder typed in the location bar, then select all and open.
void choisir_tous_fichiers(const Session& session, const std::vector<std::string>& avant, const std::filesystem::path& dossier);
// Focuses an X window, then sends it a key as a keyboard would.
void touche_fenetre(const Session& session, const std::string& fenetre, std::string_view touche);
// Focuses an X window, then types the text in it.
void taper_fenetre(const Session& session, const std::string& fenetre, std::string_view texte);
// Clicks an X window at a fraction of its size ((0.75, 0.85): right half, near the bottom).
void cliquer_fenetre(const Session& session, const std::string& fenetre, double fx, double fy);
// An X window's place on the screen and size (its inside, without a window manager's frame).
std::optional<Boite> geometrie_fenetre(const Session& session, const std::string& fenetre);

// A settings file in which the welcome modal was already seen: the dashboard starts without it. `autres`
// adds keys to it.
void bienvenue_deja_vue(const std::filesystem::path& home, const Json& autres = Json::object());
// The scenes of a settings file (for `bienvenue_deja_vue`'s "scenes"): one active scene holding one chat widget
// of 480×1000 at the left of the canvas.
Json scenes_widget_chat();
// A picture of one colour (ffmpeg's "0xrrggbb") in the media folder of that HOME, as if imported.
void media_couleur_unie(const std::filesystem::path& home, std::string_view nom, std::string_view couleur);
// A stereo sine of `frequence` Hz lasting `secondes`, as an MP3 (ffmpeg) in the media folder of that HOME.
void media_sinus(const std::filesystem::path& home, std::string_view nom, int frequence, double secondes);
// The Twitch tokens record as the sign-in leaves it in the vault ("twitch_client"/"tokens", for the
// broadcaster "streameuse", id 424242), under the vault password the program keeps in the keyring.
void ecrire_tokens_twitch(Session& session, std::string_view token);
// The program's settings file, or null while it cannot be read.
Json fichier_parametres(const Session& session);

// The program's own process (not WebKit's), or −1.
pid_t pid_programme(const Session& session);

// Opens the broadcast window with its command and gives its handle once the driver sees it (empty if it
// never shows); the session stays on the window it was on.
std::string ouvrir_fenetre_diffusion(Session& session, std::chrono::seconds delai = std::chrono::seconds(30));

// The main window closed by its close button, as a window manager sends it; the program's end awaited,
// through its own exit handling.
void fermer_fenetre_principale(Session& session);

// Restart on the same HOME, as a streamer does between two days: the window closed as above (the page
// saves what waits, the program's exit handling runs in full), its end awaited and checked clean (no
// sanitizer report), then the program
// started again on the same data, session bus, keyring and display, and the dashboard drawn. `arrete`
// runs while no program runs (to check what it left, or change its files). Answers where the new run's
// lines begin in the log.
std::size_t redemarrer_meme_home(Session& session, const std::function<void()>& arrete = {});

// True once the frame of the dashboard is drawn.
inline constexpr const char* tableau_pret = "return document.querySelector('.app .sidebar') !== null";

}  // namespace e2e
