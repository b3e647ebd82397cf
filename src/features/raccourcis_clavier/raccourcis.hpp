#pragma once
// Global keyboard shortcuts. The page owns them (which action is bound to which key combination) and
// hands the whole table to the core; the core watches the bound keys through the keyboard engine and,
// when one goes down with exactly the bound modifiers, emits "raccourci:declenche" {id}. The page runs
// the action. Shortcuts fire whatever window has the focus; the key still reaches that window.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/commandes/arguments.hpp"
#include "lib/contrat/forme.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

class AppHandle;

namespace raccourcis_clavier {

// One row as the page sends it: the action, the physical key by its DOM `code` name, the modifiers.
struct Raccourci {
    std::string id;
    std::string code;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool meta = false;
};
BOOST_DESCRIBE_STRUCT(Raccourci, (), (id, code, ctrl, shift, alt, meta))

// The payload of "raccourci:declenche": the action of the shortcut that went down.
struct RaccourciDeclenche {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(RaccourciDeclenche, (), (id))

inline constexpr contrat::Evenement<RaccourciDeclenche> evenement_declenche{"raccourci:declenche"};

// The usage of a key name as a shortcut key: "KeyA" to "KeyZ", "Digit0" to "Digit9", "Numpad0" to
// "Numpad9" and the keypad's operators and Enter, "F1" to "F24", and the named keys; never a modifier.
// A number may carry one "+" and leading zeros ("Digit+5", "F01").
std::optional<std::uint32_t> code_vers_usage(std::string_view nom);

// Replaces the table with the rows whose key resolves; answers how many were kept.
Resultat<std::uint64_t> raccourcis_definir(std::vector<Raccourci> raccourcis);
// Starts watching (null also when already watching), or the keyboard engine's error text.
Resultat<void> raccourcis_demarrer(std::shared_ptr<AppHandle> app);
// Stops watching; the table stays for a later start.
Resultat<void> raccourcis_arreter();

}  // namespace raccourcis_clavier

template <>
struct DecodeurArgument<std::vector<raccourcis_clavier::Raccourci>> {
    static Resultat<std::vector<raccourcis_clavier::Raccourci>> decoder(const Json& valeur);
};
