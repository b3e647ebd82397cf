#include "reseau/cause_echec.hpp"

#include <cerrno>

#include <fmt/format.h>

#include "lib/url_whatwg.hpp"

namespace reseau {
namespace {

struct Destination {
    std::string hote;
    std::string hote_port;
};

Destination destination(std::string_view adresse) {
    const auto url = url_whatwg::analyser_url(adresse);
    if (!url || !url->hote) return {"le service", "le service"};
    const std::uint16_t port = url->port ? *url->port : (url->schema == "https" ? 443 : 80);
    return {*url->hote, fmt::format("{}:{}", *url->hote, port)};
}

// "64 Kio", "2 Mio": the caps are whole numbers of either.
std::string taille_lisible(std::uint64_t octets) {
    if (octets >= 1024 * 1024 && octets % (1024 * 1024) == 0) return fmt::format("{} Mio", octets / (1024 * 1024));
    if (octets >= 1024 && octets % 1024 == 0) return fmt::format("{} Kio", octets / 1024);
    return fmt::format("{} octets", octets);
}

}  // namespace

std::string cause_echec(const ErreurHttp& erreur, std::string_view adresse) {
    const Destination d = destination(adresse);
    switch (erreur.genre) {
        case GenreErreurHttp::resolution:
            return fmt::format("le nom « {} » est introuvable : pas de connexion à Internet, ou adresse mal écrite", d.hote);
        case GenreErreurHttp::connexion_impossible:
            if (erreur.erreur_systeme == ECONNREFUSED) {
                return fmt::format("connexion refusée par {} : aucun service n'écoute à cette adresse", d.hote_port);
            }
            return fmt::format("{} est injoignable : réseau indisponible ou machine éteinte", d.hote_port);
        case GenreErreurHttp::delai_depasse:
            return fmt::format("{} n'a pas répondu à temps (délai dépassé)", d.hote);
        case GenreErreurHttp::tls:
            return fmt::format("la connexion sécurisée avec {} a échoué (certificat ou chiffrement refusé)", d.hote);
        case GenreErreurHttp::corps_trop_grand:
        case GenreErreurHttp::longueur_trop_grande:
            return fmt::format("la réponse de {} dépasse {}, la taille permise : refusée", d.hote, taille_lisible(erreur.taille_max));
        default:
            return erreur.message;
    }
}

}  // namespace reseau
