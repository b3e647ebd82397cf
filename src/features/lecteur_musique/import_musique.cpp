#include "features/lecteur_musique/import_musique.hpp"

#include <array>

#include "features/lecteur_musique/audio_obs.hpp"
#include "lib/journal.hpp"
#include "lib/runtime.hpp"

namespace lecteur_musique {

namespace {

constexpr std::array<std::string_view, 8> extensions_audio = {"mp3", "wav", "ogg", "flac", "m4a", "aac", "opus", "weba"};
constexpr medias::ReglesImport regles_audio{
    .extensions = extensions_audio,
    .taille_max = taille_max_audio,
    .refus_extension = "Extension '.{}' non autorisée pour l'audio. Formats acceptés : {}",
    .trop_volumineux = "Fichier audio trop volumineux ({} Mio, max {} Mio)",
    .echec_copie = "Impossible de copier le fichier audio : {}",
};

}  // namespace

Resultat<std::filesystem::path> valider_chemin_audio(std::string_view chemin) {
    return medias::valider_chemin_import(chemin, regles_audio);
}

Resultat<medias::FichierImporte> importer_audio(std::string_view chemin_source, const std::filesystem::path& dossier_medias) {
    auto fichier = medias::importer_dans_medias(chemin_source, dossier_medias, regles_audio);
    if (fichier) journal::info(cible, "[LecteurMusique] Importé '{}' → '{}'", fichier->nom_original, fichier->nom_unique);
    return fichier;
}

asio::awaitable<Resultat<medias::FichierImporte>> lecteur_musique_importer(std::shared_ptr<ServeurDiffusion> serveur,
                                                                           std::string chemin_source) {
    auto import = [chemin = std::move(chemin_source), dossier = serveur->dossier_medias()] {
        return importer_audio(chemin, dossier);
    };
    // The checks and the whole-file copy (up to 200 MiB) block.
    auto fichier = co_await executer_bloquant(std::move(import));
    co_return fichier;
}

}  // namespace lecteur_musique
