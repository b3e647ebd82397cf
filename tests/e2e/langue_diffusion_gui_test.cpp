// The overlay page speaks the dashboard's language: OBS's browser source (headless Chromium on the real
// overlay server) shows the waiting screen's texts and the goals' default titles in French, then in
// English once the streamer switches the dashboard to English, with nothing pushed by the test itself.
#include <gtest/gtest.h>


#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace e2e;

namespace {

// A scene with one goal that kept its type's default title.
Json scene_avec_objectif() {
    return Json::parse(R"({
      "schemaVersion": 9, "sceneActiveId": "s_direct", "version": 1,
      "scenes": [{
        "id": "s_direct", "nom": "Direct", "fond": null, "privee": false, "widgets": [],
        "objectifs": {
          "goals": [{"id": "g1", "type": "sub", "titre": "Abonnés", "cible": 25, "unite": "", "actif": true,
                     "couleur": "#22d3ee", "position": {"x": 20, "y": 90, "largeur": 14, "hauteur": 6}, "valeurManuelle": 0}],
          "encartViewers": {"actif": false, "position": {"x": 90, "y": 8, "largeur": 6, "hauteur": 5}}
        }
      }]
    })");
}

// The observer's last "ETAT <json>" line, or null.
Json dernier_etat(const aides::Processus& observateur) {
    Json dernier;
    for (const auto& ligne : observateur.lignes_ecrites())
        if (ligne.starts_with("ETAT ")) dernier = Json::parse(ligne.substr(5));
    return dernier;
}

}  // namespace

TEST(LangueDiffusionE2E, LaPageDOverlayParleLaLangueDuTableauDeBord) {
    aides::DossierTemporaire home;
    const Json attente = {{"duree", 600},          {"titre", "Tessaron"}, {"afficherTitre", true}, {"afficherProgramme", true},
                          {"afficherChat", true},  {"fondAnime", false},  {"mediaData", nullptr},  {"volume", 0.5},
                          {"sourceAudioId", nullptr}, {"programme", {{{"heure", "21:00"}, {"label", "Speedrun"}}}},
                          {"styleVisuel", "defaut"}};
    bienvenue_deja_vue(home.chemin(), {{"ui-langue", "fr"}, {"scenes", scene_avec_objectif()}, {"ecran-attente-config", attente}});
    Session session({.home = home.chemin()});
    ASSERT_TRUE(attendre_script(session, tableau_pret)) << session.journal();
    const auto port = session.invoquer("port_diffusion");
    ASSERT_TRUE(port.has_value() && port->is_number_integer());

    fs::create_directories(dossier_artefacts());
    aides::DossierTemporaire maison_node;
    const auto arret = home / "arret-observateur";
    aides::Processus observateur({"/usr/bin/node", (fs::path(QIV_SOURCES) / "tests/e2e/langue_diffusion.mjs").string(),
                                  "http://127.0.0.1:" + std::to_string(port->get<int>()), arret.string(), "120000"},
                                 {"HOME=" + maison_node.chemin().string(), "QIV_ARTEFACTS=" + dossier_artefacts().string()});
    ASSERT_TRUE(aides::attendre_que([&] { return observateur.sortie().find("PRET") != std::string::npos; }, 60s)) << observateur.erreurs();

    // The waiting screen started from its card, as the streamer does.
    cliquer_pointeur(session, "[data-groupe=overlays]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.entree[data-carte=ecran-attente]') !== null", 10s));
    cliquer(session, ".entree[data-carte=ecran-attente]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.ecran-attente-carte .lancer') !== null", 10s));
    cliquer_pointeur(session, ".ecran-attente-carte .lancer");

    const Json francais = {{"lang", "fr"},
                           {"attente", {"Début dans", "Programme", "Chat — intégration à venir"}},
                           {"objectifs", {"Abonnés"}}};
    EXPECT_TRUE(aides::attendre_que([&] { return dernier_etat(observateur) == francais; }, 30s)) << observateur.sortie();

    // The dashboard switches to English: the overlay page follows, by the overlays it is pushed.
    cliquer_pointeur(session, ".langues [data-langue=en]");
    const Json anglais = {{"lang", "en"},
                          {"attente", {"Starting in", "Schedule", "Chat — integration coming soon"}},
                          {"objectifs", {"Subscribers"}}};
    EXPECT_TRUE(aides::attendre_que([&] { return dernier_etat(observateur) == anglais; }, 30s)) << observateur.sortie();
    aides::ecrire_fichier(arret, "");
    observateur.attendre(30s);
}
