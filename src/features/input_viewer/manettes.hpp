#pragma once
// The input viewer's gamepad: every 16 ms the first connected pad is read and "input-viewer:manette"
// is sent when its state changed. Sticks keep one convention from the pad to the page: right and down
// are positive, as SDL and the browsers' Gamepad API report them.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lib/contrat/forme.hpp"
#include "lib/json.hpp"
#include "plateforme/manettes_sdl.hpp"

namespace input_viewer {

// The payload of "input-viewer:manette"; `vendor_id` only when known. Buttons in the standard order:
// A/south, B/east, X/west, Y/north, left and right shoulders, left and right triggers, back, start, left
// and right stick presses, D-pad up, down, left, right, then four unused. Axes: left stick x and y, right
// stick x and y, left and right triggers.
struct EtatManette {
    bool connectee = false;
    std::string id;
    std::array<bool, 20> boutons{};
    std::array<float, 6> axes{};  // a value that is not a number is written null
    contrat::Facultatif<std::uint16_t> vendor_id;
};
BOOST_DESCRIBE_STRUCT(EtatManette, (), (connectee, id, boutons, axes, vendor_id))

inline constexpr contrat::Evenement<EtatManette> evenement_manette{"input-viewer:manette"};

EtatManette etat_manette_deconnectee();

// Equal for the page: same buttons, same axes (exact comparison; not-a-number is never equal), same id.
bool meme_etat(const EtatManette& a, const EtatManette& b);

// The state shown for a pad as read. A pad without D-pad buttons shows its D-pad axes as the D-pad, and
// a retro pad (8BitDo vendor, or a name of the retro list) without either shows its left stick as the
// D-pad (the stick then reads as centred).
EtatManette construire_etat(const plateforme::LectureManette& lecture);

struct Capture;
// The body of the gamepad thread of `capture`: it ends once that capture stops.
void thread_manettes(const std::shared_ptr<Capture>& capture);

}  // namespace input_viewer
