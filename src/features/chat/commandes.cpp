#include "features/chat/commandes.hpp"

#include <fmt/format.h>

#include "features/chat/contrat.hpp"
#include "features/chat/manager/chat_manager.hpp"
#include "features/chat/twitch/chat_twitch.hpp"
#include "lib/caracteres/caracteres.hpp"
#include "lib/commandes/registre.hpp"

namespace chat {
namespace {

std::string_view rognee(const std::optional<std::string>& plateforme) {
    return plateforme ? caracteres::rogner(*plateforme) : std::string_view{};
}

// The platform is decided before anything else: a refused one leaves a running chat untouched.
asio::awaitable<Resultat<void>> chat_connecter(std::shared_ptr<ChatManager> state, std::shared_ptr<AppHandle> app,
                                               std::shared_ptr<HttpClientPartage> http,
                                               std::optional<std::string> plateforme) {
    const auto choisie = plateforme_choisie(plateforme);
    if (choisie != Plateforme::twitch) co_return echec(refus_connexion(choisie, plateforme));
    auto demarre = co_await demarrer_chat_twitch(std::move(app), std::move(http), *state);
    if (!demarre) co_return echec(std::move(demarre.error()));
    co_return Resultat<void>{};
}

asio::awaitable<Resultat<void>> chat_deconnecter(std::shared_ptr<ChatManager> state,
                                                 std::optional<std::string> plateforme) {
    if (plateforme_choisie(plateforme) == Plateforme::twitch) {
        auto serie = co_await state->serie.verrouiller();
        co_await arreter_chat_twitch(*state);
    }
    co_return Resultat<void>{};
}

asio::awaitable<Resultat<bool>> chat_est_connecte(std::shared_ptr<ChatManager> state,
                                                  std::optional<std::string> plateforme) {
    if (plateforme_choisie(plateforme) != Plateforme::twitch) co_return false;
    auto connecte = co_await state->connecte->verrouiller();
    co_return *connecte;
}

asio::awaitable<Resultat<void>> chat_envoyer_message(std::shared_ptr<ChatManager> state, std::string message,
                                                     std::optional<std::string> plateforme) {
    if (auto permise = verifier_plateforme_envoi(plateforme); !permise) co_return echec(std::move(permise.error()));
    auto envoi = co_await envoyer_message_twitch(*state, std::move(message));
    if (!envoi) co_return echec(std::move(envoi.error()));
    co_return Resultat<void>{};
}

}  // namespace

Plateforme plateforme_choisie(const std::optional<std::string>& plateforme) {
    const auto nom = rognee(plateforme);
    if (nom.empty() || nom == "twitch") return Plateforme::twitch;
    if (nom == "kick") return Plateforme::kick;
    if (nom == "dlive") return Plateforme::dlive;
    if (nom == "youtube") return Plateforme::youtube;
    return Plateforme::inconnue;
}

std::string refus_connexion(Plateforme plateforme, const std::optional<std::string>& texte) {
    switch (plateforme) {
    case Plateforme::kick: return "Kick n'est pas encore implémenté — à venir";
    case Plateforme::dlive: return "DLive n'est pas encore implémenté — à venir";
    case Plateforme::youtube: return "YouTube n'est pas encore implémenté — à venir";
    case Plateforme::twitch:
    case Plateforme::inconnue: break;
    }
    return fmt::format("Plateforme inconnue : {}", rognee(texte));
}

Resultat<void> verifier_plateforme_envoi(const std::optional<std::string>& plateforme) {
    if (!plateforme || *plateforme == "twitch") return {};
    return echec(fmt::format("Plateforme '{}' non supportée", *plateforme));
}

void enregistrer_commandes(Registre& registre) {
    registre.tache<Commandes, "chat_connecter">(&chat_connecter);
    registre.tache<Commandes, "chat_deconnecter">(&chat_deconnecter);
    registre.tache<Commandes, "chat_est_connecte">(&chat_est_connecte);
    registre.tache<Commandes, "chat_envoyer_message">(&chat_envoyer_message);
}

}  // namespace chat
