// The diagnostic card on the real window, as a streamer whose stream shows nothing uses it: opened from
// the sidebar, run with OBS closed, the report copied by a click and read back from the clipboard, both
// tabs in French and English; then OBS started, the dashboard connected, and the card run again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "aides/aides.hpp"
#include "aides/obs_reel.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

namespace fs = std::filesystem;
using ::testing::MatchesRegex;
using namespace std::chrono_literals;
using namespace e2e;

namespace {

// The script sources and link addresses of our built overlay page, counted as the card finds them.
long assets_page_construite() {
    const std::string html = aides::lire_fichier(fs::path(QIV_DIST) / "diffusion.html");
    long n = 0;
    for (const char* motif : {R"re(<script[^>]+src="([^"]+)")re", R"re(<link[^>]+href="([^"]+)")re"}) {
        const std::regex re(motif);
        n += std::distance(std::sregex_iterator(html.begin(), html.end(), re), std::sregex_iterator());
    }
    return n;
}

// Presses the run button, waits for the run's end; answers [id, class, detail] per row and the run's
// duration as the streamer waits for it.
std::pair<Json, std::chrono::milliseconds> lancer(Session& session) {
    cliquer_pointeur(session, ".diagnostic .lancer");
    const auto debut = std::chrono::steady_clock::now();
    EXPECT_TRUE(attendre_script(session,
                                "return document.querySelector('.diagnostic .lancer.en-cours') === null &&"
                                " document.querySelector('.diagnostic .resume') !== null",
                                60s));
    const auto duree = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut);
    const Json lignes = session.executer(
        "return [...document.querySelectorAll('.diag-test')].map((e) =>"
        " [e.dataset.test, e.className.match(/diag-test-(\\w+)/)[1], e.querySelector('.detail')?.textContent ?? ''])");
    return {lignes, duree};
}

constexpr const char* obs_connecte = "return document.querySelector('.statut-obs.vert') !== null";

// Opens a card from its sidebar entry, unfolding its group first when it is folded (no card may be open:
// their layer covers the sidebar).
void ouvrir_carte(Session& session, std::string_view groupe, std::string_view carte) {
    const std::string entree = ".entree[data-carte=" + std::string(carte) + "]";
    if (session.executer("return document.querySelector(arguments[0]) === null", Json::array({entree})) == true) {
        cliquer_pointeur(session, "[data-groupe=" + std::string(groupe) + "]");
    }
    cliquer_pointeur(session, entree);
}

// Closes the open cards by a click on the dimmed area beside them, at the bottom left, away from the
// notifications that may cover a card's own close button at the top right.
void fermer_cartes(Session& session) {
    session.actions(pointeur(Json::array({Json{{"type", "pointerMove"}, {"origin", "viewport"}, {"x", 110}, {"y", 690}, {"duration", 0}},
                                          Json{{"type", "pointerDown"}, {"button", 0}},
                                          Json{{"type", "pointerUp"}, {"button", 0}}})));
    EXPECT_TRUE(attendre_script(session, "return document.querySelector('.carte-flottante') === null"));
}

// A picture of the window with the card scrolled to its last test.
void capture_carte(Session& session, std::string_view nom) {
    session.executer("document.querySelector('[data-test=source_qiv]')?.scrollIntoView({block: 'end'})");
    session.capture_ecran(nom);
}

Json ligne(std::string_view id, std::string_view classe, std::string detail) { return Json::array({id, classe, detail}); }

// The report without what changes from run to run: the date and the durations.
std::string masquer(const std::string& rapport) {
    const std::string sans_date =
        std::regex_replace(rapport, std::regex(R"(Date: \d{2}/\d{2}/\d{4} \d{2}:\d{2}:\d{2}\n)"), "Date: <date>\n");
    return std::regex_replace(sans_date, std::regex(R"(\(duree: \d+ms\))"), "(duree: Nms)");
}

}  // namespace

TEST(DiagnosticE2E, ChaineSaineSansObsPuisAvecObsRapportCopieEtLesDeuxOnglets) {
    aides::ObsReel obs;  // before the session: the program joins OBS's loopback, where port 4321 is its own
    ASSERT_TRUE(obs.disponible()) << obs.panne();
    aides::DossierTemporaire home;
    bienvenue_deja_vue(home.chemin());
    // OBS's own settings where the dashboard looks for them: it connects by itself.
    fs::create_directories(home / "config" / "obs-studio");
    fs::copy_file(fs::path(obs.infos("XDG_CONFIG_HOME")) / "obs-studio" / "global.ini", home / "config" / "obs-studio" / "global.ini");

    Session session({.home = home.chemin()});
    ASSERT_TRUE(attendre_script(session, tableau_pret));
    ASSERT_TRUE(attendre_script(session, obs_connecte, 60s)) << session.journal();
    const pid_t pid = pid_programme(session);
    ASSERT_GT(pid, 0);
    const auto infos = session.invoquer("diagnostic_infos_systeme");
    ASSERT_TRUE(infos) << infos.error();
    ASSERT_EQ(session.invoquer("diagnostic_port_serveur"), Resultat<Json>(Json(4321))) << session.journal();

    // The streamer disconnects the dashboard from OBS and closes OBS.
    ouvrir_carte(session, "connexions", "connexions-obs");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('[data-action=deconnecter-obs]') !== null", 30s));
    cliquer_pointeur(session, "[data-action=deconnecter-obs]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('[data-action=connecter-obs]') !== null"));
    fermer_cartes(session);
    obs.arreter();

    cliquer_pointeur(session, "[data-langue=fr]");
    ouvrir_carte(session, "outils", "diagnostic");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.diagnostic .lancer')?.textContent.trim() === '▶ Lancer le diagnostic'", 30s));

    // OBS closed: the chain up to the overlay page is sound, OBS is the break.
    const auto [lignes, duree] = lancer(session);
    std::cout << "[ mesure ] diagnostic complet sans OBS : " << duree.count() << " ms\n";
    ASSERT_TRUE(lignes.is_array() && lignes.size() == 8) << lignes.dump();
    std::smatch widgets;
    const std::string detail_snapshot = lignes[5][2].get<std::string>();
    ASSERT_TRUE(std::regex_match(detail_snapshot, widgets, std::regex(R"(Snapshot reçu \((\d+) widget\(s\)\))"))) << detail_snapshot;
    const std::string n_assets = std::to_string(assets_page_construite());
    const std::string pid_texte = std::to_string(pid);
    EXPECT_EQ(lignes, Json::array({
                          ligne("serveur_diffusion", "ok", "Démarré sur le port 4321"),
                          ligne("port_libre", "ok", "Port 4321 occupé par notre propre processus (PID " + pid_texte + ")"),
                          ligne("url_diffusion", "ok", "HTTP 200 — page accessible"),
                          ligne("assets_diffusion", "ok", n_assets + " asset(s) OK"),
                          ligne("websocket_etat", "ok", "Connecté"),
                          ligne("snapshot_recu", "ok", detail_snapshot),
                          ligne("obs_websocket", "ko", "État actuel : deconnecte"),
                          ligne("source_qiv", "ko", "Erreur : Non connecté à OBS"),
                      }))
        << session.journal();
    capture_carte(session, "diagnostic-sans-obs-fr");

    // The report, copied by a click and read back from the clipboard.
    cliquer_pointeur(session, "[data-action=copier-rapport]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('[data-action=copier-rapport]').textContent.includes('✓')"));
    const Json presse_papier = session.executer("return navigator.clipboard.readText()");
    ASSERT_TRUE(presse_papier.is_string()) << presse_papier.dump();
    const std::string rapport = masquer(presse_papier.get<std::string>());
    const std::string attendu =
        "DIAGNOSTIC DIFFUSION — Tessaron\n"
        "Date: <date>\n"
        "Machine: " + (*infos)["os_version"].get<std::string>() + " (PID " + pid_texte + ", mode prod)\n"
        "Version app: 1.8.1\n"
        "\n"
        "1. Serveur de diffusion : OK\n   -> Démarré sur le port 4321\n   (duree: Nms)\n\n"
        "2. Port 4321 : OK\n   -> Port 4321 occupé par notre propre processus (PID " + pid_texte + ")\n   (duree: Nms)\n\n"
        "3. URL diffusion accessible : OK\n   -> HTTP 200 — page accessible\n   (duree: Nms)\n\n"
        "4. Assets JS/CSS diffusion : OK\n   -> " + n_assets + " asset(s) OK\n   (duree: Nms)\n\n"
        "5. WebSocket /etat : OK\n   -> Connecté\n   (duree: Nms)\n\n"
        "6. Snapshot reçu : OK\n   -> " + detail_snapshot + "\n   (duree: Nms)\n\n"
        "7. OBS WebSocket (4455) : ECHEC\n   -> État actuel : deconnecte\n\n"
        "8. Source QIV dans OBS : ECHEC\n   -> Erreur : Non connecté à OBS\n   (duree: Nms)\n\n"
        "CONCLUSION: 2 probleme(s) detecte(s).\n"
        "Action recommandee: OBS WebSocket n'est pas connecte. Verifier qu'OBS est lance (port 4455).\n";
    ASSERT_EQ(rapport.substr(0, attendu.size()), attendu) << presse_papier.get<std::string>();
    // What the page logged during the run follows, under its header, one tagged line each.
    const std::string console = rapport.substr(attendu.size());
    if (!console.empty()) {
        EXPECT_THAT(console, MatchesRegex(R"(\n--- CONSOLE \([0-9]+ message\(s\)\) ---\n(\[(LOG|WRN|ERR|INF)\] [^\n]*\n)+)")) << console;
    }

    // Both tabs, in French then in English; the checks' own texts stay French.
    cliquer_pointeur(session, "[data-onglet=connus]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelectorAll('.diagnostic .probleme').length === 5"));
    session.capture_ecran("diagnostic-connus-fr");
    cliquer_pointeur(session, "[data-langue=en]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('[data-onglet=connus]').textContent.trim() === 'Known issues'"));
    session.capture_ecran("diagnostic-connus-en");
    cliquer_pointeur(session, "[data-onglet=diagnostic]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.diagnostic .lancer').textContent.trim() === '▶ Run diagnostic'"));
    EXPECT_EQ(session.executer("return document.querySelector('[data-test=obs_websocket] .detail').textContent"), "État actuel : deconnecte");
    capture_carte(session, "diagnostic-sans-obs-en");

    // OBS started again and the dashboard connected from its card with the settings OBS wrote; the
    // program's source "QIV" is put in its scene when nothing made it yet (a browser source where OBS has
    // one, else the kind this OBS offers).
    obs.demarrer();
    fermer_cartes(session);
    ouvrir_carte(session, "connexions", "connexions-obs");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('[data-action=recuperer-auto]') !== null", 30s));
    cliquer_pointeur(session, "[data-action=recuperer-auto]");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('.detectee') !== null"));
    cliquer_pointeur(session, "[data-action=connecter-obs]");
    ASSERT_TRUE(attendre_script(session, obs_connecte, 60s)) << session.journal();
    fermer_cartes(session);
    // Reopened, the card still shows the last run.
    ouvrir_carte(session, "outils", "diagnostic");
    ASSERT_TRUE(attendre_script(session, "return document.querySelector('[data-test=obs_websocket] .detail')?.textContent === 'État actuel : deconnecte'", 30s));
    const auto qiv_kind = [&]() -> std::string {
        const auto liste = obs.requete("GetInputList");
        if (!liste) return {};
        for (const auto& input : (*liste)["inputs"]) {
            if (input.value("inputName", "") == "QIV") return input.value("inputKind", "");
        }
        return {};
    };
    if (qiv_kind().empty()) {
        const auto kinds = obs.requete("GetInputKindList");
        ASSERT_TRUE(kinds) << kinds.error();
        const auto& liste = (*kinds)["inputKinds"];
        const auto offert = [&](std::string_view k) { return std::find(liste.begin(), liste.end(), Json(k)) != liste.end(); };
        const std::string kind = offert("browser_source") ? "browser_source" : offert("xcomposite_input") ? "xcomposite_input" : "color_source_v3";
        (void)obs.requete("CreateScene", {{"sceneName", "Tessaron"}});  // may exist already
        const auto cree = obs.requete("CreateInput", {{"sceneName", "Tessaron"}, {"inputName", "QIV"}, {"inputKind", kind}, {"inputSettings", Json::object()}});
        ASSERT_TRUE(cree) << cree.error();
    }
    const std::string kind = qiv_kind();
    ASSERT_FALSE(kind.empty());

    const auto [avec_obs, duree_avec_obs] = lancer(session);
    std::cout << "[ mesure ] diagnostic complet avec OBS : " << duree_avec_obs.count() << " ms\n";
    ASSERT_TRUE(avec_obs.is_array() && avec_obs.size() == 8) << avec_obs.dump();
    EXPECT_EQ(avec_obs[6], ligne("obs_websocket", "ok", "Connecté"));
    const std::string attendu_source = "Source présente mais de type '" + kind + "' (attendu: browser_source)";
    EXPECT_EQ(avec_obs[7], kind == "browser_source" ? ligne("source_qiv", "ok", "browser_source présente")
                          : kind == "xcomposite_input"
                              ? ligne("source_qiv", "warn", attendu_source + " — cet OBS n'a pas de browser_source : la source capture la fenêtre de diffusion")
                              : ligne("source_qiv", "warn", attendu_source));
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(avec_obs[i][1], "ok") << avec_obs[i].dump();
    capture_carte(session, "diagnostic-avec-obs-en");
}
