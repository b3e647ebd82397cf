// The YouTube download with Debian's real yt-dlp and ffmpeg, offline: a loopback page describes a video
// (its title and duration) whose file a loopback server holds. The allowed addresses are opened to that
// page for these tests only; yt-dlp reads it with its generic extractor, as it reads YouTube's pages with
// its own.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "aides/aides.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "aides/client_local.hpp"
#include "aides/processus.hpp"
#include "fakes/serveur_http_factice.hpp"
#include "features/lecteur_musique/youtube.hpp"

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

namespace fs = std::filesystem;

// A listening socket that never accepts: a client's connection is made and then nothing ever comes.
class SocketMuet {
public:
    SocketMuet() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in adresse{};
        adresse.sin_family = AF_INET;
        adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse);
        ::listen(fd_, 8);
        socklen_t taille = sizeof adresse;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&adresse), &taille);
        port_ = ntohs(adresse.sin_port);
    }
    ~SocketMuet() { ::close(fd_); }
    std::uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

std::string texte(const Resultat<medias::FichierImporte>& r) { return r ? "succès : " + r->nom_unique : r.error(); }

// The processes whose command line names `morceau`.
std::size_t processus_nommant(const std::string& morceau) {
    std::size_t nombre = 0;
    for (const auto& entree : fs::directory_iterator("/proc")) {
        const auto nom = entree.path().filename().string();
        if (nom.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string ligne = aides::lire_fichier(entree.path() / "cmdline");
        if (ligne.find(morceau) != std::string::npos) ++nombre;
    }
    return nombre;
}

class YoutubeReel : public ::testing::Test {
protected:
    void SetUp() override {
        // The scripts install both: a machine without them fails here rather than skipping.
        ASSERT_TRUE(fs::exists("/usr/bin/yt-dlp") && fs::exists("/usr/bin/ffmpeg")) << "yt-dlp ou ffmpeg absent de /usr/bin";
        fs::create_directories(d / "medias");
        aides::Processus clip({"/usr/bin/ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=3",
                               "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=3", "-c:v", "libx264",
                               "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", (d / "clip.mp4").string()});
        ASSERT_EQ(clip.attendre(30s), 0) << clip.erreurs();
        video = aides::lire_fichier(d / "clip.mp4");
        reglages.schemas = {"http"};
        reglages.adresses = {{"127.0.0.1", "/"}};
        reglages.extracteurs = "generic";
    }

    Resultat<medias::FichierImporte> telecharger(const std::string& requete) {
        return aides::attendre(banc.runtime, lecteur_musique::telecharger(app, d / "medias", requete, reglages));
    }
    std::size_t nombre_medias() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(d / "medias"), fs::directory_iterator()));
    }

    aides::DossierTemporaire d;
    // yt-dlp keeps its cache under the test's folder.
    aides::VariableEnvironnement cache{"XDG_CACHE_HOME", (d / "cache").string()};
    AppHandleMemoire app{d / "app"};  // no tools in its resources folder: they come from the PATH
    aides::BancCommandes banc;
    aides::CaptureJournal journal;
    lecteur_musique::ReglagesTelechargement reglages;
    std::string video;
    aides::ServeurHttpFactice serveur{[this](const aides::RequeteFactice& r) {
        if (r.chemin() == "/clip.mp4") return aides::ReponseFactice{200, video, {{"Content-Type", "video/mp4"}}};
        if (r.chemin() == "/page.html") {
            const auto page = fmt::format(
                R"(<html><head><title>page</title><script type="application/ld+json">{{"@context":"https://schema.org",)"
                R"("@type":"VideoObject","name":"Chanson d'été","duration":"PT3S","contentUrl":"{}/clip.mp4"}}</script>)"
                R"(</head><body></body></html>)",
                serveur.base());
            return aides::ReponseFactice{200, page, {{"Content-Type", "text/html; charset=utf-8"}}};
        }
        return aides::ReponseFactice{404, "absent", {{"Content-Type", "text/plain"}}};
    }};
};

TEST_F(YoutubeReel, AdresseDevientUnMp3) {
    const auto r = telecharger(serveur.base() + "/page.html");
    ASSERT_TRUE(r) << r.error() << journal.texte();
    EXPECT_TRUE(std::regex_match(r->nom_unique, std::regex("[0-9a-f]{32}\\.mp3"))) << r->nom_unique;
    EXPECT_EQ(r->nom_original, "Chanson d'été");
    EXPECT_EQ(nombre_medias(), 1u);
    aides::Processus sonde({"/usr/bin/ffprobe", "-v", "error", "-show_entries", "format=format_name,duration", "-of",
                            "default=noprint_wrappers=1", (d / "medias" / r->nom_unique).string()});
    ASSERT_EQ(sonde.attendre(30s), 0) << sonde.erreurs();
    EXPECT_THAT(sonde.sortie(), HasSubstr("format_name=mp3"));
    const auto duree = std::stod(sonde.sortie().substr(sonde.sortie().find("duration=") + 9));
    EXPECT_NEAR(duree, 3.0, 0.2);
    // yt-dlp's progress lines were read as they came.
    EXPECT_TRUE(journal.contient("[LecteurMusique] Téléchargement : 100.0 %")) << journal.texte();
    EXPECT_TRUE(journal.contient("[LecteurMusique] YouTube téléchargé : 'Chanson d'été' → '" + r->nom_unique + "'"));
}

TEST_F(YoutubeReel, EchecsDuTelechargement) {
    EXPECT_THAT(texte(telecharger(serveur.base() + "/absente.html")),
                AllOf(StartsWith("yt-dlp : échec du téléchargement. ERROR: "), HasSubstr("404")));
    const auto ferme = fmt::format("http://127.0.0.1:{}/page.html", aides::port_libre());
    EXPECT_THAT(texte(telecharger(ferme)),
                AllOf(StartsWith("yt-dlp : échec du téléchargement. ERROR: "), HasSubstr("Connection refused")));
    // The page's video lasts 3 s: beyond a 2 s bound, yt-dlp's filter refuses it before downloading.
    reglages.duree_max = 2s;
    EXPECT_EQ(texte(telecharger(serveur.base() + "/page.html")),
              "yt-dlp : échec du téléchargement. Vidéo refusée : en direct ou plus longue que 2 s");
    EXPECT_EQ(nombre_medias(), 0u);
}

TEST_F(YoutubeReel, RefusAvantToutProcessus) {
    const lecteur_musique::ReglagesTelechargement production;
    const std::string requetes[] = {serveur.base() + "/page.html", "https://127.0.0.1/watch?v=x",
                                    "file://" + (d / "clip.mp4").string(), "-o/tmp/x", "--exec=id"};
    for (const auto& requete : requetes) {
        const auto r = aides::attendre(banc.runtime, lecteur_musique::telecharger(app, d / "medias", requete, production));
        EXPECT_THAT(texte(r), StartsWith("Requête invalide : ")) << requete;
    }
    EXPECT_TRUE(serveur.requetes().empty());
    EXPECT_FALSE(journal.contient("Téléchargement YouTube"));
}

TEST_F(YoutubeReel, BlocageArreteALaBorne) {
    SocketMuet muet;
    reglages.delai_max = 2s;
    const auto debut = std::chrono::steady_clock::now();
    const auto r = telecharger(fmt::format("http://127.0.0.1:{}/page.html", muet.port()));
    EXPECT_EQ(texte(r), "yt-dlp : échec du téléchargement. Durée maximale dépassée (2 s), processus arrêté");
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 10s);
    EXPECT_EQ(processus_nommant((d / "medias").string()), 0u);
    EXPECT_EQ(nombre_medias(), 0u);
}

}  // namespace
