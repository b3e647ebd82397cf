#pragma once
// The names of the physical keys, as browsers give them in KeyboardEvent.code ("KeyA", "Digit1",
// "NumpadEnter", "ShiftLeft"), by their USB HID usage, the key numbering of the keyboard engine. One
// key has one name everywhere: the input viewer's events, the shortcuts the page sends, the page's
// shortcut editor (which records `event.code`).

#include <cstdint>
#include <optional>
#include <string_view>

namespace capture_clavier {

// Usages the rules of the key names compute with.
namespace usage {
inline constexpr std::uint32_t lettre_a = 0x04;  // to 0x1D for "Z"
inline constexpr std::uint32_t chiffre_1 = 0x1E;  // to 0x26 for "9"
inline constexpr std::uint32_t chiffre_0 = 0x27;
inline constexpr std::uint32_t f1 = 0x3A;         // to 0x45 for F12
inline constexpr std::uint32_t f13 = 0x68;        // to 0x73 for F24
inline constexpr std::uint32_t pave_1 = 0x59;     // to 0x61 for keypad 9
inline constexpr std::uint32_t pave_0 = 0x62;
inline constexpr std::uint32_t pause = 0x48;
inline constexpr std::uint32_t control_gauche = 0xE0;
inline constexpr std::uint32_t shift_gauche = 0xE1;
inline constexpr std::uint32_t alt_gauche = 0xE2;
inline constexpr std::uint32_t meta_gauche = 0xE3;
inline constexpr std::uint32_t control_droit = 0xE4;
inline constexpr std::uint32_t shift_droit = 0xE5;
inline constexpr std::uint32_t alt_droit = 0xE6;
inline constexpr std::uint32_t meta_droit = 0xE7;
}  // namespace usage

// A key whose name is not part of a regular series (letters, digits, keypad digits, function keys),
// with where the name is used: in the input viewer's events, and as the key of a shortcut.
struct ToucheNommee {
    std::uint32_t usage;
    std::string_view nom;
    bool vue;        // reported by the input viewer
    bool raccourci;  // a shortcut may name it (modifier keys may not)
};

const ToucheNommee* touche_nommee(std::uint32_t usage);
const ToucheNommee* touche_nommee(std::string_view nom);

}  // namespace capture_clavier
