#include "features/medias/import_media.hpp"

#include <sys/vfs.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <system_error>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <sodium.h>

#include "lib/journal.hpp"

namespace medias {

namespace {

constexpr std::string_view cible = "qiv_deck_2026_lib::features::medias";
constexpr std::array<std::string_view, 10> extensions_acceptees = {"mp4", "webm", "m4v", "mov", "ogv",
                                                                    "png", "jpg", "jpeg", "webp", "gif"};

std::string en_minuscules(std::string_view texte) {
    std::string resultat(texte);
    std::ranges::transform(resultat, resultat.begin(), [](unsigned char c) { return std::tolower(c); });
    return resultat;
}

// The extension check: nothing when accepted, else the refusal.
std::optional<std::string> refus_extension(std::string_view chemin) {
    const auto extension = extension_de(chemin);
    if (!extension) return std::string("Le fichier n'a pas d'extension");
    const auto minuscule = en_minuscules(*extension);
    if (std::ranges::find(extensions_acceptees, minuscule) == extensions_acceptees.end()) {
        return fmt::format("Extension '.{}' non autorisée. Extensions acceptées : {}", minuscule,
                           fmt::join(extensions_acceptees, ", "));
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> extension_de(std::string_view chemin) {
    const auto barre = chemin.rfind('/');
    const auto nom = barre == std::string_view::npos ? chemin : chemin.substr(barre + 1);
    if (nom == "..") return std::nullopt;
    const auto point = nom.rfind('.');
    if (point == std::string_view::npos || point == 0) return std::nullopt;
    return std::string(nom.substr(point + 1));
}

bool sur_systeme_de_fichiers_reseau(const std::filesystem::path& chemin) {
    struct statfs infos {};
    if (::statfs(chemin.c_str(), &infos) != 0) return false;
    constexpr std::array<unsigned long, 9> reseau = {
        0x6969,      // NFS
        0x517B,      // SMB
        0xFF534D42,  // CIFS
        0xFE534D42,  // SMB2
        0x564C,      // NCP
        0x73757245,  // Coda
        0x5346414F,  // AFS
        0x6B414653,  // kAFS
        0x00C36400,  // Ceph
    };
    return std::ranges::find(reseau, static_cast<unsigned long>(infos.f_type)) != reseau.end();
}

Resultat<std::filesystem::path> valider_chemin_media(std::string_view chemin) {
    if (chemin.size() >= 2 && chemin.starts_with("\\\\")) {
        return echec(fmt::format("Chemin non local refusé (UNC/device) : {}", chemin));
    }
    if (chemin.starts_with('.')) return echec(fmt::format("Chemin relatif refusé : {}", chemin));
    if (auto refus = refus_extension(chemin)) return echec(std::move(*refus));

    std::error_code ec;
    const auto canonique = std::filesystem::canonical(std::filesystem::path(chemin), ec);
    if (ec) return echec(fmt::format("Chemin source introuvable : {}", ec.message()));
    const auto statut = std::filesystem::status(canonique, ec);
    if (ec) return echec(fmt::format("Impossible de lire les métadonnées : {}", ec.message()));
    if (!std::filesystem::is_regular_file(statut)) return echec("Le chemin source n'est pas un fichier régulier");
    const auto taille = std::filesystem::file_size(canonique, ec);
    if (ec) return echec(fmt::format("Impossible de lire les métadonnées : {}", ec.message()));
    if (taille > taille_max_media) {
        return echec(fmt::format("Fichier trop volumineux ({} Mio, max {} Mio)", taille / 1'048'576,
                                 taille_max_media / 1'048'576));
    }
    if (sur_systeme_de_fichiers_reseau(canonique)) {
        return echec(fmt::format("Chemin canonique non local refusé (UNC/device) : {}", canonique.string()));
    }
    // The copy is named after the real file: a link "x.png" to a file of another kind is refused.
    if (auto refus = refus_extension(canonique.string())) return echec(std::move(*refus));
    return canonique;
}

std::string generer_nom_media(std::string_view extension) {
    std::array<unsigned char, 16> octets{};
    randombytes_buf(octets.data(), octets.size());
    octets[6] = static_cast<unsigned char>((octets[6] & 0x0F) | 0x40);  // version 4
    octets[8] = static_cast<unsigned char>((octets[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::string nom;
    nom.reserve(33 + extension.size());
    for (const auto octet : octets) nom += fmt::format("{:02x}", octet);
    if (!extension.empty()) {
        nom += '.';
        nom += extension;
    }
    return nom;
}

Resultat<std::string> importer_fichier(std::string_view chemin_source, const std::filesystem::path& dossier_medias) {
    auto canonique = valider_chemin_media(chemin_source);
    if (!canonique) return echec(std::move(canonique.error()));
    if (!canonique->has_filename()) return echec("Chemin source invalide");
    const auto nom_source = canonique->filename().string();
    const auto nom = generer_nom_media(extension_de(canonique->string()).value_or(""));
    std::error_code ec;
    std::filesystem::copy_file(*canonique, dossier_medias / nom, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return echec(fmt::format("Impossible de copier le média : {}", ec.message()));
    journal::info(cible, "[Médias] Importé '{}' → '{}'", nom_source, nom);
    return nom;
}

}  // namespace medias
