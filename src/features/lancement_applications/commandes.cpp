#include "features/lancement_applications/commandes.hpp"

#include <boost/asio/steady_timer.hpp>
#include <fmt/format.h>

#include "features/lancement_applications/applications.hpp"
#include "features/lancement_applications/contrat.hpp"
#include "features/lancement_applications/lanceur.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/journal.hpp"
#include "lib/runtime.hpp"
#include "obs/client/obs_client.hpp"
#include "obs/scene_programme.hpp"
#include "plateforme/fenetres_x11.hpp"

namespace lancement_applications {

namespace {

using scene_programme::Rectangle;
using scene_programme::requete;

// How long a capture waits for the window of the program just launched (a game may take a while).
constexpr auto delai_fenetre = std::chrono::seconds(15);

std::optional<plateforme::FenetreX11> fenetre_de(pid_t pid) {
    auto fenetres = plateforme::fenetres_x11();
    if (!fenetres) return std::nullopt;
    for (auto& f : *fenetres) {
        if (f.pid && plateforme::descend_de(*f.pid, pid)) return std::move(f);
    }
    return std::nullopt;
}

// The target of the capture: the window of the application launched last, once it shows; empty when no
// launch is pending or its window does not come.
asio::awaitable<std::string> cible_application(const std::string& nom_source) {
    const auto lancement = prendre_dernier_lancement();
    if (!lancement) co_return std::string();
    asio::steady_timer minuterie(co_await asio::this_coro::executor);
    const auto fin = std::chrono::steady_clock::now() + delai_fenetre;
    // Each look asks the X server for every window and reads /proc: on the blocking pool, the workers
    // keep serving the other commands for the whole wait.
    const pid_t pid = lancement->pid;
    const auto chercher = [pid] { return fenetre_de(pid); };
    auto fenetre = co_await executer_bloquant(chercher);
    while (!fenetre && std::chrono::steady_clock::now() < fin) {
        minuterie.expires_after(std::chrono::milliseconds(100));
        co_await minuterie.async_wait(asio::use_awaitable);
        fenetre = co_await executer_bloquant(chercher);
    }
    if (!fenetre) {
        journal::attention(cible, "[LancementApps] Fenêtre du programme {} introuvable : capture '{}' sans cible",
                           lancement->pid, nom_source);
        co_return std::string();
    }
    co_return plateforme::cible_capture_x11(*fenetre);
}

asio::awaitable<Resultat<std::vector<ApplicationWindows>>> lister_applications_windows() {
    // Every desktop entry of the system is read: off the workers.
    auto liste = co_await executer_bloquant([] { return lister_applications(dossiers_menu_demarrer()); });
    autoriser_applications(liste);
    journal::info(cible, "[LancementApps] {} application(s) trouvée(s)", liste.size());
    co_return liste;
}

asio::awaitable<Resultat<bool>> lancer_application(std::string chemin_ou_exe) {
    auto pid = lancer(chemin_ou_exe);
    if (!pid) co_return echec(std::move(pid.error()));
    journal::info(cible, "[LancementApps] Application lancée : {}", chemin_ou_exe);
    co_return true;
}

asio::awaitable<Resultat<bool>> mettre_a_jour_capture_widget(std::shared_ptr<ObsClient> client, std::string nom_source,
                                                             double x, double y, double largeur, double hauteur) {
    auto recherche =
        scene_programme::chercher_item(*client, nom_source, fmt::format("Source '{}' introuvable dans la scène", nom_source));
    auto id = co_await std::move(recherche);
    if (!id) co_return echec(std::move(id.error()));
    Json donnees = scene_programme::donnees_scene(
        {{"sceneItemId", *id}, {"sceneItemTransform", scene_programme::transformation(Rectangle{x, y, largeur, hauteur})}});
    auto envoi = requete(*client, "SetSceneItemTransform", std::move(donnees));
    auto place = co_await std::move(envoi);
    if (!place) co_return echec(std::move(place.error()));
    co_return true;
}

asio::awaitable<Resultat<bool>> supprimer_capture_widget(std::shared_ptr<ObsClient> client, std::string nom_source) {
    auto envoi = requete(*client, "RemoveInput", Json{{"inputName", nom_source}});
    auto reponse = co_await std::move(envoi);
    if (!reponse) co_return echec(std::move(reponse.error()));
    journal::info(cible, "[LancementApps] Capture '{}' supprimée", nom_source);
    co_return true;
}

}  // namespace

asio::awaitable<Resultat<CaptureCreee>> creer_capture_pour_widget(std::shared_ptr<ObsClient> client,
                                                                  std::string nom_source, std::string type_capture,
                                                                  double x, double y, double largeur, double hauteur) {
    if (type_capture != "window_capture" && type_capture != "game_capture") {
        co_return echec(fmt::format("Type de capture invalide : {}", type_capture));
    }
    journal::info(cible, "[LancementApps] Création capture '{}' ({}) à ({}, {}) {}x{}", nom_source, type_capture, x, y,
                  largeur, hauteur);
    auto recherche = cible_application(nom_source);
    const std::string fenetre = co_await std::move(recherche);
    Json parametres = Json{{"capture_window", fenetre}, {"show_cursor", false}};
    auto envoi = requete(*client, "CreateInput",
                         scene_programme::donnees_scene({{"inputName", nom_source},
                                                         {"inputKind", scene_programme::KIND_CAPTURE_FENETRE},
                                                         {"inputSettings", std::move(parametres)},
                                                         {"sceneItemEnabled", true}}));
    auto cree = co_await std::move(envoi);
    if (!cree) co_return echec(std::move(cree.error()));
    const std::int64_t id = scene_programme::id_item_reponse(cree->responseData.valeur());
    if (id > 0) {
        auto placement = scene_programme::placer_item(*client, id, Rectangle{x, y, largeur, hauteur});
        co_await std::move(placement);
        auto envoi_liste = requete(*client, "GetSceneItemList", scene_programme::donnees_scene());
        auto items = co_await std::move(envoi_liste);
        if (items && items->responseData.valeur().is_object() && items->responseData.valeur().contains("sceneItems") &&
            items->responseData.valeur()["sceneItems"].is_array()) {
            auto descente = scene_programme::descendre_item(*client, id);
            co_await std::move(descente);
        }
    }
    journal::info(cible, "[LancementApps] Capture '{}' créée et positionnée", nom_source);
    co_return CaptureCreee{nom_source, type_capture, id, Rectangle{x, y, largeur, hauteur}};
}

void enregistrer_commandes(Registre& registre) {
    registre.tache<Commandes, "lister_applications_windows">(&lister_applications_windows);
    registre.tache<Commandes, "lancer_application">(&lancer_application);
    registre.tache<Commandes, "creer_capture_pour_widget">(&creer_capture_pour_widget);
    registre.tache<Commandes, "mettre_a_jour_capture_widget">(&mettre_a_jour_capture_widget);
    registre.tache<Commandes, "supprimer_capture_widget">(&supprimer_capture_widget);
}

}  // namespace lancement_applications
