// The speedrun runtime in the real program: a splitter widget created in the scene editor, its script
// chosen in the native file dialog and the splitter started from its options; the engine finds the fake
// game and its events reach the page; a script whose startup never ends holds the window about a second,
// not forever; the window closes while the engine runs. Real split files chosen the same way show their
// game, category and personal bests on the dashboard and on the broadcast page.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <ranges>

#include "aides/aides.hpp"
#include "aides/jeu_factice.hpp"
#include "aides/processus.hpp"
#include "e2e/gestes.hpp"
#include "e2e/pilote.hpp"

using namespace std::chrono_literals;

namespace {

// The system refuses to let a process read another that it did not start when the ptrace policy says so
// (and the test does not run as root): the program then reports the refusal instead of attaching.
bool lecture_refusee_par_le_systeme() {
    if (::geteuid() == 0) return false;
    std::error_code erreur;
    if (!std::filesystem::exists("/proc/sys/kernel/yama/ptrace_scope", erreur)) return false;
    const auto politique = aides::lire_fichier("/proc/sys/kernel/yama/ptrace_scope");
    return !politique.empty() && politique[0] != '0';
}

// A splitter widget from the creation card, selected, its options open.
void creer_splitter(e2e::Session& session) {
    e2e::cliquer(session, "[data-groupe=scene]");
    e2e::cliquer(session, ".entree[data-carte=creation-widget]");
    ASSERT_TRUE(e2e::attendre_script(session, "return document.querySelector('.types .type:nth-child(6)') !== null"));
    e2e::cliquer(session, ".types .type:nth-child(6)");
    e2e::cliquer(session, ".tailles .principal");
    ASSERT_TRUE(e2e::attendre_script(session, "return document.querySelectorAll('.coque-widget').length === 1"));
    e2e::cliquer(session, ".coque-widget");
    ASSERT_TRUE(e2e::attendre_script(session, "return document.querySelector('.section-panneau .entete') !== null"));
    if (session.executer("return document.querySelector('.section-panneau .entete').getAttribute('aria-expanded')") != "true") {
        e2e::cliquer(session, ".section-panneau .entete");
    }
    ASSERT_TRUE(e2e::attendre_script(session, "return document.querySelector('.section-type > button') !== null"));
}

// A file chosen in the native dialog that the options' button `bouton` opens, as a user would.
void choisir_par_dialogue(e2e::Session& session, std::string_view bouton, const std::filesystem::path& fichier) {
    const auto avant = e2e::fenetres_visibles(session);
    e2e::cliquer(session, bouton);
    e2e::choisir_fichier(session, avant, fichier);
}

constexpr std::string_view bouton_script = ".section-type > button:first-of-type";
constexpr std::string_view bouton_splits = ".section-type > button:nth-of-type(2)";

// The script chosen in the native dialog of the splitter's options, its name shown once loaded.
void charger_script(e2e::Session& session, const std::filesystem::path& script) {
    choisir_par_dialogue(session, bouton_script, script);
    ASSERT_TRUE(e2e::attendre_script(session, fmt::format("return document.querySelector('.section-type .valeur')?.textContent.includes({})",
                                                          Json(script.filename().string()).dump())))
        << session.journal();
}

}  // namespace

// The dashboard on a HOME of its own, the welcome already seen, its options panel drawn.
class SpeedrunE2E : public ::testing::Test {
protected:
    static e2e::Options tableau(const aides::DossierTemporaire& home) {
        e2e::bienvenue_deja_vue(home.chemin());
        return {.home = home.chemin()};
    }
    void SetUp() override {
        ASSERT_TRUE(e2e::attendre_script(session, "return document.querySelector('.app .sidebar .panneau-options') !== null"))
            << session.journal();
    }

    // The broadcast page in headless Chromium, as OBS's browser source shows it, must show `attendu`
    // (see speedrun_diffusion.mjs) without a button and without asking anything of the engine.
    void verifier_diffusion(const Json& attendu, std::string_view capture) {
        const auto port = session.invoquer("port_diffusion");
        ASSERT_TRUE(port.has_value() && port->is_number_integer());
        std::filesystem::create_directories(e2e::dossier_artefacts());
        aides::DossierTemporaire maison_node;
        aides::Processus chromium({"/usr/bin/node", (std::filesystem::path(QIV_SOURCES) / "tests/e2e/speedrun_diffusion.mjs").string(),
                                   "http://127.0.0.1:" + std::to_string(port->get<int>()), attendu.dump()},
                                  {"HOME=" + maison_node.chemin().string(), "QIV_ARTEFACTS=" + e2e::dossier_artefacts().string(),
                                   "QIV_CAPTURE=" + std::string(capture)});
        EXPECT_EQ(chromium.attendre(60s), 0) << chromium.sortie() << chromium.erreurs();
    }

    aides::DossierTemporaire home;
    e2e::Session session{tableau(home)};
};

TEST_F(SpeedrunE2E, RunDepuisLaPageContreLeJeu) {
    aides::JeuFactice jeu;
    session.executer("window.speedrun = []; window.__QIV__.ecouter('speedrun:event', e => window.speedrun.push(e.payload));");
    const auto recu = [&](std::string_view type) {
        return e2e::attendre_script(session, fmt::format("return window.speedrun.some(e => e.type === '{}')", type), 20s);
    };
    EXPECT_EQ(session.invoquer("speedrun_est_actif"), Resultat<Json>(Json(false)));

    const auto script = jeu.dossier() / "jeu.asl";
    aides::ecrire_fichier(script, fmt::format(R"(state("{}") {{ int compteur : 0x{:x}; }}
startup {{ }}
start {{ return current.compteur > old.compteur; }}
split {{ return current.compteur > old.compteur; }})",
                                              jeu.nom(), jeu.decalage("compteur")));
    // A splitter widget from the creation card; its options come up with it.
    creer_splitter(session);
    charger_script(session, script);
    e2e::cliquer(session, ".section-type > button:last-of-type");
    EXPECT_TRUE(aides::attendre_que([&] { return session.journal().find("[ASL] Moteur démarré (0 splits)") != std::string::npos; }, 20s))
        << session.journal();
    EXPECT_EQ(session.invoquer("speedrun_est_actif"), Resultat<Json>(Json(true)));
    EXPECT_EQ(session.invoquer("speedrun_action_manuelle", {{"action", "Start"}}),
              Resultat<Json>(echec("Action manuelle inconnue: Start")));

    if (lecture_refusee_par_le_systeme()) {
        EXPECT_TRUE(aides::attendre_que(
            [&] { return session.journal().find(fmt::format("[Speedrun] OpenProcess failed for PID {} ({}): Operation not permitted",
                                                            jeu.pid(), jeu.nom())) != std::string::npos; },
            20s))
            << session.journal();
    } else {
        ASSERT_TRUE(recu("connected")) << session.journal();
        const auto connecte = session.executer("return window.speedrun.find(e => e.type === 'connected')");
        EXPECT_EQ(connecte["process"], jeu.nom_processus());
        EXPECT_EQ(connecte["pid"], jeu.pid());
        jeu.etape();
        ASSERT_TRUE(recu("started"));
        ASSERT_TRUE(recu("time"));
        jeu.etape();
        ASSERT_TRUE(recu("split"));
        EXPECT_EQ(session.executer("return window.speedrun.find(e => e.type === 'split').index"), 1);

        // The widget shows the split; paused, the time stops on one text that both pages must show.
        const std::string lignes =
            "return JSON.stringify([...document.querySelectorAll('.widget-speedrun .splits li')]"
            ".map((li) => [...li.children].map((c) => c.textContent).join(' ')))";
        const auto split = session.executer("return window.speedrun.find(e => e.type === 'split').time").get<std::string>();
        EXPECT_TRUE(e2e::attendre_script(session, fmt::format("{} === '{}'", lignes, Json::array({"#1 " + split}).dump())))
            << session.executer(lignes);
        EXPECT_EQ(session.invoquer("speedrun_action_manuelle", {{"action", "pause"}}), Resultat<Json>(Json(nullptr)));
        ASSERT_TRUE(recu("paused"));
        // Events come in order: every time after "paused" carries the frozen value.
        const std::string temps_fige =
            "const i = window.speedrun.findIndex(e => e.type === 'paused');"
            "const t = window.speedrun.slice(i).find(e => e.type === 'time');";
        ASSERT_TRUE(e2e::attendre_script(session, temps_fige + "return t !== undefined", 20s));
        const auto temps = session.executer(temps_fige + "return t.gameTime || t.realTime").get<std::string>();
        EXPECT_TRUE(e2e::attendre_script(session, fmt::format("return document.querySelector('.widget-speedrun .temps')?.textContent === '{}'", temps)));
        EXPECT_EQ(session.executer("return [...document.querySelectorAll('.widget-speedrun .controles button')]"
                                   ".map(b => b.textContent + (b.disabled ? '-' : '+')).join(' ')"),
                  "Split- Skip+ Undo+ Resume+ Reset+");
        session.capture_ecran("speedrun-tableau");

        // The broadcast page as OBS shows it: the same texts, no button, nothing asked of the engine.
        const auto startups = [&] { return std::ranges::distance(session.journal() | std::views::split(std::string_view("[ASL] Startup exécuté"))); };
        const auto avant_diffusion = startups();
        verifier_diffusion(Json{{"temps", temps}, {"splits", Json::array({"#1 " + split})}}, "speedrun-diffusion");
        EXPECT_EQ(startups(), avant_diffusion) << session.journal();
    }

    // A startup block that never ends: the load answers once its bound has stopped it.
    aides::ecrire_fichier(jeu.dossier() / "boucle.asl", "startup { while (true) {} }\nsplit { return false; }");
    const auto debut = std::chrono::steady_clock::now();
    const auto boucle = session.invoquer("speedrun_charger_asl", {{"path", (jeu.dossier() / "boucle.asl").string()}});
    EXPECT_TRUE(boucle) << boucle.error();
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 5s);
    EXPECT_EQ(session.executer("return 1 + 1"), 2);
    EXPECT_NE(session.journal().find("[ASL] Error in startup: Exécution startup: délai d'exécution dépassé"), std::string::npos);
    EXPECT_EQ(session.invoquer("speedrun_action_manuelle", {{"action", "reset"}}), Resultat<Json>(Json(nullptr)));

    // The window closes while the engine ticks: the program ends cleanly.
    session.fermer_session();
    ASSERT_TRUE(session.attendre_fin_programme()) << session.journal();
    EXPECT_EQ(session.erreurs().find("Sanitizer"), std::string::npos) << session.erreurs();
    EXPECT_EQ(session.erreurs().find("runtime error"), std::string::npos) << session.erreurs();
}

// The streamer's next day: a script, a split file and the automatic reset turned off, chosen in the
// splitter's options, the widget named; the window closed at once and the program started again on the
// same HOME. Without a click in the options, the splitter shows the split file's segments and personal bests, Start attaches to the running
// game, the run starts and splits by itself on the saved settings (the counter's third step, a reset for
// the script, leaves the run going with the reset off). Then the split file is gone at the next start: the widget
// says so once and the script still runs; the settings file still names the split file.
TEST_F(SpeedrunE2E, ToutRevientApresUnRedemarrage) {
    aides::JeuFactice jeu;
    const auto script = jeu.dossier() / "jeu.asl";
    aides::ecrire_fichier(script, fmt::format(R"(state("{}") {{ int compteur : 0x{:x}; }}
startup {{ }}
start {{ return current.compteur > old.compteur; }}
reset {{ return current.compteur == 3; }}
split {{ return current.compteur > old.compteur; }})",
                                              jeu.nom(), jeu.decalage("compteur")));
    const auto splits = jeu.dossier() / "jeu.lss";
    std::string segments;
    for (const auto& [nom, temps] : {std::pair{"Un", "00:00:10.5000000"}, {"Deux", "00:00:21.0000000"}, {"Trois", "00:01:02.2500000"}}) {
        segments += fmt::format(R"(<Segment><Name>{}</Name><SplitTimes><SplitTime name="Personal Best"><RealTime>{}</RealTime></SplitTime></SplitTimes></Segment>)",
                                nom, temps);
    }
    aides::ecrire_fichier(splits, R"(<?xml version="1.0" encoding="UTF-8"?><Run><GameName>Jeu factice</GameName><CategoryName>Any%</CategoryName><Segments>)" +
                                      segments + "</Segments></Run>");

    creer_splitter(session);
    charger_script(session, script);
    choisir_par_dialogue(session, bouton_splits, splits);
    const Json lignes_attendues = {"1 Un 00:10.500", "2 Deux 00:21.000", "3 Trois 01:02.250"};
    const std::string lignes =
        "JSON.stringify([...document.querySelectorAll('.widget-speedrun .segments li')]"
        ".map((li) => [...li.children].map((c) => c.textContent).join(' ')))";
    const auto montre_segments = [&] {
        return e2e::attendre_script(session, fmt::format("return {} === {}", lignes, Json(lignes_attendues.dump()).dump()), 30s);
    };
    ASSERT_TRUE(montre_segments()) << session.executer("return " + lignes);
    // The automatic reset off, as a streamer unticks it.
    session.executer("document.querySelectorAll('.section-type label.case input')[2].click()");
    ASSERT_TRUE(aides::attendre_que(
        [&] {
            const Json p = e2e::fichier_parametres(session);
            const Json reglages = p.value("speedrun-settings", Json::array());
            const bool reset_coupe = std::ranges::any_of(reglages, [](const Json& r) { return r.value("id", "") == "reset" && r.value("value", true) == false; });
            return reset_coupe && p.value("speedrun-chemin-lss", "") == splits.string() && p.dump().find("\"cheminLss\":" + Json(splits.string()).dump()) != std::string::npos;
        },
        20s))
        << e2e::fichier_parametres(session).dump();

    // Named just before the window is closed (the page saves a title a moment after the last key), then
    // the next day.
    e2e::saisir(session, ".panneau-options input.titre", "Splits du jour");
    auto debut = e2e::redemarrer_meme_home(session);
    ASSERT_TRUE(montre_segments()) << session.executer("return " + lignes) << session.journal().substr(debut);
    EXPECT_TRUE(e2e::attendre_script(session, "return document.querySelector('.widget-speedrun .jeu')?.textContent === 'Jeu factice — Any%'"));
    ASSERT_TRUE(aides::attendre_que([&] { return session.journal().find("[ASL] Startup exécuté", debut) != std::string::npos; }, 30s))
        << session.journal().substr(debut);
    EXPECT_EQ(session.executer("return document.querySelector('.widget-speedrun .erreur')"), nullptr);
    session.executer("window.speedrun = []; window.__QIV__.ecouter('speedrun:event', e => window.speedrun.push(e.payload));");
    const auto recus = [&](std::string_view type) {
        return session.executer(fmt::format("return window.speedrun.filter(e => e.type === '{}').length", type)).get<int>();
    };
    // Start from the widget's options, as the streamer does.
    e2e::cliquer(session, ".coque-widget");
    ASSERT_TRUE(e2e::attendre_script(session, "return document.querySelector('.section-panneau .entete') !== null"));
    if (session.executer("return document.querySelector('.section-panneau .entete').getAttribute('aria-expanded')") != "true") {
        e2e::cliquer(session, ".section-panneau .entete");
    }
    ASSERT_TRUE(e2e::attendre_script(session, "return document.querySelector('.section-type > button:last-of-type') !== null"));
    EXPECT_EQ(session.executer("return [...document.querySelectorAll('.section-type label.case input')].map(c => c.checked)"),
              Json::array({true, true, false}));
    EXPECT_EQ(session.executer("return document.querySelector('.panneau-options input.titre').value"), "Splits du jour");
    e2e::cliquer(session, ".section-type > button:last-of-type");
    ASSERT_TRUE(aides::attendre_que([&] { return session.journal().find("[ASL] Moteur démarré (3 splits)", debut) != std::string::npos; }, 20s))
        << session.journal().substr(debut);
    if (lecture_refusee_par_le_systeme()) GTEST_SKIP() << "le système refuse la lecture de la mémoire du jeu";
    ASSERT_TRUE(aides::attendre_que([&] { return recus("connected") == 1; }, 20s)) << session.journal().substr(debut);
    jeu.etape();
    ASSERT_TRUE(aides::attendre_que([&] { return recus("started") == 1; }, 20s)) << session.journal().substr(debut);
    jeu.etape();
    ASSERT_TRUE(aides::attendre_que([&] { return recus("split") == 1; }, 20s));
    // The third step asks for a reset, which is off: the run goes on (and that step splits nothing); the
    // fourth splits. Had the reset been on, the fourth would have started a new run instead.
    // The counter at 3 in the game's memory, then two more ticks of the engine: it has read that step.
    const auto compteur = [&] {
        int valeur = -1;
        const int fd = ::open(fmt::format("/proc/{}/mem", jeu.pid()).c_str(), O_RDONLY);
        if (fd < 0) return valeur;
        if (::pread(fd, &valeur, sizeof valeur, static_cast<off_t>(jeu.adresse("compteur"))) != sizeof valeur) valeur = -1;
        ::close(fd);
        return valeur;
    };
    jeu.etape();
    ASSERT_TRUE(aides::attendre_que([&] { return compteur() == 3; }, 20s)) << compteur();
    const int ticks = recus("time");
    ASSERT_TRUE(aides::attendre_que([&] { return recus("time") >= ticks + 2; }, 20s));
    EXPECT_EQ(recus("split"), 1);
    jeu.etape();
    ASSERT_TRUE(aides::attendre_que([&] { return recus("split") == 2; }, 20s)) << session.executer("return window.speedrun").dump();
    EXPECT_EQ(recus("reset"), 0);
    EXPECT_EQ(recus("started"), 1);
    // The rows follow the run: two done, the third current, the personal bests still shown.
    EXPECT_TRUE(e2e::attendre_script(session, "return document.querySelectorAll('.widget-speedrun .segments li.fait').length === 2 &&"
                                              " document.querySelector('.widget-speedrun .segments li.courant .nom')?.textContent === 'Trois'"));
    EXPECT_EQ(session.executer("return " + lignes), lignes_attendues.dump());
    session.capture_ecran("speedrun-apres-redemarrage");

    // The split file gone at the next start: said once, the script still loaded, nothing forgotten.
    std::filesystem::rename(splits, jeu.dossier() / "ailleurs.lss");
    debut = e2e::redemarrer_meme_home(session);
    const std::string message = "⚠ Saved splits file missing or unreadable: " + splits.string();
    EXPECT_TRUE(e2e::attendre_script(session, fmt::format("return document.querySelector('.widget-speedrun .erreur')?.textContent === {}", Json(message).dump()), 30s))
        << session.executer("return document.querySelector('.widget-speedrun')?.textContent").dump();
    EXPECT_TRUE(e2e::attendre_script(session, "return [...document.querySelectorAll('.notification .message')].filter(m => m.textContent.includes('Saved splits file')).length === 1"));
    ASSERT_TRUE(aides::attendre_que([&] { return session.journal().find("[ASL] Startup exécuté", debut) != std::string::npos; }, 30s));
    EXPECT_EQ(e2e::fichier_parametres(session).value("speedrun-chemin-lss", ""), splits.string());
    session.capture_ecran("speedrun-fichier-de-splits-parti");
}

// A real split file chosen from the splitter's options: its game, category and personal-best rows (the
// game time, else the real time, else a dash) on the dashboard, then on the broadcast page as OBS shows it.
TEST_F(SpeedrunE2E, FichierDeSplitsSurLesDeuxPages) {
    aides::DossierTemporaire dossier;
    aides::ecrire_fichier(dossier / "jeu.asl", "startup { }\nsplit { return false; }");
    creer_splitter(session);
    charger_script(session, dossier / "jeu.asl");

    const std::string lignes =
        "return JSON.stringify([...document.querySelectorAll('.widget-speedrun .segments li')]"
        ".map((li) => [...li.children].map((c) => c.textContent).join(' ')))";
    const auto vu = [&] {
        return session.executer("return [document.querySelector('.widget-speedrun .jeu')?.textContent ?? null, " + lignes.substr(7) + "]").dump();
    };
    const auto montre = [&](std::string_view jeu, const Json& segments) {
        return e2e::attendre_script(
            session, fmt::format("return document.querySelector('.widget-speedrun .jeu')?.textContent === {} && ({}) === {}",
                                 Json(jeu).dump(), lignes.substr(7), Json(segments.dump()).dump()),
            30s);
    };

    // Every segment has a game time, below its real time: the game time is shown.
    const Json dishonored = {"1 WatchYr<3Die 03:11.265", "2 Elevator Land 04:22.536", "3 Gross, Rats 06:29.829",
                             "4 Try Not Falling? 10:10.609", "5 Men of the Faith 12:24.693", "6 Fuckin Celia 14:12.472",
                             "7 Tr4p Haus 16:51.796", "8 Troubled Waters 21:39.437", "9 RNG Roulette 24:55.857",
                             "10 Not At Fault 28:46.890", "11 Amateur Work 34:42.006", "12 Don't Mind Me 35:41.733",
                             "13 H9 U Havelock 37:37.969"};
    choisir_par_dialogue(session, bouton_splits, aides::fixtures() / "lss/livesplit1.6_gametime.lss");
    EXPECT_TRUE(montre("Dishonored — Any%", dishonored)) << vu();
    EXPECT_TRUE(e2e::attendre_script(session, "return document.querySelector('.widget-speedrun .progression')?.textContent === '0 / 13'"));
    session.capture_ecran("speedrun-splits-tableau");

    // The broadcast page shows the same rows, pushed by the dashboard.
    verifier_diffusion(Json{{"jeu", "Dishonored — Any%"}, {"segments", dishonored}}, "speedrun-splits-diffusion");

    // The oldest format: the first segment has no personal best, the others a real time only.
    choisir_par_dialogue(session, bouton_splits, aides::fixtures() / "lss/livesplit1.0.lss");
    EXPECT_TRUE(montre("Pac-Man World 3 — Any%", Json{"1 1 —", "2 2 00:09.387", "3 3 00:13.384", "4 4 00:16.365"})) << vu();
    // The page shows the file before the path is written to the settings: its write comes after.
    const std::string chemin = (aides::fixtures() / "lss/livesplit1.0.lss").string();
    EXPECT_TRUE(aides::attendre_que([&] { return e2e::fichier_parametres(session).value("speedrun-chemin-lss", "") == chemin; }, 30s))
        << e2e::fichier_parametres(session).dump();
}

namespace {

// A split file of a long run's history: `segments` segments with their personal bests, best segments and
// a few attempts each, some 250 bytes a segment.
std::string gros_fichier_de_splits(int segments) {
    std::string texte = R"(<?xml version="1.0" encoding="UTF-8"?><Run version="1.7.0"><GameName>Jeu long</GameName>)"
                        R"(<CategoryName>100%</CategoryName><Segments>)";
    texte.reserve(static_cast<std::size_t>(segments) * 260 + 200);
    for (int i = 0; i < segments; ++i) {
        const int s = i % 60;
        texte += fmt::format(
            R"(<Segment><Name>Segment {0}</Name><SplitTimes><SplitTime name="Personal Best"><RealTime>00:{1:02}:{1:02}.5000000</RealTime>)"
            R"(</SplitTime></SplitTimes><BestSegmentTime><RealTime>00:00:{1:02}.2500000</RealTime></BestSegmentTime><SegmentHistory>)"
            R"(<Time id="1"><RealTime>00:00:{1:02}.7500000</RealTime></Time><Time id="2"><RealTime>00:00:{1:02}.1250000</RealTime></Time>)"
            R"(</SegmentHistory></Segment>)",
            i, s);
    }
    return texte + "</Segments></Run>";
}

}  // namespace

// A long run's split file, 100,000 segments and 25 MiB, chosen from the splitter's options: the options
// say a load is under way, and a command the page sends meanwhile is answered while the file is still
// being read; then the segments show. How long the window kept a driver's call waiting during the load,
// and how long the load took, are printed.
TEST_F(SpeedrunE2E, GrosFichierDeSplitsSansFigerLaFenetre) {
    aides::DossierTemporaire dossier;
    aides::ecrire_fichier(dossier / "jeu.asl", "startup { }\nsplit { return false; }");
    const auto splits = dossier / "long.lss";
    aides::ecrire_fichier(splits, gros_fichier_de_splits(100'000));
    creer_splitter(session);
    charger_script(session, dossier / "jeu.asl");

    const auto debut = std::chrono::steady_clock::now();
    choisir_par_dialogue(session, bouton_splits, splits);
    // Every call of the driver goes through the window's thread: the longest wait for one is how long the
    // window stood still.
    std::chrono::steady_clock::duration plus_longue{};
    Json etat;
    const std::string lire_etat =
        "return [document.querySelector('.section-type .chargement') !== null,"
        " document.querySelector('.widget-speedrun .progression')?.textContent ?? null]";
    bool vu_en_cours = false, repondu_pendant = false;
    aides::attendre_que(
        [&] {
            const auto avant = std::chrono::steady_clock::now();
            etat = session.executer(lire_etat);
            plus_longue = std::max(plus_longue, std::chrono::steady_clock::now() - avant);
            if (etat[0] == true && !repondu_pendant) {
                vu_en_cours = true;
                // A command sent while the file loads: its answer comes, and the load is still under way.
                const Json pendant = session.executer(
                    "return window.__QIV__.invoke('speedrun_est_actif')"
                    ".then((actif) => [actif, document.querySelector('.section-type .chargement') !== null])");
                EXPECT_EQ(pendant, Json::array({true, true}));
                repondu_pendant = pendant == Json::array({true, true});
            }
            return etat[1] == "0 / 100000";
        },
        180s);
    const auto fin = std::chrono::steady_clock::now();
    EXPECT_TRUE(vu_en_cours) << etat.dump();
    EXPECT_TRUE(repondu_pendant);
    EXPECT_EQ(etat, Json::array({false, "0 / 100000"})) << session.journal();
    std::cout << fmt::format("Fichier de splits de 100 000 segments : chargé et montré en {} ms ; appel du pilote le plus long "
                             "pendant ce temps : {} ms\n",
                             std::chrono::duration_cast<std::chrono::milliseconds>(fin - debut).count(),
                             std::chrono::duration_cast<std::chrono::milliseconds>(plus_longue).count());
}
