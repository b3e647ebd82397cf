// The overlay server under a real headless Chromium (tests/e2e/diffusion.mjs): the page files of the
// built dist/, the "/etat" relay across a reconnection, media files, and a page of another site.

#include <gtest/gtest.h>

#include <iostream>

#include "aides/aides.hpp"
#include "aides/client_local.hpp"
#include "aides/processus.hpp"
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

}  // namespace
