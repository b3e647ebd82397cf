#include "hote/service_pages.hpp"

#include <fmt/format.h>

#include "lib/plage_octets.hpp"
#include "lib/pourcent.hpp"

namespace service_pages {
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

    const auto demande = entete_plage ? plage_octets::lire_plage(*entete_plage, octets->size()) : plage_octets::DemandePlage{};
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
