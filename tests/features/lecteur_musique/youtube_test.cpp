// CTest labels: tsan
// The YouTube download without the network: what a request becomes (and what is refused before any
// process starts), where the tools are found, yt-dlp's arguments, and the command's handling of a
// stand-in yt-dlp (a shell script in the resources folder) that plays each outcome: a title or none, an
// error, a file too small or under another name, a filter's silent refusal, and a hang ended at the bound
// with everything it started.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/contrat/ecriture.hpp"

#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <future>
#include <regex>

#include <boost/asio/use_future.hpp>

#include "aides/aides.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "aides/processus.hpp"
#include "features/lecteur_musique/commandes.hpp"
#include "features/lecteur_musique/import_musique.hpp"
#include "features/lecteur_musique/youtube.hpp"
#include "plateforme/environnement.hpp"
#include "serveur/serveur_diffusion.hpp"

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::StartsWith;

namespace {

namespace fs = std::filesystem;
using lecteur_musique::ReglagesTelechargement;

const std::string invalide =
    "Requête invalide : une URL doit commencer par https:// et une recherche ne peut pas commencer par '-'";
// The error text of a lookup that should fail.
template <class T>
std::string erreur(const Resultat<T>& r) { return r ? "succès" : r.error(); }

const std::string pas_youtube = "Requête invalide : seules les adresses de vidéos YouTube sont acceptées";

TEST(Youtube, CibleDeLaRequete) {
    struct Cas {
        std::string requete;
        std::string attendu;  // the target, or the error text
    };
    const Cas cas[] = {
        {"   \t ", "Requête vide"},
        {"  https://www.youtube.com/watch?v=dQw4w9WgXcQ  ", "https://www.youtube.com/watch?v=dQw4w9WgXcQ"},
        {"https://youtu.be/dQw4w9WgXcQ", "https://youtu.be/dQw4w9WgXcQ"},
        {"https://youtube.com/shorts/abc", "https://youtube.com/shorts/abc"},
        {"https://music.youtube.com/watch?v=x", "https://music.youtube.com/watch?v=x"},
        {"HTTPS://M.YouTube.com/watch?v=x", "https://m.youtube.com/watch?v=x"},
        // Checked and passed on in one normalised form, whatever parser reads it next.
        {R"(https://www.youtube.com\@192.168.1.1/watch)", pas_youtube},
        {R"(https://www.youtube.com/watch\@x)", "https://www.youtube.com/watch/@x"},
        {"artiste titre", "ytsearch1:artiste titre"},
        {"Artiste: Titre", "ytsearch1:Artiste: Titre"},
        {"ytsearch50:beaucoup", "ytsearch1:ytsearch50:beaucoup"},
        {"--exec rm", invalide},
        {"-x", invalide},
        {"http://www.youtube.com/watch?v=x", invalide},
        {"file:///etc/passwd", invalide},
        {"FILE:/home/moi/.ssh/id_rsa", invalide},
        {"ftp://youtube.com/watch", invalide},
        {"http://192.168.1.1/?youtube.com/watch", invalide},
        {"https://192.168.1.1/?youtube.com/watch", pas_youtube},
        {"https://exemple.fr/youtube.com/watch", pas_youtube},
        {"https://www.youtube.com.exemple.fr/watch", pas_youtube},
        {"https://user@exemple.fr@www.youtube.com/playlist?list=x", pas_youtube},
        {"https://www.youtube.com/playlist?list=x", pas_youtube},
        {"sftp://hote/chanson", invalide},
    };
    for (const auto& c : cas) {
        const auto r = lecteur_musique::cible_telechargement(c.requete, ReglagesTelechargement{});
        EXPECT_EQ(r ? *r : r.error(), c.attendu) << c.requete;
    }
    // A test's loopback page, only where the allowed addresses name it.
    ReglagesTelechargement boucle;
    boucle.schemas = {"http"};
    boucle.adresses = {{"127.0.0.1", "/"}};
    EXPECT_EQ(lecteur_musique::cible_telechargement("http://127.0.0.1:8000/page.html", boucle).value_or("refus"),
              "http://127.0.0.1:8000/page.html");
    EXPECT_FALSE(lecteur_musique::cible_telechargement("http://127.0.0.1:8000/page.html", ReglagesTelechargement{}));
}

TEST(Youtube, ArgumentsEtProgression) {
    ReglagesTelechargement reglages;
    const auto arguments = lecteur_musique::arguments_yt_dlp("/usr/bin", "/medias/a%b/x.mp3", "ytsearch1:-x", reglages);
    const std::vector<std::string> attendus = {
        "--no-config", "--use-extractors", "youtube,youtube:search", "--print", "title", "--no-simulate", "-f",
        "140/251/250/249/139/bestaudio/best", "-x", "--audio-format", "mp3", "--audio-quality", "0", "--no-playlist",
        "--progress", "--newline", "--progress-template", "download:PROGRESSION %(progress._percent_str)s", "--quiet",
        "--no-warnings", "--no-update", "--break-match-filters", "!is_live & duration <= 1200", "--max-filesize",
        "200M", "--ffmpeg-location", "/usr/bin", "-o", "/medias/a%%b/x.mp3", "--", "ytsearch1:-x"};
    EXPECT_EQ(arguments, attendus);

    EXPECT_EQ(lecteur_musique::lire_progression("PROGRESSION   2.7%"), 2.7);
    EXPECT_EQ(lecteur_musique::lire_progression("PROGRESSION 100.0%"), 100.0);
    EXPECT_EQ(lecteur_musique::lire_progression("PROGRESSION    N/A%"), std::nullopt);
    EXPECT_EQ(lecteur_musique::lire_progression("Chanson PROGRESSION 5%"), std::nullopt);
}

TEST(Youtube, OutilsTrouves) {
    aides::DossierTemporaire d;
    aides::ecrire_fichier(d / "bin1/autre", "");
    aides::ecrire_fichier(d / "bin2/yt-dlp", "");
    aides::ecrire_fichier(d / "yt-dlp", "");  // in a relative PATH entry, never taken
    fs::create_directory(d / "bin1/yt-dlp");  // a folder of that name is no program
    const std::string path = (d / "bin1").string() + "::.:" + (d / "bin2").string();
    EXPECT_EQ(plateforme::chercher_dans_path("yt-dlp", path), d / "bin2/yt-dlp");
    EXPECT_EQ(plateforme::chercher_dans_path("yt-dlp", std::nullopt), std::nullopt);
    EXPECT_EQ(plateforme::chercher_dans_path("yt-dlp", "\xff"), std::nullopt);
    {
        const auto ancien = fs::current_path();
        fs::current_path(d.chemin());
        EXPECT_EQ(plateforme::chercher_dans_path("yt-dlp", ":."), std::nullopt);
        fs::current_path(ancien);
    }

    AppHandleMemoire app(d / "app");
    aides::VariableEnvironnement sans_path("PATH", (d / "bin1").string());
    EXPECT_EQ(erreur(lecteur_musique::trouver_outil(app, "yt-dlp", "yt-dlp")),
              "yt-dlp introuvable (ni dans resources/ ni dans le PATH). Sur Linux : sudo apt install yt-dlp");
    aides::VariableEnvironnement avec_path("PATH", path);
    EXPECT_EQ(lecteur_musique::trouver_outil(app, "yt-dlp", "yt-dlp").value_or(""), d / "bin2/yt-dlp");
    // The resources folder comes first, whatever its entry is.
    fs::create_directories(d / "app/ressources/resources/yt-dlp");
    EXPECT_EQ(lecteur_musique::trouver_outil(app, "yt-dlp", "yt-dlp").value_or(""), d / "app/ressources/resources/yt-dlp");
    AppHandleMemoire sans_dossiers;
    EXPECT_EQ(erreur(lecteur_musique::trouver_outil(sans_dossiers, "ffmpeg", "ffmpeg")),
              "Impossible de trouver le dossier ressources : aucun dossier configuré");
}

// A stand-in yt-dlp in the resources folder: it records its arguments and plays the outcome written in
// the file "comportement" beside it.
constexpr std::string_view script_yt_dlp = R"SH(#!/bin/sh
ici=$(dirname "$0")
printf '%s\n' "$@" > "$ici/argv.txt"
out=""; prev=""
for a in "$@"; do [ "$prev" = "-o" ] && out="$a"; prev="$a"; done
case "$(cat "$ici/comportement")" in
  titre) echo "Artiste - Titre"; echo "PROGRESSION  50.0%"; head -c 20000 /dev/zero > "$out";;
  sans_titre) echo "PROGRESSION 100.0%"; head -c 20000 /dev/zero > "$out";;
  limite) echo "Limite"; head -c 10240 /dev/zero > "$out";;
  petit) echo "Petit"; head -c 10239 /dev/zero > "$out";;
  autre_nom) echo "Autre"; head -c 12000 /dev/zero > "${out%.mp3}.audio.mp3";;
  aucun) echo "Rien";;
  erreur) touch "$out.part"; echo "ERROR: [youtube] x: Video unavailable" >&2; exit 1;;
  filtre) exit 101;;
  lent) echo debut >> "$ici/ordre"; sleep 0.3; echo fin >> "$ici/ordre"; echo T; head -c 20000 /dev/zero > "$out";;
  pendu) touch "$out.part"; sleep 30 & echo $! > "$ici/petit_enfant.pid"; wait;;
esac
)SH";

class TelechargementFactice : public ::testing::Test {
protected:
    void SetUp() override {
        const auto outils = d / "app/ressources/resources";
        fs::create_directories(outils);
        fs::create_directories(d / "medias");
        aides::ecrire_fichier(outils / "yt-dlp", script_yt_dlp);
        aides::ecrire_fichier(outils / "ffmpeg", "");
        fs::permissions(outils / "yt-dlp", fs::perms::owner_all);
    }
    // As the page receives it.
    Resultat<Json> telecharger(const std::string& comportement, const std::string& requete,
                               ReglagesTelechargement reglages = {}) {
        aides::ecrire_fichier(d / "app/ressources/resources/comportement", comportement);
        auto r = aides::attendre(banc.runtime, lecteur_musique::telecharger(app, d / "medias", requete, reglages));
        if (!r) return echec(std::move(r.error()));
        return contrat::json_de(*r);
    }
    std::vector<std::string> medias() const {
        std::vector<std::string> noms;
        for (const auto& e : fs::directory_iterator(d / "medias")) noms.push_back(e.path().filename().string());
        return noms;
    }

    aides::DossierTemporaire d;
    AppHandleMemoire app{d / "app"};
    aides::BancCommandes banc;
    aides::CaptureJournal journal;
};

TEST_F(TelechargementFactice, IssuesDuTelechargement) {
    const auto r = telecharger("titre", "  artiste titre ");
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(std::regex_match((*r)["nom_unique"].get<std::string>(), std::regex("[0-9a-f]{32}\\.mp3"))) << (*r)["nom_unique"].get<std::string>();
    EXPECT_EQ((*r)["nom_original"], "Artiste - Titre");
    EXPECT_THAT(medias(), ElementsAre((*r)["nom_unique"].get<std::string>()));
    const auto argv = aides::lire_fichier(d / "app/ressources/resources/argv.txt");
    EXPECT_TRUE(argv.ends_with("--ffmpeg-location\n" + (d / "app/ressources/resources").string() + "\n-o\n" +
                               (d / "medias" / (*r)["nom_unique"].get<std::string>()).string() + "\n--\nytsearch1:artiste titre\n"))
        << argv;
    EXPECT_TRUE(journal.contient("[LecteurMusique] Téléchargement YouTube : ytsearch1:artiste titre"));
    EXPECT_TRUE(journal.contient("[LecteurMusique] Téléchargement : 50.0 %"));
    EXPECT_TRUE(journal.contient("[LecteurMusique] YouTube téléchargé : 'Artiste - Titre' → '" + (*r)["nom_unique"].get<std::string>() + "' (19 Ko)"));

    const auto sans_titre = telecharger("sans_titre", " mot ");
    ASSERT_TRUE(sans_titre);
    EXPECT_EQ((*sans_titre)["nom_original"], "mot");
    EXPECT_TRUE(journal.contient("[LecteurMusique] Titre YouTube non récupéré — fallback sur l'URL"));

    EXPECT_TRUE(telecharger("limite", "x"));
    const auto autre = telecharger("autre_nom", "x");
    ASSERT_TRUE(autre);
    EXPECT_TRUE((*autre)["nom_unique"].get<std::string>().ends_with(".audio.mp3")) << (*autre)["nom_unique"].get<std::string>();

    const auto avant = medias().size();
    EXPECT_EQ(aides::erreur(telecharger("petit", "x")), "Le fichier MP3 est trop petit (téléchargement échoué)");
    EXPECT_EQ(aides::erreur(telecharger("aucun", "x")), "Le fichier MP3 n'a pas été créé par yt-dlp");
    EXPECT_EQ(aides::erreur(telecharger("erreur", "x")),
              "yt-dlp : échec du téléchargement. ERROR: [youtube] x: Video unavailable");
    EXPECT_EQ(aides::erreur(telecharger("filtre", "x")),
              "yt-dlp : échec du téléchargement. Vidéo refusée : en direct ou plus longue que 20 min");
    EXPECT_EQ(medias().size(), avant);  // nothing left of the failed ones
}

TEST_F(TelechargementFactice, RefusAvantToutProcessus) {
    for (const std::string requete : {"--exec=id", "file:///etc/passwd", "https://exemple.fr/watch", "  "}) {
        EXPECT_FALSE(telecharger("titre", requete)) << requete;
    }
    EXPECT_FALSE(fs::exists(d / "app/ressources/resources/argv.txt"));
    // yt-dlp is looked for before ffmpeg.
    fs::remove(d / "app/ressources/resources/yt-dlp");
    fs::remove(d / "app/ressources/resources/ffmpeg");
    aides::VariableEnvironnement path("PATH", (d / "vide").string());
    EXPECT_EQ(aides::erreur(telecharger("titre", "x")),
              "yt-dlp introuvable (ni dans resources/ ni dans le PATH). Sur Linux : sudo apt install yt-dlp");
}

TEST_F(TelechargementFactice, BlocageArreteALaBorneAvecSesEnfants) {
    ReglagesTelechargement reglages;
    reglages.delai_max = 500ms;
    const auto debut = std::chrono::steady_clock::now();
    EXPECT_EQ(aides::erreur(telecharger("pendu", "x", reglages)),
              "yt-dlp : échec du téléchargement. Durée maximale dépassée (1 s), processus arrêté");
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 20s);
    const pid_t petit_enfant = std::stoi(aides::lire_fichier(d / "app/ressources/resources/petit_enfant.pid"));
    // The grandchild went with the group (and, reparented, was reaped by whoever reaps orphans here).
    EXPECT_TRUE(aides::attendre_que([&] {
        std::ifstream stat("/proc/" + std::to_string(petit_enfant) + "/stat");
        std::string ligne;
        return !std::getline(stat, ligne) || ligne.find(") Z") != std::string::npos;
    }, 5s));
    EXPECT_TRUE(medias().empty());
}

TEST_F(TelechargementFactice, UnTelechargementALaFois) {
    aides::ecrire_fichier(d / "app/ressources/resources/comportement", "lent");
    auto premier = asio::co_spawn(banc.runtime.executeur(), lecteur_musique::telecharger(app, d / "medias", "a", {}), asio::use_future);
    auto second = asio::co_spawn(banc.runtime.executeur(), lecteur_musique::telecharger(app, d / "medias", "b", {}), asio::use_future);
    ASSERT_EQ(premier.wait_for(20s), std::future_status::ready);
    ASSERT_EQ(second.wait_for(20s), std::future_status::ready);
    EXPECT_TRUE(premier.get());
    EXPECT_TRUE(second.get());
    EXPECT_EQ(aides::lire_fichier(d / "app/ressources/resources/ordre"), "debut\nfin\ndebut\nfin\n");
}

TEST_F(TelechargementFactice, Commande) {
    banc.etats.enregistrer(ServeurDiffusion::nouveau(std::nullopt, d / "medias"));
    auto app_banc = std::make_shared<AppHandleMemoire>(d / "app");
    banc.app = app_banc;
    lecteur_musique::enregistrer_commandes(banc.registre);
    aides::ecrire_fichier(d / "app/ressources/resources/comportement", "titre");
    auto r = banc.appeler("lecteur_musique_telecharger_youtube", Json{{"requete", "chanson"}});
    ASSERT_TRUE(r && r->has_value()) << aides::valeur_ou_erreur(*r);
    EXPECT_EQ((*r)->begin().key(), "nom_unique");
    EXPECT_EQ((**r)["nom_original"], "Artiste - Titre");
    EXPECT_EQ(aides::erreur(*banc.appeler("lecteur_musique_telecharger_youtube", Json{{"requete", "-x"}})), invalide);
}

}  // namespace
