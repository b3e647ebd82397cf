#pragma once
// Music import: a local audio file checked and copied into the media folder under a new name.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "serveur/import_medias.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace lecteur_musique {

inline constexpr std::uint64_t taille_max_audio = 209'715'200;  // 200 MiB, inclusive

// The canonical path of an acceptable audio file, or the French reason it is refused.
Resultat<std::filesystem::path> valider_chemin_audio(std::string_view chemin);

// Checks and copies; logs "[LecteurMusique] Importé '{original}' → '{nouveau}'".
Resultat<medias::FichierImporte> importer_audio(std::string_view chemin_source, const std::filesystem::path& dossier_medias);

asio::awaitable<Resultat<medias::FichierImporte>> lecteur_musique_importer(std::shared_ptr<ServeurDiffusion> serveur,
                                                                           std::string chemin_source);

}  // namespace lecteur_musique
