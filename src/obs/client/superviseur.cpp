#include "obs/client/superviseur.hpp"

#include <boost/asio/bind_executor.hpp>

#include "lib/journal.hpp"
#include "obs/client/etat_client.hpp"
#include "obs/client/evenements.hpp"
#include "obs/client/session.hpp"
#include "obs/client/textes.hpp"

namespace obs {

namespace {

using textes::cible;

void emettre_etat(AppHandle& app, EtatObs etat, std::optional<std::string> erreur = std::nullopt) {
    emettre(app, evenement_connexion, EtatConnexionObs{etat, std::move(erreur)});
}

// True when the supervisor ends by itself (no settings): the page is then told "deconnecte".
asio::awaitable<bool> boucle_reconnexion(ObsClient& client, std::shared_ptr<Superviseur> superviseur,
                                         std::shared_ptr<AppHandle> app) {
    auto& etat = client.etat();
    auto& horloge = client.horloge();
    const auto& reglages = client.reglages();
    DelaiReconnexion delai;
    for (;;) {
        if (superviseur->arret) {
            journal::info(cible, "[OBS] Arrêt demandé — fin de la boucle de reconnexion");
            co_return false;
        }
        if (!etat.config) {
            journal::erreur(cible, "[OBS] Config manquante — arrêt");
            co_return true;
        }
        std::string url = etat.config->url;
        TexteSecret mot_de_passe = etat.config->mot_de_passe;
        emettre_etat(*app, EtatObs::en_cours);
        auto issue = co_await session_websocket(client, *superviseur, *app, std::move(url), std::move(mot_de_passe));
        if (superviseur->arret) continue;
        if (issue) {
            journal::info(cible, "[OBS] Connexion perdue — reconnexion dans {}s", delai.actuel());
        } else {
            // One line per attempt; OBS not started yet is the usual state before a stream, not an error.
            const auto niveau = est_silencieux(issue.error().genre) ? journal::Niveau::attention : journal::Niveau::erreur;
            journal::journaliser(niveau, cible, "[OBS] Erreur connexion : {} — reconnexion dans {}s", issue.error().pour_journal(),
                            delai.actuel());
            if (!est_silencieux(issue.error().genre)) emettre_etat(*app, EtatObs::erreur, issue.error().texte);
        }
        const auto echeance = horloge.maintenant() + reglages.unite_attente * delai.actuel();
        co_await attendre_jusqua(*superviseur->minuterie, echeance);
        delai.doubler();
    }
}

// On the client's thread, once the task has ended whatever way: those who wait for its end are told.
void terminer(ObsClient& client, const std::shared_ptr<Superviseur>& superviseur) {
    auto& etat = client.etat();
    superviseur->fini = true;
    superviseur->fin.cancel();
    std::erase(etat.en_fin, superviseur);
    if (etat.superviseur == superviseur) etat.superviseur.reset();
    --client.compteur_taches();
}

// On the client's thread. The task refers to the client without holding it: it runs on the client's own
// thread, which the client's release stops and joins (the task is then dropped).
void lancer_superviseur(ObsClient& client, std::shared_ptr<AppHandle> app) {
    auto& etat = client.etat();
    const auto& brin = client.brin();
    if (etat.superviseur) {
        arreter(*etat.superviseur);
        etat.en_fin.push_back(std::move(etat.superviseur));
    }
    auto superviseur = std::make_shared<Superviseur>(brin, client.horloge().minuterie(brin));
    etat.superviseur = superviseur;
    ++client.compteur_taches();
    asio::co_spawn(brin, boucle_reconnexion(client, superviseur, app),
                   asio::bind_executor(brin, [client = &client, superviseur, app](std::exception_ptr erreur, bool seul) {
                       if (erreur) journal::erreur(cible, "[OBS] Superviseur interrompu par une exception");
                       // Its own end, not a stop: the page learns the connection is gone.
                       else if (seul) emettre_etat(*app, EtatObs::deconnecte);
                       terminer(*client, superviseur);
                   }));
}

asio::awaitable<void> demarrer_sur_brin(ObsClient& client, std::shared_ptr<AppHandle> app, ConfigConnexion config) {
    client.etat().config = std::move(config);
    emettre_etat(*app, EtatObs::en_cours);
    lancer_superviseur(client, std::move(app));
    co_return;
}

}  // namespace

asio::awaitable<void> demarrer_connexion(std::shared_ptr<ObsClient> client, std::shared_ptr<AppHandle> app,
                                         ConfigConnexion config) {
    const auto& brin = client->brin(co_await asio::this_coro::executor);
    auto tache = demarrer_sur_brin(*client, std::move(app), std::move(config));
    co_await asio::co_spawn(brin, std::move(tache), asio::use_awaitable);
}

}  // namespace obs
