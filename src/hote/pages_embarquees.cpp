#include "hote/pages_embarquees.hpp"

#include <algorithm>

#include <brotli/decode.h>

namespace pages_embarquees {

std::span<const Entree> entrees() noexcept { return {genere::table, genere::nombre_entrees}; }

std::span<const std::string_view> empreintes_scripts() noexcept {
    return {genere::empreintes_scripts, genere::nombre_empreintes};
}

const Entree* trouver(std::string_view cle) noexcept {
    const auto tout = entrees();
    const auto it = std::ranges::lower_bound(tout, cle, {}, &Entree::cle);
    return (it != tout.end() && it->cle == cle) ? &*it : nullptr;
}

std::optional<std::string> decoder(const Entree& entree) {
    std::string sortie(entree.taille_decodee, '\0');
    std::size_t taille = sortie.size();
    const auto resultat =
        BrotliDecoderDecompress(entree.taille_compressee, qiv_pages_donnees + entree.debut, &taille,
                                reinterpret_cast<uint8_t*>(sortie.data()));
    if (resultat != BROTLI_DECODER_RESULT_SUCCESS || taille != entree.taille_decodee) return std::nullopt;
    return sortie;
}

}  // namespace pages_embarquees
