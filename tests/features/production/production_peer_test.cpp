// The production commands against the real OBS Studio of Debian (29, obs-websocket 5.1), started
// headless by tests/peers/obs_headless.sh: profiles, a real recording (paused, resumed, moved to another
// folder), a real stream to a local ffmpeg RTMP sink, statistics, a scene's sources and screenshots.

#include <netinet/in.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "aides/aides.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "aides/connexion_obs.hpp"
#include "aides/obs_reel.hpp"
#include "aides/processus.hpp"
#include "features/production/production_commun.hpp"
#include "obs/client/obs_client.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A port nobody listens on, in the calling thread's network namespace.
std::uint16_t port_libre() {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse);
    socklen_t taille = sizeof adresse;
    getsockname(s, reinterpret_cast<sockaddr*>(&adresse), &taille);
    close(s);
    return ntohs(adresse.sin_port);
}

// Whether something listens on 127.0.0.1:port, read from the kernel's table (connecting would take the
// one connection that `ffmpeg -listen 1` accepts).
bool ecoute(std::uint16_t port) {
    std::ifstream table("/proc/thread-self/net/tcp");
    const std::string local = fmt::format("0100007F:{:04X}", port);
    for (std::string ligne; std::getline(table, ligne);) {
        std::istringstream champs(ligne);
        std::string numero, adresse, distante, etat;
        champs >> numero >> adresse >> distante >> etat;
        if (adresse == local && etat == "0A") return true;
    }
    return false;
}

struct TaillePng {
    std::uint32_t largeur = 0, hauteur = 0;
};

// The size in the IHDR chunk of a "data:image/png;base64,…" URI; nothing if it is not a PNG.
std::optional<TaillePng> taille_png(const std::string& uri) {
    const std::string prefixe = "data:image/png;base64,";
    if (!uri.starts_with(prefixe)) return std::nullopt;
    const std::string base64 = uri.substr(prefixe.size());
    std::vector<unsigned char> octets(base64.size());
    std::size_t longueur = 0;
    if (sodium_base642bin(octets.data(), octets.size(), base64.data(), base64.size(), nullptr, &longueur, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0) {
        return std::nullopt;
    }
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (longueur < 24 || !std::equal(std::begin(signature), std::end(signature), octets.begin())) return std::nullopt;
    if (std::string(octets.begin() + 12, octets.begin() + 16) != "IHDR") return std::nullopt;
    const auto grand_boutiste = [&](std::size_t i) {
        return std::uint32_t(octets[i]) << 24 | std::uint32_t(octets[i + 1]) << 16 | std::uint32_t(octets[i + 2]) << 8 |
               std::uint32_t(octets[i + 3]);
    };
    return TaillePng{grand_boutiste(16), grand_boutiste(20)};
}

class ProductionObsReel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(obs.disponible()) << obs.panne();
        client = ObsClient::nouveau();
        aides::brancher_obs(banc, client);
        aides::enregistrer_production(banc.registre);
        ASSERT_TRUE(aides::connecter_obs(banc, "ws://127.0.0.1:" + obs.infos("PORT"), obs.infos("MOT_DE_PASSE")))
            << journal_.texte();
    }
    void TearDown() override {
        if (client) aides::attendre(banc.runtime, deconnecter(*client));
    }

    Resultat<Json> appeler(const std::string& nom, const Json& arguments = Json::object()) {
        auto r = banc.appeler(nom, arguments);
        if (!r) return echec("non enregistrée : " + nom);
        return *r;
    }
    Json appeler_ok(const std::string& nom, const Json& arguments = Json::object()) {
        auto r = appeler(nom, arguments);
        EXPECT_TRUE(r) << nom << " : " << r.error();
        return r ? *r : Json();
    }
    Resultat<DonneesReponseRequete> requete(const std::string& type, Json donnees) {
        return aides::attendre(banc.runtime, envoyer_requete(*client, type, std::move(donnees)));
    }
    static bool attendre(const std::function<bool()>& condition, std::chrono::milliseconds limite = 15s) {
        return aides::attendre_que(condition, limite);
    }
    // Whether an event `nom` came whose `cle` is `valeur`; its payload in `charge`.
    bool evenement(std::string_view nom, const std::string& cle, const Json& valeur, Json* charge = nullptr) const {
        for (const auto& e : banc.app->evenements(nom)) {
            if (e.charge.contains(cle) && e.charge[cle] == valeur) {
                if (charge) *charge = e.charge;
                return true;
            }
        }
        return false;
    }
    std::size_t nombre(std::string_view nom) const { return banc.app->evenements(nom).size(); }
    // The first event `nom` after the first `depuis`, whose `etat` is `etat`.
    std::optional<Json> etat_apres(std::string_view nom, std::size_t depuis, const std::string& etat) const {
        const auto tous = banc.app->evenements(nom);
        for (std::size_t i = depuis; i < tous.size(); ++i) {
            if (tous[i].charge["etat"] == etat) return tous[i].charge;
        }
        return std::nullopt;
    }
    // Records for a moment (until bytes are written), then stops; answers the file's path.
    std::string enregistrer_un_moment() {
        const std::size_t depuis = nombre("obs:record-change");
        EXPECT_TRUE(appeler_ok("obs_start_record").is_null());
        EXPECT_TRUE(attendre([&] { return etat_apres("obs:record-change", depuis, "OBS_WEBSOCKET_OUTPUT_STARTED").has_value(); }));
        EXPECT_TRUE(attendre([&] { return appeler_ok("obs_statut_record")["octets"].get<std::uint64_t>() > 0; }));
        EXPECT_TRUE(appeler_ok("obs_stop_record").is_null());
        std::optional<Json> arrete;
        EXPECT_TRUE(attendre([&] { return (arrete = etat_apres("obs:record-change", depuis, "OBS_WEBSOCKET_OUTPUT_STOPPED")).has_value(); }));
        return arrete ? (*arrete)["chemin"].get<std::string>() : "";
    }

    aides::CaptureJournal journal_;
    aides::ObsReel obs;  // before the runtime of `banc`
    aides::BancCommandes banc;
    std::shared_ptr<ObsClient> client;
};

}  // namespace

TEST_F(ProductionObsReel, Profils) {
    EXPECT_EQ(appeler_ok("obs_lister_profils").dump(), R"({"profils":["P"],"profilActif":"P"})");
    // Creating a profile also makes it current.
    ASSERT_TRUE(appeler_ok("obs_creer_profil", Json{{"nomProfil", "QA"}}).is_null());
    ASSERT_TRUE(attendre([&] { return evenement("obs:profil-change", "nomProfil", "QA"); }));
    const Json liste = appeler_ok("obs_lister_profils");
    EXPECT_EQ(liste["profilActif"], "QA");
    EXPECT_NE(std::find(liste["profils"].begin(), liste["profils"].end(), "QA"), liste["profils"].end());
    auto double_nom = appeler("obs_creer_profil", Json{{"nomProfil", "QA"}});
    ASSERT_FALSE(double_nom);
    EXPECT_TRUE(double_nom.error().starts_with("Requête CreateProfile échouée : ")) << double_nom.error();

    ASSERT_TRUE(appeler_ok("obs_changer_profil", Json{{"nomProfil", "P"}}).is_null());
    ASSERT_TRUE(attendre([&] { return evenement("obs:profil-change", "nomProfil", "P"); }));
    ASSERT_TRUE(appeler_ok("obs_supprimer_profil", Json{{"nomProfil", "QA"}}).is_null());
    EXPECT_EQ(appeler_ok("obs_lister_profils").dump(), R"({"profils":["P"],"profilActif":"P"})");
    auto inconnu = appeler("obs_changer_profil", Json{{"nomProfil", "Nulle part"}});
    ASSERT_FALSE(inconnu);
    EXPECT_TRUE(inconnu.error().starts_with("Requête SetCurrentProfile échouée : ")) << inconnu.error();
}

TEST_F(ProductionObsReel, EnregistrementPauseRepriseEtDossier) {
    const std::string dossier = obs.infos("ENREGISTREMENTS");
    ASSERT_FALSE(dossier.empty());
    EXPECT_EQ(appeler_ok("obs_lire_dossier_record"), dossier);
    EXPECT_EQ(appeler_ok("obs_lire_parametre_profil", Json{{"categorie", "SimpleOutput"}, {"nom", "RecFormat"}}), "mkv");
    EXPECT_EQ(appeler_ok("obs_lire_parametre_profil", Json{{"categorie", "SimpleOutput"}, {"nom", "Inconnu"}}), "");
    EXPECT_EQ(appeler_ok("obs_statut_record").dump(), R"({"actif":false,"octets":0,"duree":0,"pause":false})");

    // Start, pause, resume, stop: a real file in the recording folder.
    const std::size_t depuis = nombre("obs:record-change");
    ASSERT_TRUE(appeler_ok("obs_start_record").is_null());
    ASSERT_TRUE(attendre([&] { return etat_apres("obs:record-change", depuis, "OBS_WEBSOCKET_OUTPUT_STARTED").has_value(); }));
    // Paused once two seconds are recorded, as a streamer would: on a loaded machine a pause within the
    // recording's first second was seen to leave OBS's output stalled (its bytes and duration frozen
    // while OBS went on rendering, and a stop that never ended).
    ASSERT_TRUE(attendre([&] { return appeler_ok("obs_statut_record")["duree"].get<std::uint64_t>() >= 2000; }));
    ASSERT_TRUE(appeler_ok("obs_pause_record").is_null());
    ASSERT_TRUE(attendre([&] { return etat_apres("obs:record-change", depuis, "OBS_WEBSOCKET_OUTPUT_PAUSED").has_value(); }));
    Json statut = appeler_ok("obs_statut_record");
    EXPECT_EQ(statut["actif"], true);
    EXPECT_EQ(statut["pause"], true);
    auto encore = appeler("obs_pause_record");
    ASSERT_FALSE(encore);  // OBS refuses to pause a paused recording
    EXPECT_TRUE(encore.error().starts_with("Requête PauseRecord échouée : ")) << encore.error();
    ASSERT_TRUE(appeler_ok("obs_reprendre_record").is_null());
    ASSERT_TRUE(attendre([&] { return etat_apres("obs:record-change", depuis, "OBS_WEBSOCKET_OUTPUT_RESUMED").has_value(); }));
    EXPECT_EQ(appeler_ok("obs_statut_record")["pause"], false);
    // Stopped once frames flow again after the resume, as a streamer would: on a loaded machine a stop
    // sent right after the resume was seen to leave OBS without its stopped event for over a minute.
    const auto octets_reprise = appeler_ok("obs_statut_record")["octets"].get<std::uint64_t>();
    ASSERT_TRUE(attendre([&] { return appeler_ok("obs_statut_record")["octets"].get<std::uint64_t>() > octets_reprise; }));
    ASSERT_TRUE(appeler_ok("obs_stop_record").is_null());
    std::optional<Json> arrete;
    // OBS finishes encoding and writing the file first: on a loaded machine that takes a while.
    ASSERT_TRUE(attendre([&] { return (arrete = etat_apres("obs:record-change", depuis, "OBS_WEBSOCKET_OUTPUT_STOPPED")).has_value(); },
                         60s));
    const fs::path fichier = (*arrete)["chemin"].get<std::string>();
    EXPECT_EQ(fichier.parent_path(), fs::path(dossier));
    ASSERT_TRUE(fs::is_regular_file(fichier)) << fichier;
    EXPECT_GT(fs::file_size(fichier), 0u);
    aides::Processus sonde({"/usr/bin/ffprobe", "-v", "error", "-show_entries", "format=format_name", "-of", "csv=p=0",
                            fichier.string()});
    EXPECT_EQ(sonde.attendre(20s), 0) << sonde.erreurs();
    EXPECT_NE(sonde.sortie().find("matroska"), std::string::npos) << sonde.sortie();
    for (const char* ligne : {"[OBS] StartRecord demandé", "[OBS] StartRecord OK", "[OBS] PauseRecord OK",
                              "[OBS] PauseRecord échoué : Requête PauseRecord échouée : ", "[OBS] ResumeRecord OK",
                              "[OBS] StopRecord OK"}) {
        EXPECT_TRUE(journal_.contient(ligne)) << ligne;
    }
    auto pas_lance = appeler("obs_stop_record");
    ASSERT_FALSE(pas_lance);
    EXPECT_TRUE(pas_lance.error().starts_with("Requête StopRecord échouée : ")) << pas_lance.error();

    // Another folder (OBS 29 has no SetRecordDirectory: the profile's path is written), and the next
    // recording goes there.
    aides::DossierTemporaire autre;
    const std::string nouveau = (autre / "Vidéos du soir").string();
    fs::create_directories(nouveau);
    ASSERT_TRUE(appeler_ok("obs_definir_dossier_record", Json{{"dossier", nouveau}}).is_null());
    EXPECT_EQ(appeler_ok("obs_lire_dossier_record"), nouveau);
    EXPECT_EQ(appeler_ok("obs_lire_parametre_profil", Json{{"categorie", "SimpleOutput"}, {"nom", "FilePath"}}), nouveau);
    const fs::path deuxieme = enregistrer_un_moment();
    EXPECT_EQ(deuxieme.parent_path(), fs::path(nouveau));
    EXPECT_TRUE(fs::is_regular_file(deuxieme)) << deuxieme;

    // A profile parameter written as text, read back.
    ASSERT_TRUE(appeler_ok("obs_ecrire_parametre_profil",
                           Json{{"categorie", "SimpleOutput"}, {"nom", "RecFormat"}, {"valeur", "mp4"}}).is_null());
    EXPECT_EQ(appeler_ok("obs_lire_parametre_profil", Json{{"categorie", "SimpleOutput"}, {"nom", "RecFormat"}}), "mp4");
    ASSERT_TRUE(appeler_ok("obs_ecrire_parametre_profil",
                           Json{{"categorie", "SimpleOutput"}, {"nom", "RecFormat"}, {"valeur", "mkv"}}).is_null());
}

TEST_F(ProductionObsReel, StreamVersUnPuitsRtmpLocal) {
    // A fresh key each run: it must reach OBS and the sink, and never the log.
    unsigned char aleatoire[12];
    randombytes_buf(aleatoire, sizeof aleatoire);
    std::string cle = "cle_";
    for (unsigned char o : aleatoire) cle += fmt::format("{:02x}", o);

    const Json avant = appeler_ok("obs_lire_config_stream");
    EXPECT_EQ(avant["typeService"], "rtmp_custom");
    EXPECT_EQ(avant["parametres"]["key"], "k");

    const std::uint16_t port = port_libre();
    const std::string serveur = fmt::format("rtmp://127.0.0.1:{}/live", port);
    aides::DossierTemporaire puits;
    const fs::path flux = puits / "flux.flv";
    aides::Processus ffmpeg({"/usr/bin/ffmpeg", "-nostdin", "-loglevel", "error", "-listen", "1", "-f", "flv", "-i",
                             serveur + "/" + cle, "-c", "copy", "-f", "flv", flux.string()});
    ASSERT_TRUE(attendre([&] { return ecoute(port); }, 10s)) << ffmpeg.erreurs();

    ASSERT_TRUE(appeler_ok("obs_ecrire_config_stream",
                           Json{{"typeService", "rtmp_custom"},
                                {"parametres", Json{{"server", serveur}, {"key", cle}, {"use_auth", false}}}}).is_null());
    const Json lue = appeler_ok("obs_lire_config_stream");
    EXPECT_EQ(lue["typeService"], "rtmp_custom");
    EXPECT_EQ(lue["parametres"]["server"], serveur);
    EXPECT_EQ(lue["parametres"]["key"], cle);

    EXPECT_EQ(appeler_ok("obs_statut_stream").dump(),
              R"({"actif":false,"octets":0,"duree":0,"congestion":0.0,"reconnect":false})");
    ASSERT_TRUE(appeler_ok("obs_start_stream").is_null());
    ASSERT_TRUE(attendre([&] { return etat_apres("obs:stream-change", 0, "OBS_WEBSOCKET_OUTPUT_STARTED").has_value(); }))
        << ffmpeg.erreurs();
    EXPECT_TRUE(etat_apres("obs:stream-change", 0, "OBS_WEBSOCKET_OUTPUT_STARTING").has_value());
    EXPECT_EQ((*etat_apres("obs:stream-change", 0, "OBS_WEBSOCKET_OUTPUT_STARTED"))["actif"], true);
    ASSERT_TRUE(attendre([&] { return appeler_ok("obs_statut_stream")["octets"].get<std::uint64_t>() > 0; }));
    Json stats;
    ASSERT_TRUE(attendre([&] {
        stats = appeler_ok("obs_stats_stream");
        return stats["streamOctets"].get<std::uint64_t>() > 0 && stats["framesSortieTotal"].get<std::uint64_t>() > 0;
    }));
    EXPECT_EQ(stats["streamActif"], true);
    EXPECT_GT(stats["framesRenduTotal"].get<std::uint64_t>(), 0u);
    EXPECT_GT(stats["fps"].get<double>(), 0.0);
    EXPECT_TRUE(stats["streamCongestion"].is_number());
    const Json statut = appeler_ok("obs_statut_stream");
    EXPECT_EQ(statut["actif"], true);
    EXPECT_EQ(statut["reconnect"], false);

    ASSERT_TRUE(appeler_ok("obs_stop_stream").is_null());
    ASSERT_TRUE(attendre([&] { return etat_apres("obs:stream-change", 0, "OBS_WEBSOCKET_OUTPUT_STOPPED").has_value(); }));
    // The sink ends with the stream, having received it.
    EXPECT_EQ(ffmpeg.attendre(15s), 0) << ffmpeg.erreurs();
    EXPECT_GT(fs::file_size(flux), 0u);
    // OBS sends the stopped event a moment before its status reads inactive.
    EXPECT_TRUE(attendre([&] { return appeler_ok("obs_statut_stream")["actif"] == false; }));
    for (const char* ligne : {"[OBS] StartStream demandé", "[OBS] StartStream OK", "[OBS] StopStream demandé",
                              "[OBS] StopStream OK",
                              "[OBS] SetStreamServiceSettings demandé (service='rtmp_custom', parametres=[REDACTÉ])"}) {
        EXPECT_TRUE(journal_.contient(ligne)) << ligne;
    }
    // The whole run's log, every level of every target: no stream key, no sink address.
    EXPECT_EQ(journal_.texte().find(cle), std::string::npos);
    EXPECT_EQ(journal_.texte().find(serveur), std::string::npos);
}

TEST_F(ProductionObsReel, SourcesDUneSceneEtCaptures) {
    EXPECT_EQ(appeler_ok("obs_lister_sources_scene", Json{{"nomScene", "Scene"}}).dump(), "[]");
    ASSERT_TRUE(requete("CreateInput", Json{{"sceneName", "Scene"}, {"inputName", "Couleur"}, {"inputKind", "color_source_v3"},
                                            {"inputSettings", Json{{"color", 4278190335u}, {"width", 640}, {"height", 360}}}}));
    ASSERT_TRUE(requete("CreateInput", Json{{"sceneName", "Scene"}, {"inputName", "Texte"}, {"inputKind", "text_ft2_source_v2"},
                                            {"inputSettings", Json{{"text", "QIV"}}}}));
    ASSERT_TRUE(requete("CreateScene", Json{{"sceneName", "Imbriquée"}}));
    ASSERT_TRUE(requete("CreateSceneItem", Json{{"sceneName", "Scene"}, {"sourceName", "Imbriquée"}}));
    EXPECT_EQ(appeler_ok("obs_lister_sources_scene", Json{{"nomScene", "Scene"}}).dump(),
              R"([{"nom":"Couleur","typeSource":"color_source_v3","index":0},)"
              R"({"nom":"Texte","typeSource":"text_ft2_source_v2","index":1},)"
              R"({"nom":"Imbriquée","typeSource":"","index":2}])");
    EXPECT_TRUE(journal_.contient("[OBS] Sources de 'Scene' : 3 source(s)"));
    EXPECT_TRUE(journal_.contient("[OBS] Sources de 'Scene' : 0 source(s)"));
    auto inconnue = appeler("obs_lister_sources_scene", Json{{"nomScene", "Nulle part"}});
    ASSERT_FALSE(inconnue);
    EXPECT_TRUE(inconnue.error().starts_with("Requête GetSceneItemList échouée : ")) << inconnue.error();

    // A source and a whole scene, both at 320×180 whatever their own size.
    for (const char* nom : {"Couleur", "Scene"}) {
        const Json image = appeler_ok("obs_capturer_source", Json{{"nomSource", nom}});
        ASSERT_TRUE(image.is_string()) << nom;
        const auto taille = taille_png(image.get<std::string>());
        ASSERT_TRUE(taille) << nom << " : " << image.get<std::string>().substr(0, 40);
        EXPECT_EQ(taille->largeur, 320u) << nom;
        EXPECT_EQ(taille->hauteur, 180u) << nom;
    }
    auto absente = appeler("obs_capturer_source", Json{{"nomSource", "Absente"}});
    ASSERT_FALSE(absente);
    EXPECT_TRUE(absente.error().starts_with("Requête GetSourceScreenshot échouée : ")) << absente.error();
}
