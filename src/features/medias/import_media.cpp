#include "features/medias/import_media.hpp"

#include <array>

#include "lib/journal.hpp"

namespace medias {

namespace {

constexpr std::string_view cible = "qiv_deck_2026_lib::features::medias";
constexpr std::array<std::string_view, 10> extensions_acceptees = {"mp4", "webm", "m4v", "mov", "ogv",
                                                                    "png", "jpg", "jpeg", "webp", "gif"};
constexpr ReglesImport regles_media{
    .extensions = extensions_acceptees,
    .taille_max = taille_max_media,
    .refus_extension = "Extension '.{}' non autorisée. Extensions acceptées : {}",
    .trop_volumineux = "Fichier trop volumineux ({} Mio, max {} Mio)",
    .echec_copie = "Impossible de copier le média : {}",
};

}  // namespace

Resultat<std::filesystem::path> valider_chemin_media(std::string_view chemin) {
    return valider_chemin_import(chemin, regles_media);
}

Resultat<std::string> importer_fichier(std::string_view chemin_source, const std::filesystem::path& dossier_medias) {
    auto fichier = importer_dans_medias(chemin_source, dossier_medias, regles_media);
    if (!fichier) return echec(std::move(fichier.error()));
    journal::info(cible, "[Médias] Importé '{}' → '{}'", fichier->nom_original, fichier->nom_unique);
    return std::move(fichier->nom_unique);
}

}  // namespace medias
