#include "plateforme/manettes_sdl.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <fmt/format.h>
#include <map>
#include <mutex>

namespace plateforme {

namespace {

constexpr SDL_GameControllerButton boutons_sdl[nombre_boutons_manette] = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,           SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,          SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_START,       SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_DPAD_UP,     SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,  SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};

constexpr SDL_GameControllerAxis axes_sdl[nombre_axes_manette] = {
    SDL_CONTROLLER_AXIS_LEFTX,       SDL_CONTROLLER_AXIS_LEFTY,        SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY,      SDL_CONTROLLER_AXIS_TRIGGERLEFT,  SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
    SDL_CONTROLLER_AXIS_INVALID,     SDL_CONTROLLER_AXIS_INVALID,
};

std::string_view nom_type(SDL_GameControllerType type) {
    switch (type) {
        case SDL_CONTROLLER_TYPE_XBOX360: return "Xbox360";
        case SDL_CONTROLLER_TYPE_XBOXONE: return "XboxOne";
        case SDL_CONTROLLER_TYPE_PS3: return "PS3";
        case SDL_CONTROLLER_TYPE_PS4: return "PS4";
        case SDL_CONTROLLER_TYPE_PS5: return "PS5";
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO: return "NintendoSwitchPro";
        case SDL_CONTROLLER_TYPE_VIRTUAL: return "Virtual";
        default: return "Generic";
    }
}

// Sticks from -32768..32767 and triggers from 0..32767 to -1..1 and 0..1.
float normaliser(Sint16 valeur) { return std::clamp(static_cast<float>(valeur) / 32767.0f, -1.0f, 1.0f); }

std::string nom_bouton(Uint8 bouton) {
    const char* nom = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(bouton));
    return nom ? nom : std::to_string(bouton);
}

std::string nom_axe(Uint8 axe) {
    const char* nom = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axe));
    return nom ? nom : std::to_string(axe);
}

// SDL's event queue and joystick list are process-wide: one context reads them at a time.
std::timed_mutex& exclusif() {
    static auto* mutex = new std::timed_mutex;
    return *mutex;
}

}  // namespace

struct ManettesSdl::Contexte {
    std::unique_lock<std::timed_mutex> exclusivite;
    std::map<std::int32_t, SDL_GameController*> ouvertes;
    std::deque<EvenementManette> en_attente;

    void ouvrir_index(int index) {
        if (!SDL_IsGameController(index)) return;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        if (id < 0 || ouvertes.contains(id)) return;
        if (SDL_GameController* manette = SDL_GameControllerOpen(index)) {
            ouvertes[id] = manette;
            en_attente.push_back({EvenementManette::Genre::connectee, id, "Connected"});
        }
    }

    ~Contexte() {
        if (!exclusivite.owns_lock()) return;
        for (auto& [id, manette] : ouvertes) SDL_GameControllerClose(manette);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        // SDL keeps per-thread data (its error text) for threads it did not create until told.
        SDL_TLSCleanup();
    }
};

Resultat<ManettesSdl> ManettesSdl::ouvrir() {
    std::unique_lock exclusivite(exclusif(), std::defer_lock);
    if (!exclusivite.try_lock_for(std::chrono::seconds(2))) return echec("bibliothèque de manettes occupée");
    // A game has the focus while the streamer plays; the program handles its own signals.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::string erreur = SDL_GetError();
        SDL_TLSCleanup();
        return echec(std::move(erreur));
    }
    auto contexte = std::make_unique<Contexte>();
    contexte->exclusivite = std::move(exclusivite);
    // Pads already there when another part of the process had SDL running send no new event.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) contexte->ouvrir_index(i);
    return ManettesSdl(std::move(contexte));
}

ManettesSdl::ManettesSdl(std::unique_ptr<Contexte> contexte) : contexte_(std::move(contexte)) {}
ManettesSdl::ManettesSdl(ManettesSdl&&) noexcept = default;
ManettesSdl& ManettesSdl::operator=(ManettesSdl&&) noexcept = default;
ManettesSdl::~ManettesSdl() = default;

std::optional<EvenementManette> ManettesSdl::prochain_evenement() {
    auto& c = *contexte_;
    SDL_Event e;
    while (c.en_attente.empty() && SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_CONTROLLERDEVICEADDED: c.ouvrir_index(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (auto it = c.ouvertes.find(e.cdevice.which); it != c.ouvertes.end()) {
                    SDL_GameControllerClose(it->second);
                    c.ouvertes.erase(it);
                }
                c.en_attente.push_back({EvenementManette::Genre::deconnectee, e.cdevice.which, "Disconnected"});
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                c.en_attente.push_back({EvenementManette::Genre::bouton_enfonce, e.cbutton.which,
                                        fmt::format("ButtonPressed({})", nom_bouton(e.cbutton.button))});
                break;
            case SDL_CONTROLLERBUTTONUP:
                c.en_attente.push_back({EvenementManette::Genre::bouton_relache, e.cbutton.which,
                                        fmt::format("ButtonReleased({})", nom_bouton(e.cbutton.button))});
                break;
            case SDL_CONTROLLERAXISMOTION:
                c.en_attente.push_back({EvenementManette::Genre::axe_change, e.caxis.which,
                                        fmt::format("AxisChanged({}, {:.3f})", nom_axe(e.caxis.axis), normaliser(e.caxis.value))});
                break;
            default: break;
        }
    }
    if (c.en_attente.empty()) return std::nullopt;
    auto evenement = std::move(c.en_attente.front());
    c.en_attente.pop_front();
    return evenement;
}

std::vector<std::int32_t> ManettesSdl::connectees() const {
    std::vector<std::int32_t> ids;
    for (const auto& [id, manette] : contexte_->ouvertes) {
        if (SDL_GameControllerGetAttached(manette)) ids.push_back(id);
    }
    return ids;
}

std::optional<std::string> ManettesSdl::nom(std::int32_t id) const {
    const auto it = contexte_->ouvertes.find(id);
    if (it == contexte_->ouvertes.end()) return std::nullopt;
    const char* nom = SDL_GameControllerName(it->second);
    return std::string(nom ? nom : "");
}

std::optional<LectureManette> ManettesSdl::lire(std::int32_t id) const {
    const auto it = contexte_->ouvertes.find(id);
    if (it == contexte_->ouvertes.end()) return std::nullopt;
    SDL_GameController* manette = it->second;
    LectureManette lecture;
    const char* nom = SDL_GameControllerName(manette);
    lecture.nom = nom ? nom : "";
    const SDL_JoystickGUID guid = SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(manette));
    std::memcpy(lecture.uuid.data(), guid.data, lecture.uuid.size());
    if (const auto vendor = SDL_GameControllerGetVendor(manette)) lecture.vendor_id = vendor;
    if (const auto produit = SDL_GameControllerGetProduct(manette)) lecture.product_id = produit;
    lecture.source_mapping = nom_type(SDL_GameControllerGetType(manette));
    for (std::size_t i = 0; i < nombre_boutons_manette; ++i) {
        lecture.boutons_mappes[i] = SDL_GameControllerHasButton(manette, boutons_sdl[i]);
        lecture.boutons[i] = lecture.boutons_mappes[i] && SDL_GameControllerGetButton(manette, boutons_sdl[i]);
    }
    for (std::size_t i = 0; i < nombre_axes_manette; ++i) {
        if (axes_sdl[i] == SDL_CONTROLLER_AXIS_INVALID || !SDL_GameControllerHasAxis(manette, axes_sdl[i])) continue;
        lecture.axes_mappes[i] = true;
        lecture.axes[i] = normaliser(SDL_GameControllerGetAxis(manette, axes_sdl[i]));
    }
    return lecture;
}

}  // namespace plateforme
