// CTest labels: tsan
// The wallpaper card's Openverse commands against a loopback Openverse served over TLS under the test's
// own authority: search with pages, the thumbnail proxy, the download into the media folder, and every
// picture the commands must refuse (a result pointing at this machine or a private network, a redirect
// to http, a body too big, a type that is not a picture), which leave the media folder untouched.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "aides/aides.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "fakes/openverse_factice.hpp"
#include "features/medias/commandes.hpp"
#include "features/medias/openverse.hpp"
#include "lib/base64.hpp"
#include "reseau/http_client_partage.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace fs = std::filesystem;
using ::testing::Eq;
using ::testing::StartsWith;

namespace {

std::string base64(const std::string& octets) {
    return encoder_base64({reinterpret_cast<const unsigned char*>(octets.data()), octets.size()});
}

class OpenverseLocal : public ::testing::Test {
protected:
    void SetUp() override {
        auto http = HttpClientPartage::nouveau().value();
        http.client_general = http.client_general.avec_options(openverse.options_client(http.client_general.options()));
        banc.etats.enregistrer(std::make_shared<HttpClientPartage>(std::move(http)));
        fs::create_directory(dossier / "medias");
        banc.etats.enregistrer(ServeurDiffusion::nouveau(std::nullopt, dossier / "medias"));
        medias::enregistrer_commandes(banc.registre);
    }

    Resultat<Json> appeler(const std::string& nom, const Json& arguments) {
        auto reponse = banc.appeler(nom, Arguments(arguments));
        if (!reponse) return echec("commande non enregistrée : " + nom);
        return std::move(*reponse);
    }
    static std::string erreur(const Resultat<Json>& r) { return r ? "succès : " + r->dump().substr(0, 80) : r.error(); }

    std::vector<std::string> fichiers_medias() const {
        std::vector<std::string> noms;
        for (const auto& e : fs::directory_iterator(dossier / "medias")) noms.push_back(e.path().filename().string());
        return noms;
    }
    std::string image(std::string_view nom) const { return openverse.base() + "/images/" + std::string(nom); }

    aides::OpenverseFactice openverse;  // outlives the commands that talk to it
    aides::VariableEnvironnement variable_base{std::string(medias::variable_base_openverse), openverse.base()};
    aides::DossierTemporaire dossier;
    aides::BancCommandes banc;
};

TEST_F(OpenverseLocal, RechercheParPages) {
    aides::CaptureJournal journal;
    const auto premiere = appeler("rechercher_images_openverse", Json{{"requete", "chat noir"}});
    ASSERT_TRUE(premiere) << premiere.error();
    EXPECT_EQ((*premiere)["total"], 3);
    EXPECT_EQ((*premiere)["pageCount"], 2);
    ASSERT_EQ((*premiere)["resultats"].size(), 2u);
    const auto& image = (*premiere)["resultats"][0];
    EXPECT_EQ(image["url"], openverse.base() + "/images/p1-0.png");
    EXPECT_EQ(image["titre"], "Paysage p1-0");
    EXPECT_EQ(image["largeur"], 1920);
    EXPECT_EQ(image["createur_url"], "");
    EXPECT_TRUE(journal.contient("[Wallpaper] Recherche Openverse : « chat noir » (page 1)"));

    const auto seconde = appeler("rechercher_images_openverse", Json{{"requete", "café"}, {"page", 2}});
    ASSERT_TRUE(seconde) << seconde.error();
    ASSERT_EQ((*seconde)["resultats"].size(), 1u);
    EXPECT_EQ((*seconde)["resultats"][0]["id"], "p2-0");
    const auto au_dela = appeler("rechercher_images_openverse", Json{{"requete", "a+b&c"}, {"page", 0}});
    EXPECT_EQ((*au_dela)["resultats"].size(), 2u) << "page 0 is page 1";

    const auto requetes = openverse.requetes();
    ASSERT_EQ(requetes.size(), 3u);
    const std::string filtres = "&license_type=commercial,modification&aspect_ratio=wide&size=large&extension=jpg,png&page_size=12&page=";
    EXPECT_EQ(requetes[0].cible, "/v1/images/?q=chat%20noir" + filtres + "1");
    EXPECT_EQ(requetes[1].cible, "/v1/images/?q=caf%C3%A9" + filtres + "2");
    EXPECT_EQ(requetes[2].cible, "/v1/images/?q=a%2Bb%26c" + filtres + "1");
    EXPECT_EQ(requetes[0].entete("user-agent"), medias::user_agent_openverse());
}

TEST_F(OpenverseLocal, RechercheEnEchec) {
    const auto limite = appeler("rechercher_images_openverse", Json{{"requete", "erreur429"}});
    EXPECT_EQ(erreur(limite), "Openverse a retourné une erreur (429 Too Many Requests : <html>" + std::string(194, 'x') + ")");
    EXPECT_THAT(erreur(appeler("rechercher_images_openverse", Json{{"requete", "pasjson"}})),
                Eq("Impossible de parser la réponse Openverse : expected value at line 1 column 1"));

    // A base nobody answers on.
    std::uint16_t port_ferme = 0;
    {
        aides::ServeurHttpFactice ephemere([](const aides::RequeteFactice&) { return aides::ReponseFactice{}; });
        port_ferme = ephemere.port();
    }
    aides::VariableEnvironnement fermee(std::string(medias::variable_base_openverse), fmt::format("https://127.0.0.1:{}", port_ferme));
    EXPECT_THAT(erreur(appeler("rechercher_images_openverse", Json{{"requete", "x"}})), StartsWith("Erreur requête Openverse : "));
}

TEST_F(OpenverseLocal, ThumbnailEnDataUri) {
    const auto recherche = appeler("rechercher_images_openverse", Json{{"requete", "x"}});
    const auto url = (*recherche)["resultats"][0]["url"].get<std::string>();
    const auto uri = appeler("proxy_thumbnail_openverse", Json{{"url", url}});
    ASSERT_TRUE(uri) << uri.error();
    EXPECT_EQ(*uri, "data:image/png;base64," + base64(aides::OpenverseFactice::octets_png()));
    const auto requete = openverse.requetes().back();
    EXPECT_EQ(requete.entete("user-agent"), medias::user_agent_openverse());
    EXPECT_TRUE(std::ranges::any_of(requete.entetes, [](const auto& e) { return e == std::pair<std::string, std::string>{"referer", ""}; }))
        << "an empty Referer";

    struct Cas { std::string nom, debut; };
    const Cas acceptes[] = {
        {"sans-type", "data:image/jpeg;base64," + base64(aides::OpenverseFactice::octets_png())},
        {"vers-photo", "data:image/png;base64,"},  // a redirect that stays https
        {"exact-5mio", "data:image/png;base64,cHBw"},
    };
    for (const auto& c : acceptes) {
        const auto r = appeler("proxy_thumbnail_openverse", Json{{"url", image(c.nom)}});
        ASSERT_TRUE(r) << c.nom << " : " << r.error();
        EXPECT_THAT(r->get<std::string>(), StartsWith(c.debut)) << c.nom;
    }
}

TEST_F(OpenverseLocal, ThumbnailsRefuses) {
    const auto autre_port = static_cast<std::uint16_t>(openverse.port() == 65535 ? 65534 : openverse.port() + 1);
    struct Cas { std::string url, erreur; };
    const Cas cas[] = {
        {"http" + openverse.base().substr(5) + "/images/photo.png", "L'URL doit être en HTTPS"},
        {"HTTPS" + openverse.base().substr(5) + "/images/photo.png", "L'URL doit être en HTTPS"},
        {fmt::format("https://127.0.0.1:{}/images/photo.png", autre_port),
         fmt::format("Erreur fetch : adresse locale ou privée refusée : 127.0.0.1:{}", autre_port)},
        {fmt::format("https://[::1]:{}/images/photo.png", openverse.port()),
         fmt::format("Erreur fetch : adresse locale ou privée refusée : [::1]:{}", openverse.port())},
        {"https://10.0.0.1/photo.png", "Erreur fetch : adresse locale ou privée refusée : 10.0.0.1:443"},
        {image("vers-prive"), "Erreur fetch : adresse locale ou privée refusée : 10.0.0.1:443"},
        {image("vers-http"), "Erreur fetch : redirection hors HTTPS refusée"},
        {image("page.html"), "Le contenu n'est pas une image (text/html)"},
        {image("annonce-5mio"), "Image trop volumineuse pour un thumbnail"},
        {image("flux-6mio"), "Image trop volumineuse"},
        {image("absente.jpg"), "HTTP 404 Not Found"},
    };
    for (const auto& c : cas) EXPECT_EQ(erreur(appeler("proxy_thumbnail_openverse", Json{{"url", c.url}})), c.erreur) << c.url;
    EXPECT_THAT(erreur(appeler("proxy_thumbnail_openverse", Json{{"url", image("coupe")}})), StartsWith("Lecture : "));
    EXPECT_THAT(erreur(appeler("proxy_thumbnail_openverse", Json{{"url", "https://exemple invalide/"}})),
                StartsWith("Erreur fetch : "));
}

TEST_F(OpenverseLocal, TelechargementDansLeDossierDesMedias) {
    aides::CaptureJournal journal;
    struct Cas { std::string nom_fichier, url, extension; };
    const Cas cas[] = {
        {"Paysage p1-0", image("p1-0.png"), "png"},
        {"Mt. Fuji", image("fuji.png"), "png"},  // a title with a dot
        {"photo.WEBP", image("photo.png"), "webp"},
        {"wallpaper", image("vers-photo"), "jpg"},
    };
    std::vector<std::string> noms;
    for (const auto& c : cas) {
        const auto r = appeler("telecharger_image_openverse", Json{{"url", c.url}, {"nomFichier", c.nom_fichier}});
        ASSERT_TRUE(r) << c.nom_fichier << " : " << r.error();
        const auto nom = r->get<std::string>();
        EXPECT_TRUE(std::regex_match(nom, std::regex("[0-9a-f]{32}\\." + c.extension))) << nom;
        EXPECT_EQ(aides::lire_fichier(dossier / "medias" / nom), aides::OpenverseFactice::octets_png());
        EXPECT_TRUE(journal.contient(fmt::format("[Wallpaper] Téléchargé '{}' → '{}' (70 octets)", c.nom_fichier, nom)));
        noms.push_back(nom);
    }
    EXPECT_TRUE(journal.contient("[Wallpaper] Téléchargement : " + image("p1-0.png")));
    auto presents = fichiers_medias();
    std::ranges::sort(presents);
    std::ranges::sort(noms);
    EXPECT_EQ(presents, noms) << "nothing but the pictures";
    EXPECT_EQ(fs::status(dossier / "medias" / noms[0]).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(OpenverseLocal, TelechargementsRefusesNEcriventRien) {
    const auto autre_port = static_cast<std::uint16_t>(openverse.port() == 65535 ? 65534 : openverse.port() + 1);
    struct Cas { std::string url, erreur; };
    const Cas cas[] = {
        {"http" + openverse.base().substr(5) + "/images/photo.png", "L'URL doit être en HTTPS"},
        {fmt::format("https://127.0.0.1:{}/images/photo.png", autre_port),
         fmt::format("Erreur téléchargement : adresse locale ou privée refusée : 127.0.0.1:{}", autre_port)},
        {"https://10.1.2.3/photo.png", "Erreur téléchargement : adresse locale ou privée refusée : 10.1.2.3:443"},
        {image("vers-http"), "Erreur téléchargement : redirection hors HTTPS refusée"},
        {image("annonce-600mio"), "Image trop volumineuse (600 Mio, max 500 Mio)"},
        {image("page.html"), "Le contenu n'est pas une image (text/html)"},
        {image("absente.jpg"), "Téléchargement échoué (HTTP 404 Not Found)"},
    };
    for (const auto& c : cas) {
        const auto r = appeler("telecharger_image_openverse", Json{{"url", c.url}, {"nomFichier", "wallpaper"}});
        EXPECT_EQ(erreur(r), c.erreur) << c.url;
        EXPECT_TRUE(fichiers_medias().empty()) << c.url;
    }
    EXPECT_THAT(erreur(appeler("telecharger_image_openverse", Json{{"url", image("coupe")}, {"nomFichier", "x"}})),
                StartsWith("Impossible de lire l'image : "));
    EXPECT_TRUE(fichiers_medias().empty());

    fs::remove_all(dossier / "medias");
    EXPECT_THAT(erreur(appeler("telecharger_image_openverse", Json{{"url", image("photo.png")}, {"nomFichier", "x"}})),
                StartsWith("Impossible d'enregistrer l'image : "));
}

}  // namespace
