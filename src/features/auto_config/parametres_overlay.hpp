#pragma once
// What the overlay input "QIV" of the program's scene is given: the settings of a browser source showing
// the overlay page at the canvas size, the lighter object that refreshes it, and, for an OBS without
// browser sources, the window capture of the program's own broadcast window (which shows the same page).

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "lib/asio.hpp"
#include "lib/horloge.hpp"
#include "lib/json.hpp"

class AppHandle;
class ServeurDiffusion;

namespace auto_config {

inline constexpr std::string_view CSS_OVERLAY = "body { background: transparent; margin: 0; padding: 0; overflow: hidden; }";

// {url, width, height, css, reroute_audio: true, shutdown: false}
Json parametres_overlay(const std::string& url, std::uint32_t largeur, std::uint32_t hauteur);
// {url, reroute_audio: true, shutdown: false}: never the size or the CSS.
Json rafraichissement_overlay(const std::string& url);

struct CibleFenetre {
    Json parametres;       // the window capture's input settings
    bool trouvee = false;  // the broadcast window was found on the display
};

// The window capture of the broadcast window. The window is opened first when it is not (in the
// background, at the canvas's size) or given the canvas's size, then looked for on the X display (our own
// process, its title) for at most `delai` by `horloge`: a capture created without it would show nothing.
// Never fails: without the window, the target names its title and class only.
asio::awaitable<CibleFenetre> cible_fenetre_diffusion(AppHandle& app, std::shared_ptr<ServeurDiffusion> serveur,
                                                      std::uint32_t largeur, std::uint32_t hauteur, Horloge& horloge,
                                                      std::chrono::milliseconds delai = std::chrono::seconds(5));

}  // namespace auto_config
