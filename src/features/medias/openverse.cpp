#include "features/medias/openverse.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>

#include <fmt/format.h>

#include "lib/caracteres/caracteres.hpp"
#include "lib/journal.hpp"
#include "lib/lecture_json.hpp"
#include "lib/url_whatwg.hpp"
#include "plateforme/environnement.hpp"

#ifndef QIV_CONTACT_PROJET
#error "QIV_CONTACT_PROJET: the project's contact address, a setting of the build"
#endif

namespace medias {
namespace {

constexpr std::string_view cible = "qiv_deck_2026_lib::features::medias";
constexpr std::array<std::string_view, 5> extensions_wallpaper = {"png", "jpg", "jpeg", "webp", "gif"};

std::string en_minuscules(std::string_view texte) {
    std::string resultat(texte);
    std::ranges::transform(resultat, resultat.begin(), [](unsigned char c) { return std::tolower(c); });
    return resultat;
}

bool est_extension_wallpaper(std::string_view extension) {
    return std::ranges::find(extensions_wallpaper, extension) != extensions_wallpaper.end();
}

// The media type without its parameters, trimmed and in lower case ("image/png").
std::string essence(std::string_view type) {
    type = type.substr(0, type.find(';'));
    while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
    return en_minuscules(type);
}

bool nomme_une_image(std::string_view type) {
    const auto e = essence(type);
    return e.starts_with("image/") && e.size() > 6 && type.find(',') == std::string_view::npos;
}

std::string refus_type(std::string_view type) { return fmt::format("Le contenu n'est pas une image ({})", type); }

}  // namespace

std::optional<std::string> base_openverse_acceptable(std::string_view valeur) {
    for (const char c : valeur) {
        const auto octet = static_cast<unsigned char>(c);
        if (octet <= 32 || octet == 127 || c == '@' || c == '?' || c == '#' || c == '\\') return std::nullopt;
    }
    while (valeur.ends_with('/')) valeur.remove_suffix(1);
    if (!valeur.starts_with("https://")) return std::nullopt;
    const auto analysee = url_whatwg::analyser_url(valeur);
    if (!analysee || !analysee->hote || analysee->hote->empty()) return std::nullopt;
    return std::string(valeur);
}

std::string base_openverse() {
    static std::atomic<bool> deja_signale = false;
    const auto valeur = plateforme::variable_environnement(variable_base_openverse);
    if (!valeur || valeur->empty()) return std::string(base_openverse_defaut);
    if (auto base = base_openverse_acceptable(*valeur)) return *base;
    if (!deja_signale.exchange(true)) {
        journal::attention(cible, "[Wallpaper] {} ignorée : une adresse https sans requête attendue",
                           variable_base_openverse);
    }
    return std::string(base_openverse_defaut);
}

std::string user_agent_openverse() { return fmt::format("Tessaron/0.1 ({})", QIV_CONTACT_PROJET); }

std::string encoder_caractere_url(std::string_view caractere) {
    const auto lu = caracteres::lire(caractere, 0);
    const char32_t c = lu.valeur;
    const bool garde = c == '-' || c == '.' || c == '_' || c == '~' ||
                       (lu.taille == caractere.size() && caracteres::est_alphanumerique(c));
    if (garde) return std::string(caractere);
    std::string sortie;
    for (const char octet : caractere) sortie += fmt::format("%{:02X}", static_cast<unsigned char>(octet));
    return sortie;
}

std::string encoder_requete_openverse(std::string_view requete) {
    std::string sortie;
    for (std::size_t pos = 0; pos < requete.size();) {
        const auto taille = caracteres::lire(requete, pos).taille;
        sortie += encoder_caractere_url(requete.substr(pos, taille));
        pos += taille;
    }
    return sortie;
}

std::string url_recherche_openverse(std::string_view base, std::string_view requete, std::uint32_t page) {
    return fmt::format("{}/v1/images/?q={}&license_type=commercial,modification&aspect_ratio=wide&size=large"
                       "&extension=jpg,png&page_size=12&page={}",
                       base, encoder_requete_openverse(requete), page);
}

ImageOpenverse convertir_resultat_openverse(const Json& resultat) {
    using lecture_json::texte_ou;
    return ImageOpenverse{
        .id = texte_ou(resultat, "id", ""),
        .thumbnail = texte_ou(resultat, "thumbnail", ""),
        .url = texte_ou(resultat, "url", ""),
        .titre = texte_ou(resultat, "title", "Sans titre"),
        .createur = texte_ou(resultat, "creator", "Inconnu"),
        .createur_url = texte_ou(resultat, "creator_url", ""),
        .licence = texte_ou(resultat, "license", ""),
        .licence_version = texte_ou(resultat, "license_version", ""),
        .licence_url = texte_ou(resultat, "license_url", ""),
        .attribution = texte_ou(resultat, "attribution", ""),
        .page_source = texte_ou(resultat, "foreign_landing_url", ""),
        .largeur = lecture_json::entier_u64_ou_zero(resultat, "width"),
        .hauteur = lecture_json::entier_u64_ou_zero(resultat, "height"),
    };
}

PageOpenverse convertir_reponse_openverse(const Json& reponse) {
    PageOpenverse page;
    if (reponse.is_object()) {
        const auto it = reponse.find("results");
        if (it != reponse.end() && it->is_array()) {
            for (const auto& element : *it) page.resultats.push_back(convertir_resultat_openverse(element));
        }
    }
    page.total = lecture_json::entier_u64_ou_zero(reponse, "result_count");
    page.pageCount = lecture_json::entier_u64_ou_zero(reponse, "page_count");
    return page;
}

std::string premiers_caracteres(std::string_view texte, std::size_t nombre) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < nombre && pos < texte.size(); ++n) pos += caracteres::lire(texte, pos).taille;
    return std::string(texte.substr(0, pos));
}

Resultat<std::string> type_thumbnail(std::optional<std::string_view> type_contenu) {
    const bool lisible = type_contenu && std::ranges::all_of(*type_contenu, [](char c) {
        return c == '\t' || (c >= 0x20 && c <= 0x7E);
    });
    const std::string type = lisible ? std::string(*type_contenu) : "image/jpeg";
    if (!nomme_une_image(type)) return echec(refus_type(type));
    return type;
}

std::optional<std::string> refus_type_wallpaper(std::optional<std::string_view> type_contenu) {
    if (!type_contenu || nomme_une_image(*type_contenu)) return std::nullopt;
    return refus_type(*type_contenu);
}

std::string extension_wallpaper(std::string_view nom_fichier, std::string_view url) {
    if (const auto point = nom_fichier.rfind('.'); point != std::string_view::npos) {
        const auto suffixe = en_minuscules(nom_fichier.substr(point + 1));
        if (est_extension_wallpaper(suffixe)) return suffixe;
    }
    auto chemin = url.substr(0, url.find('?'));
    chemin = chemin.substr(chemin.rfind('/') == std::string_view::npos ? 0 : chemin.rfind('/') + 1);
    const auto point = chemin.rfind('.');
    const auto suffixe = en_minuscules(point == std::string_view::npos ? chemin : chemin.substr(point + 1));
    return est_extension_wallpaper(suffixe) ? suffixe : "jpg";
}

}  // namespace medias
