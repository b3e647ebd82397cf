#pragma once
// The top-level windows of the X display named by DISPLAY, as a window capture of OBS sees them, and
// which process owns each (its _NET_WM_PID). Its own short connection per call, through xcb: a window
// that vanishes between the list and the reading of its properties is an answer, not a fatal X error.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/resultat.hpp"

namespace plateforme {

struct FenetreX11 {
    std::uint32_t id = 0;
    std::string titre;     // _NET_WM_NAME, else WM_NAME
    std::string instance;  // WM_CLASS, first part
    std::string classe;    // WM_CLASS, second part
    std::optional<pid_t> pid;
};

// The windows the window manager lists (_NET_CLIENT_LIST), else the root window's children. Fails
// without a display ("aucun affichage X11 (DISPLAY non défini)", "impossible d'ouvrir l'affichage X11 …").
Resultat<std::vector<FenetreX11>> fenetres_x11();

// The text of a window property as UTF-8: a STRING property is Latin-1, other text types are UTF-8 (any
// invalid byte replaced), so that a title can always be written into a JSON request.
std::string texte_x11(std::string_view octets, bool latin1);

// Whether `pid` is `racine` or one of its descendants (a launcher script that starts the program).
bool descend_de(pid_t pid, pid_t racine);

// The target of an OBS window capture (xcomposite_input's `capture_window`) as OBS's own window list
// writes it: the window's id, title and WM_CLASS instance, one per line.
std::string cible_capture_x11(const FenetreX11& fenetre);

}  // namespace plateforme
