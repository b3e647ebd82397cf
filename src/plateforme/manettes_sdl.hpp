#pragma once
// Gamepads through SDL2's game controller layer: its mapping database turns every known pad into one
// standard layout (south/east/west/north buttons, shoulders, sticks, triggers, D-pad). Events are read
// also while another program has the focus. One context at a time: opening waits (bounded) until the
// previous one is closed, as SDL's event queue is process-wide.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/resultat.hpp"

namespace plateforme {

// Logical buttons and axes, in this order.
enum class BoutonManette : std::uint8_t {
    sud, est, ouest, nord, epaule_gauche, epaule_droite, select, start, stick_gauche, stick_droit,
    croix_haut, croix_bas, croix_gauche, croix_droite
};
inline constexpr std::size_t nombre_boutons_manette = 14;

// The D-pad axes of pads that report their D-pad as two axes; SDL's mappings turn those into D-pad
// buttons, so they read as absent here.
enum class AxeManette : std::uint8_t {
    stick_gauche_x, stick_gauche_y, stick_droit_x, stick_droit_y, gachette_gauche, gachette_droite, croix_x, croix_y
};
inline constexpr std::size_t nombre_axes_manette = 8;

struct EvenementManette {
    enum class Genre : std::uint8_t { bouton_enfonce, bouton_relache, axe_change, connectee, deconnectee, autre };
    Genre genre = Genre::autre;
    std::int32_t id = 0;   // SDL's instance id of the pad
    std::string detail;    // the event in words, for the log ("BoutonEnfonce(South)")
};

// A pad as read now. Sticks run from -1 to 1 with down and right positive (as SDL and browsers report);
// triggers from 0 to 1.
struct LectureManette {
    std::string nom;
    std::array<std::uint8_t, 16> uuid{};
    std::optional<std::uint16_t> vendor_id;
    std::optional<std::uint16_t> product_id;
    std::string source_mapping;
    std::array<bool, nombre_boutons_manette> boutons{};
    std::array<bool, nombre_boutons_manette> boutons_mappes{};
    std::array<std::optional<float>, nombre_axes_manette> axes{};
    std::array<bool, nombre_axes_manette> axes_mappes{};
};

class ManettesSdl {
public:
    static Resultat<ManettesSdl> ouvrir();

    ManettesSdl(ManettesSdl&&) noexcept;
    ManettesSdl& operator=(ManettesSdl&&) noexcept;
    ~ManettesSdl();

    // The next pending event; reading brings the pads' state up to date. A pad that connects is opened.
    std::optional<EvenementManette> prochain_evenement();
    // Ids of the connected pads, ascending.
    std::vector<std::int32_t> connectees() const;
    std::optional<LectureManette> lire(std::int32_t id) const;
    // The name of a pad known to this context (also a pad that has just disconnected).
    std::optional<std::string> nom(std::int32_t id) const;

private:
    struct Contexte;
    explicit ManettesSdl(std::unique_ptr<Contexte> contexte);
    std::unique_ptr<Contexte> contexte_;
};

}  // namespace plateforme
