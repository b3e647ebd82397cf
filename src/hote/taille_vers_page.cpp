#include "hote/taille_vers_page.hpp"

#include <fmt/format.h>

namespace {

constexpr std::size_t mio = 1024 * 1024;

// Rounded up: a value refused for its size never reads as the cap itself.
std::size_t en_mio(std::size_t taille) { return (taille + mio - 1) / mio; }

}  // namespace

std::string texte_reponse_trop_grande(std::string_view commande, std::size_t taille) {
    return fmt::format("Réponse de « {} » refusée : {} Mio, plus que les {} Mio qu'une réponse peut porter jusqu'à la page",
                       commande, en_mio(taille), taille_max_vers_page / mio);
}

std::string texte_evenement_trop_grand(std::string_view evenement, std::size_t taille) {
    return fmt::format("Événement « {} » non transmis : {} Mio, plus que les {} Mio qu'un événement peut porter jusqu'à la page",
                       evenement, en_mio(taille), taille_max_vers_page / mio);
}
