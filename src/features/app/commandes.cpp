#include "features/app/commandes.hpp"

#include "features/app/contrat.hpp"
#include "features/app/reinitialisation.hpp"
#include "hote/app_handle.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/journal.hpp"
#include "obs/client/obs_client.hpp"
#include "obs/client/textes.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace commandes_app {
namespace {

constexpr std::string_view cible = "qiv_deck_2026_lib::features::app";

asio::awaitable<Resultat<void>> reinitialiser_toutes_donnees(AppHandle& app) {
    auto reinitialisation = reinitialiser_donnees_utilisateur(app);
    auto r = co_await std::move(reinitialisation);
    if (!r) co_return echec(std::move(r.error()));
    co_return Resultat<void>{};
}

asio::awaitable<Resultat<void>> app_redemarrer(AppHandle& app) {
    journal::info(cible, "[App] Redémarrage demandé");
    // Answers only when the program cannot run again in place: it then runs on, and the page says why.
    auto relance = app.redemarrer();
    auto refus = co_await std::move(relance);
    if (refus) co_return Resultat<void>{};  // a host that only records the request (tests)
    journal::erreur(cible, "[App] Redémarrage impossible : {}", refus.error());
    co_return echec("Redémarrage impossible : " + refus.error());
}

asio::awaitable<Resultat<void>> app_quitter(AppHandle& app) {
    journal::info(cible, "[App] Fermeture demandée");
    app.quitter(0);
    co_return Resultat<void>{};
}

asio::awaitable<Resultat<void>> diffusion_rafraichir(AppHandle& app, std::shared_ptr<ObsClient> obs,
                                                     std::shared_ptr<ServeurDiffusion> serveur) {
    journal::info(cible, "[Diffusion] Rafraîchissement demandé");
    // Named locals: this compiler may destroy twice a temporary string inside a co_await expression.
    const std::string fenetre = "diffusion";
    if (co_await app.fenetre_existe(fenetre)) (void)co_await app.recharger_fenetre(fenetre);

    // Without a port the address would be relative and break the browser source's working one.
    if (!serveur->port()) {
        journal::attention(cible, "[Diffusion] Refresh browser source ignoré : le serveur de diffusion n'a pas de port");
        co_return Resultat<void>{};
    }
    Json donnees = {
        {"inputName", "QIV"},
        {"inputSettings", {{"reroute_audio", true}, {"shutdown", false}, {"url", serveur->url_diffusion()}}},
        {"overlay", true},
    };
    auto reponse = co_await envoyer_requete(*obs, "SetInputSettings", std::move(donnees));
    if (reponse) journal::info(cible, "[Diffusion] Browser source OBS rafraîchi (SetInputSettings)");
    // The guess at the cause only when it is the cause: a connected OBS that refuses says why itself.
    else if (reponse.error() == obs::textes::non_connecte) {
        journal::attention(cible, "[Diffusion] Refresh browser source échoué (OBS non connecté ?) : {}", reponse.error());
    } else {
        journal::attention(cible, "[Diffusion] Refresh browser source échoué : {}", reponse.error());
    }
    co_return Resultat<void>{};
}

}  // namespace

void enregistrer_commandes(Registre& registre) {
    registre.tache<Commandes, "reinitialiser_toutes_donnees">(&reinitialiser_toutes_donnees);
    registre.tache<Commandes, "app_redemarrer">(&app_redemarrer);
    registre.tache<Commandes, "app_quitter">(&app_quitter);
    registre.tache<Commandes, "diffusion_rafraichir">(&diffusion_rafraichir);
}

}  // namespace commandes_app
