#include "hote/service_pages.hpp"

#include <charconv>
#include <cstdint>

#include <fmt/format.h>

#include "lib/pourcent.hpp"

namespace service_pages {
namespace {

std::optional<std::size_t> lire_nombre(std::string_view texte) {
    std::size_t valeur = 0;
    if (texte.empty()) return std::nullopt;
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    if (erreur != std::errc() || fin != texte.data() + texte.size()) return std::nullopt;
    return valeur;
}

std::string_view sans_espaces(std::string_view texte) {
    while (!texte.empty() && (texte.front() == ' ' || texte.front() == '\t')) texte.remove_prefix(1);
    while (!texte.empty() && (texte.back() == ' ' || texte.back() == '\t')) texte.remove_suffix(1);
    return texte;
}

}  // namespace

std::string cle_demandee(std::string_view chemin) {
    if (const auto q = chemin.find_first_of("?#"); q != std::string_view::npos) chemin = chemin.substr(0, q);
    if (chemin.ends_with('/')) chemin.remove_suffix(1);
    const std::string decode = pourcent::decoder(chemin);
    std::string_view reste = decode;
    if (reste.empty()) return "/index.html";
    std::string cle;
    while (!reste.empty()) {
        const auto barre = reste.find('/');
        const auto composant = reste.substr(0, barre);
        if (!composant.empty()) {
            cle += '/';
            cle += composant;
        }
        if (barre == std::string_view::npos) break;
        reste.remove_prefix(barre + 1);
    }
    return cle.empty() ? "/index.html" : cle;
}

const pages_embarquees::Entree* trouver(std::string_view chemin) {
    const std::string cle = cle_demandee(chemin);
    for (const auto& candidat : {cle, cle + ".html", cle + "/index.html", std::string("/index.html")}) {
        if (const auto* entree = pages_embarquees::trouver(candidat)) return entree;
    }
    return nullptr;
}

DemandePlage lire_plage(std::string_view entete, std::size_t taille) {
    entete = sans_espaces(entete);
    if (!entete.starts_with("bytes=")) return {};
    const auto spec = sans_espaces(entete.substr(6));
    if (spec.find(',') != std::string_view::npos) return {};
    const auto tiret = spec.find('-');
    if (tiret == std::string_view::npos) return {};
    const auto premier = sans_espaces(spec.substr(0, tiret));
    const auto dernier = sans_espaces(spec.substr(tiret + 1));
    DemandePlage demande{.presente = true};
    if (premier.empty()) {  // the last N bytes
        const auto n = lire_nombre(dernier);
        if (!n) return {};
        if (*n == 0 || taille == 0) return demande;
        demande.plage = {taille - std::min(*n, taille), taille - 1};
        demande.satisfiable = true;
        return demande;
    }
    const auto debut = lire_nombre(premier);
    if (!debut) return {};
    const auto fin = dernier.empty() ? std::optional<std::size_t>(SIZE_MAX) : lire_nombre(dernier);
    if (!fin || *fin < *debut) return {};
    if (*debut >= taille) return demande;
    demande.plage = {*debut, std::min(*fin, taille - 1)};
    demande.satisfiable = true;
    return demande;
}

Reponse repondre(std::string_view chemin, std::optional<std::string_view> entete_plage) {
    Reponse reponse;
    const auto* entree = trouver(chemin);
    auto octets = entree ? pages_embarquees::decoder(*entree) : std::nullopt;
    if (!octets) {
        reponse.statut = 404;
        reponse.type_contenu = "text/plain";
        reponse.corps = "introuvable";
        return reponse;
    }
    reponse.type_contenu = std::string(entree->type_contenu);
    if (reponse.type_contenu == "text/html") reponse.entetes.emplace_back("Cache-Control", "no-store");
    reponse.entetes.emplace_back("Accept-Ranges", "bytes");

    const auto demande = entete_plage ? lire_plage(*entete_plage, octets->size()) : DemandePlage{};
    if (demande.presente && !demande.satisfiable) {
        reponse.statut = 416;
        reponse.entetes.emplace_back("Content-Range", fmt::format("bytes */{}", octets->size()));
        return reponse;
    }
    if (demande.presente) {
        reponse.statut = 206;
        reponse.entetes.emplace_back("Content-Range", fmt::format("bytes {}-{}/{}", demande.plage.debut,
                                                                  demande.plage.fin, octets->size()));
        reponse.corps = octets->substr(demande.plage.debut, demande.plage.fin - demande.plage.debut + 1);
        return reponse;
    }
    reponse.corps = std::move(*octets);
    return reponse;
}

}  // namespace service_pages
