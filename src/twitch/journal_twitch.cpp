#include "twitch/journal_twitch.hpp"

#include <fmt/format.h>

#include "lib/journal_echecs.hpp"
#include "reseau/cause_echec.hpp"

namespace twitch {
namespace {

constexpr std::string_view service = "Twitch";

}  // namespace

std::string sans_reponse(std::string_view prefixe, const reseau::ErreurHttp& erreur, std::string_view adresse) {
    std::string texte = fmt::format("{}{}", prefixe, reseau::cause_echec(erreur, adresse));
    journal::echec_service(cible_journal, service, texte);
    return texte;
}

void twitch_a_repondu() { journal::service_joint(service); }

void noter_refus(std::string_view operation, std::string_view motif) {
    journal::echec_service(cible_journal, service, fmt::format("{} refusé : {}", operation, motif));
}

}  // namespace twitch
