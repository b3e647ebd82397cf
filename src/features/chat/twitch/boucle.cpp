#include "features/chat/twitch/boucle.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/strand.hpp>

#include "features/chat/twitch/irc/evenements.hpp"
#include "features/chat/twitch/lignes.hpp"
#include "lib/journal.hpp"
#include "obs/client/superviseur.hpp"

namespace chat {
namespace {

using namespace asio::experimental::awaitable_operators;

void emettre_etat(AppHandle& app, EtatChat etat) { emettre(app, evenement_connexion, EtatConnexionChat{.etat = etat}); }

// The first command of a wait. What it takes is recorded before anything else can happen, so that a
// command taken just as the delay runs out is not lost.
asio::awaitable<void> attendre_commande(RecepteurCommandes& commandes, Horloge& horloge, bool& arret,
                                        std::deque<std::string>& reportes) {
    auto commande = co_await commandes.recevoir();
    // A closed channel does not end the wait.
    if (!commande) co_await attendre_sans_fin(horloge);
    if (auto* envoi = std::get_if<Envoyer>(&*commande)) {
        reportes.push_back(std::move(envoi->texte));
    } else {
        arret = true;
    }
}

asio::awaitable<void> boucle_reconnexion_twitch(EntreesBoucle e, std::shared_ptr<asio::cancellation_signal> /*garde*/) {
    AppHandle& app = *e.app;
    obs::DelaiReconnexion delai;  // the same waits as the OBS connection's
    bool arret = false;
    std::deque<std::string> reportes;
    for (;;) {
        emettre_etat(app, EtatChat::en_cours);
        auto issue = co_await session_irc_twitch({e.tokens, app, arret, e.commandes, reportes, e.cellules, e.reglages});
        if (issue) {
            if (arret) break;
            journal::info(cible_chat, "[Chat/Twitch] Connexion perdue — reconnexion dans {}s", delai.actuel());
        } else {
            journal::erreur(cible_chat, "[Chat/Twitch] Erreur connexion : {} — reconnexion dans {}s", issue.error(),
                            delai.actuel());
            emettre_etat(app, EtatChat::erreur);
            if (issue.error().find("Authentification IRC échouée") != std::string::npos) {
                journal::erreur(cible_chat,
                                "[Chat/Twitch] Arrêt définitif — reconnectez-vous à Twitch pour obtenir un token avec le "
                                "scope chat:read");
                break;
            }
        }
        auto& horloge = *e.reglages.horloge;
        auto minuterie = horloge.minuterie(co_await asio::this_coro::executor);
        minuterie->expirer_a(horloge.maintenant() + e.reglages.unite_attente * delai.actuel());
        co_await (minuterie->async_wait(asio::use_awaitable) || attendre_commande(e.commandes, horloge, arret, reportes));
        if (arret) break;
        delai.doubler();
    }
    {
        auto connecte = co_await e.cellules.connecte->verrouiller();
        *connecte = false;
    }
    emettre_etat(app, EtatChat::deconnecte);
}

}  // namespace

asio::any_io_executor brin_chat(const asio::any_io_executor& executeur) {
    if (const auto* pool = executeur.target<asio::io_context::executor_type>()) return asio::make_strand(*pool);
    return asio::make_strand(executeur);
}

TacheChat lancer_boucle_reconnexion(asio::any_io_executor executeur, EntreesBoucle entrees) {
    return lancer_tache_chat(executeur, [&entrees](std::shared_ptr<asio::cancellation_signal> garde) {
        return boucle_reconnexion_twitch(std::move(entrees), std::move(garde));
    });
}

}  // namespace chat
