#pragma once
// The one logging entry point of the program. Every record carries a level and a target (the module
// path, e.g. "qiv_deck_2026_lib::features::twitch"); the filter decides per target what is written.
//   journal::info(cible, "[OBS] Connecté à {}", url);
// Messages are formatted only when the record passes the filter.

#include <cstdint>
#include <string_view>

#include <fmt/format.h>

namespace journal {

enum class Niveau : std::uint8_t { erreur = 1, attention = 2, info = 3, debug = 4, trace = 5 };

// Target of start-up, the setup step and the exit handler; other modules append their path to it.
inline constexpr std::string_view cible_racine = "qiv_deck_2026_lib";

bool actif(Niveau niveau, std::string_view cible) noexcept;
void ecrire(Niveau niveau, std::string_view cible, std::string_view message) noexcept;

template <class... A>
void journaliser(Niveau niveau, std::string_view cible, fmt::format_string<A...> format, A&&... args) {
    if (actif(niveau, cible)) ecrire(niveau, cible, fmt::format(format, std::forward<A>(args)...));
}

template <class... A>
void erreur(std::string_view cible, fmt::format_string<A...> format, A&&... args) {
    journaliser(Niveau::erreur, cible, format, std::forward<A>(args)...);
}
template <class... A>
void attention(std::string_view cible, fmt::format_string<A...> format, A&&... args) {
    journaliser(Niveau::attention, cible, format, std::forward<A>(args)...);
}
template <class... A>
void info(std::string_view cible, fmt::format_string<A...> format, A&&... args) {
    journaliser(Niveau::info, cible, format, std::forward<A>(args)...);
}
template <class... A>
void debug(std::string_view cible, fmt::format_string<A...> format, A&&... args) {
    journaliser(Niveau::debug, cible, format, std::forward<A>(args)...);
}
template <class... A>
void trace(std::string_view cible, fmt::format_string<A...> format, A&&... args) {
    journaliser(Niveau::trace, cible, format, std::forward<A>(args)...);
}

}  // namespace journal
