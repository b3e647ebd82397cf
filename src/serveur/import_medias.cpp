#include "serveur/import_medias.hpp"

#include <sys/vfs.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <sodium.h>

#include "lib/texte_erreur.hpp"
#include "lib/utf8.hpp"

namespace medias {

namespace {

std::string en_minuscules(std::string_view texte) {
    std::string resultat(texte);
    std::ranges::transform(resultat, resultat.begin(), [](unsigned char c) { return std::tolower(c); });
    return resultat;
}

// The extension check: nothing when accepted, else the refusal.
std::optional<std::string> refus_extension(std::string_view chemin, const ReglesImport& regles) {
    const auto extension = extension_de(chemin);
    // An extension that is not text is no extension.
    if (!extension || !utf8_valide(*extension)) return std::string("Le fichier n'a pas d'extension");
    const auto minuscule = en_minuscules(*extension);
    if (std::ranges::find(regles.extensions, minuscule) == regles.extensions.end()) {
        return fmt::format(fmt::runtime(regles.refus_extension), minuscule, fmt::join(regles.extensions, ", "));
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

Resultat<std::filesystem::path> valider_chemin_import(std::string_view chemin, const ReglesImport& regles) {
    if (chemin.size() >= 2 && chemin.starts_with("\\\\")) {
        return echec(fmt::format("Chemin non local refusé (UNC/device) : {}", chemin));
    }
    if (chemin.starts_with('.')) return echec(fmt::format("Chemin relatif refusé : {}", chemin));
    if (auto refus = refus_extension(chemin, regles)) return echec(std::move(*refus));

    std::error_code ec;
    const auto canonique = std::filesystem::canonical(std::filesystem::path(chemin), ec);
    if (ec) return echec(fmt::format("Chemin source introuvable : {}", texte_erreur(ec)));
    const auto statut = std::filesystem::status(canonique, ec);
    if (ec) return echec(fmt::format("Impossible de lire les métadonnées : {}", texte_erreur(ec)));
    if (!std::filesystem::is_regular_file(statut)) return echec("Le chemin source n'est pas un fichier régulier");
    const auto taille = std::filesystem::file_size(canonique, ec);
    if (ec) return echec(fmt::format("Impossible de lire les métadonnées : {}", texte_erreur(ec)));
    if (taille > regles.taille_max) {
        return echec(fmt::format(fmt::runtime(regles.trop_volumineux), taille / 1'048'576, regles.taille_max / 1'048'576));
    }
    if (sur_systeme_de_fichiers_reseau(canonique)) {
        return echec(fmt::format("Chemin canonique non local refusé (UNC/device) : {}", canonique.string()));
    }
    // The copy is named after the real file: a link "x.png" to a file of another kind is refused.
    if (auto refus = refus_extension(canonique.string(), regles)) return echec(std::move(*refus));
    return canonique;
}

Resultat<FichierImporte> importer_dans_medias(std::string_view chemin_source, const std::filesystem::path& dossier_medias,
                                              const ReglesImport& regles) {
    auto canonique = valider_chemin_import(chemin_source, regles);
    if (!canonique) return echec(std::move(canonique.error()));
    if (!canonique->has_filename()) return echec("Chemin source invalide");
    FichierImporte fichier;
    fichier.nom_original = utf8_avec_remplacement(canonique->filename().string());
    fichier.nom_unique = generer_nom_media(extension_de(canonique->string()).value_or(""));
    std::error_code ec;
    std::filesystem::copy_file(*canonique, dossier_medias / fichier.nom_unique,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return echec(fmt::format(fmt::runtime(regles.echec_copie), texte_erreur(ec)));
    return fichier;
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

}  // namespace medias
