// The overlay server under a real headless Chromium: the page files of the built dist/, the "/etat" relay
// across a reconnection, media files and a page of another site (tests/e2e/diffusion.mjs); the broadcast
// page's drawing checked on its pixels, its overlays, its hidden state and its return after the server
// went away (tests/e2e/diffusion_rendu.mjs).

#include <gtest/gtest.h>

#include <iostream>
#include <mutex>

#include "aides/aides.hpp"
#include "aides/client_local.hpp"
#include "aides/processus.hpp"
#include "e2e/pilote.hpp"
#include "fakes/serveur_http_factice.hpp"
#include "lib/runtime.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace {

const std::filesystem::path sources = QIV_SOURCES;


// Small real media made by ffmpeg: a picture, a VP8 video and an Opus sound.
void fabriquer_medias(const std::filesystem::path& dossier) {
    const std::vector<std::vector<std::string>> commandes = {
        {"-f", "lavfi", "-i", "color=c=blue:s=64x36", "-frames:v", "1", (dossier / "image.png").string()},
        {"-f", "lavfi", "-i", "testsrc=size=160x90:rate=10:duration=2", "-c:v", "libvpx", "-b:v", "200k",
         (dossier / "video.webm").string()},
        {"-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:a", "libopus", (dossier / "son.ogg").string()},
    };
    for (const auto& arguments : commandes) {
        std::vector<std::string> ligne = {"/usr/bin/ffmpeg", "-nostdin", "-loglevel", "error", "-y"};
        ligne.insert(ligne.end(), arguments.begin(), arguments.end());
        aides::Processus ffmpeg(ligne);
        ASSERT_EQ(ffmpeg.attendre(std::chrono::seconds(60)), 0) << ffmpeg.erreurs();
    }
}

TEST(DiffusionNavigateur, PageRelaisEtMediasDansChromium) {
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(QIV_DIST) / "diffusion.html")) << "dist/ non construit";
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/chromium"));

    aides::DossierTemporaire dossier;
    std::filesystem::create_directories(dossier / "medias");
    fabriquer_medias(dossier / "medias");
    aides::ecrire_fichier(dossier / "medias/page.html", "<script>document.title='x'</script>");
    aides::ecrire_fichier(dossier / "medias/notes.txt", "notes");
    aides::ecrire_fichier(dossier / "secret.txt", "secret");

    Runtime runtime{2, 2};
    auto serveur = ServeurDiffusion::nouveau(std::filesystem::path(QIV_DIST), dossier / "medias");
    auto port = aides::demarrer_sur_port_libre(runtime, *serveur);
    ASSERT_TRUE(port.has_value()) << port.error();

    aides::ServeurHttpFactice controle([&](const aides::RequeteFactice& requete) {
        if (requete.chemin() != "/pousser") return aides::ReponseFactice{404, ""};
        serveur->pousser_snapshot(Json{{"version", 7}, {"widgets", Json::array()}, {"fond", nullptr}});
        serveur->pousser_overlays(Json{{"__overlays", {{"bandeau", "marqueur"}}}});
        serveur->pousser_chat(Json{{"__chat", {{"messages", {{{"texte", "salut"}}}}}}});
        return aides::ReponseFactice{200, "{}"};
    });

    std::filesystem::create_directories(dossier / "maison");
    aides::Processus node({"/usr/bin/node", (sources / "tests/e2e/diffusion.mjs").string(),
                           "http://127.0.0.1:" + std::to_string(*port), controle.base()},
                          {"HOME=" + (dossier / "maison").string()});
    const auto statut = node.attendre(std::chrono::seconds(120));
    std::cout << node.sortie();
    EXPECT_EQ(statut, 0) << node.sortie() << node.erreurs();
    EXPECT_NE(node.sortie().find("SUCCÈS"), std::string::npos) << node.sortie();
    // The other site's POST never reached the stored snapshot.
    EXPECT_EQ(serveur->snapshot()->find("pirate"), std::string::npos);
    serveur->arreter();
}

// Solid-colour pictures whose pixels the page checks.
void fabriquer_aplats(const std::filesystem::path& dossier) {
    for (const auto& [nom, couleur] : {std::pair{"rouge.png", "0xff0000"}, {"vert.png", "0x00ff00"}, {"fond.png", "0xff00ff"}}) {
        aides::Processus ffmpeg({"/usr/bin/ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 std::string("color=c=") + couleur + ":s=64x36", "-frames:v", "1", (dossier / nom).string()});
        ASSERT_EQ(ffmpeg.attendre(std::chrono::seconds(60)), 0) << ffmpeg.erreurs();
    }
}

// One overlay server on its own runtime: stopping it ends its runtime, which closes every connection
// (as the end of the program does), and a new one can start on the same port.
struct ServeurEnCours {
    std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>(2, 2);
    std::shared_ptr<ServeurDiffusion> serveur;
    ServeurEnCours(const std::filesystem::path& medias)
        : serveur(ServeurDiffusion::nouveau(std::filesystem::path(QIV_DIST), medias)) {}
    ~ServeurEnCours() {
        serveur->arreter();
        runtime.reset();
    }
};

TEST(DiffusionNavigateur, RenduPixelsOverlaysEtRetourDuServeur) {
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(QIV_DIST) / "diffusion.html")) << "dist/ non construit";
    aides::DossierTemporaire dossier;
    std::filesystem::create_directories(dossier / "medias");
    fabriquer_aplats(dossier / "medias");

    std::mutex mutex;
    auto courant = std::make_unique<ServeurEnCours>(dossier / "medias");
    auto port = aides::demarrer_sur_port_libre(*courant->runtime, *courant->serveur);
    ASSERT_TRUE(port.has_value()) << port.error();
    std::string erreur_relance;

    aides::ServeurHttpFactice controle([&](const aides::RequeteFactice& requete) {
        const auto chemin = requete.chemin();
        const Json corps = Json::parse(requete.corps.empty() ? "null" : requete.corps, nullptr, false);
        std::lock_guard verrou(mutex);
        if (chemin == "/snapshot" && courant) {
            courant->serveur->pousser_snapshot(corps);
        } else if (chemin == "/overlays" && courant) {
            courant->serveur->pousser_overlays(Json{{"__overlays", corps}});
        } else if (chemin == "/couper") {
            courant.reset();
        } else if (chemin == "/relancer") {
            courant = std::make_unique<ServeurEnCours>(dossier / "medias");
            courant->serveur->pousser_snapshot(corps);
            const auto relance = aides::demarrer_sur_port(*courant->runtime, *courant->serveur, *port);
            if (relance != Resultat<std::uint16_t>(*port)) erreur_relance = relance ? "autre port" : relance.error();
        } else {
            return aides::ReponseFactice{404, ""};
        }
        return aides::ReponseFactice{200, "{}"};
    });

    std::filesystem::create_directories(e2e::dossier_artefacts());
    std::filesystem::create_directories(dossier / "maison");
    aides::Processus node({"/usr/bin/node", (sources / "tests/e2e/diffusion_rendu.mjs").string(), "verifier",
                           "http://127.0.0.1:" + std::to_string(*port), controle.base()},
                          {"HOME=" + (dossier / "maison").string(), "QIV_ARTEFACTS=" + e2e::dossier_artefacts().string()});
    const auto statut = node.attendre(std::chrono::seconds(180));
    std::cout << node.sortie();
    EXPECT_EQ(statut, 0) << node.sortie() << node.erreurs();
    EXPECT_NE(node.sortie().find("SUCCÈS"), std::string::npos) << node.sortie();
    EXPECT_EQ(erreur_relance, "");
    std::lock_guard verrou(mutex);
    courant.reset();
}

}  // namespace
