#pragma once
// The fixed list of the commands the page may call: each name, where it runs and what it receives.
// Features register the bodies (registre.hpp); the registry checks each body against its entry here, so
// this table is the single list that dispatch, tests and capability checks read.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

enum class ModeCommande : std::uint8_t { tache, fil_principal };

// What a parameter is: one of the shared states (by role), the application handle, or a JSON argument.
enum class GenreParametre : std::uint8_t { obs, chat, http, serveur, app, argument };

enum class TypeArgument : std::uint8_t { texte, nombre, booleen, u16, i32, u32, i64, json, textes, raccourcis };

struct ParametreCommande {
    GenreParametre genre = GenreParametre::argument;
    std::string_view cle;  // camelCase JSON key; empty for states and the application handle
    TypeArgument type = TypeArgument::texte;
    bool optionnel = false;  // a missing key and a JSON null both mean "not given"
};

struct CommandeCatalogue {
    std::string_view nom;
    ModeCommande mode = ModeCommande::tache;
    std::array<ParametreCommande, 8> parametres{};
    std::uint8_t nombre_parametres = 0;

    std::span<const ParametreCommande> liste() const { return {parametres.data(), nombre_parametres}; }
};

inline constexpr std::size_t nombre_commandes = 142;

// Sorted by name.
std::span<const CommandeCatalogue> catalogue_commandes() noexcept;

// Exact byte-for-byte match; allocates nothing.
std::optional<std::size_t> indice_commande(std::string_view nom) noexcept;

// The role key that names a state in error texts ("state", "http", "serveur", "app", "appHandle").
std::string_view cle_role(GenreParametre genre, ModeCommande mode) noexcept;
