// The engine without a game: manual timer actions, script loads, and the commands that reach it.
#include <gtest/gtest.h>

#include <thread>

#include <fmt/format.h>

#include "aides/aides.hpp"
#include "aides/capture_journal.hpp"
#include "aides/processus.hpp"
#include "features/speedrun/commands/commandes.hpp"
#include "features/speedrun/engine/asl_engine/moteur.hpp"
#include "features/speedrun/engine/asl_engine/tick.hpp"
#include "features/speedrun/engine/pont_memoire/pont_memoire.hpp"
#include "features/speedrun/memoire_factice.hpp"
#include "aides/app_handle_memoire.hpp"
#include "lib/contrat/ecriture.hpp"

using namespace speedrun;
using namespace std::chrono_literals;

namespace {

std::string resume(const std::optional<EvenementSpeedrun>& e) {
    if (!e) return "-";
    auto j = contrat::json_de(charge_evenement(*e));
    j.erase("time");  // times depend on the clock
    return j.dump();
}

// A slot of its own per test, with its engine thread ended at the end of the test.
struct Banc {
    SlotMoteur slot;
    std::shared_ptr<AppHandleMemoire> app = std::make_shared<AppHandleMemoire>();
    ~Banc() {
        std::lock_guard verrou(slot.mutex);
        if (slot.poignee) (void)slot.poignee->emetteur.envoyer(Fermer{});
    }
    std::vector<Json> evenements() const { return app->charges("speedrun:event"); }
    bool attendre(std::size_t nombre) const {
        return aides::attendre_que([&] { return evenements().size() >= nombre; }, 10s);
    }
};

}  // namespace

TEST(MoteurActions, ActionsManuellesSelonLaPhase) {
    const aides::CaptureJournal journal;
    auto m = creer_moteur_asl();
    const auto agir = [&](ActionManuelle a) { return resume(appliquer_action(m, a)); };
    // Demarrer leaves the timer NotRunning: splits do nothing, nor undo and reset.
    demarrer_moteur(m, {3, true, true, true});
    EXPECT_EQ(agir(ActionManuelle::Split), "-");
    EXPECT_EQ(agir(ActionManuelle::Undo), "-");
    EXPECT_EQ(agir(ActionManuelle::Reset), "-");
    EXPECT_FALSE(journal.contient("(manuel)"));
    EXPECT_EQ(agir(ActionManuelle::Start), R"({"type":"started"})");
    EXPECT_EQ(agir(ActionManuelle::Start), "-");
    // A split needs a real time above 0: the clock has moved past the start.
    while (HorlogeStable::now() <= m.timer.start) {
    }
    EXPECT_EQ(agir(ActionManuelle::Split), R"({"type":"split","index":1})");
    EXPECT_EQ(agir(ActionManuelle::Skip), R"({"type":"splitSkipped","index":2})");
    EXPECT_EQ(agir(ActionManuelle::Skip), R"({"type":"splitSkipped","index":2})");  // never past the last split
    EXPECT_EQ(agir(ActionManuelle::Pause), R"({"type":"paused"})");
    EXPECT_EQ(agir(ActionManuelle::Split), "-");
    EXPECT_EQ(agir(ActionManuelle::Pause), R"({"type":"resumed"})");
    EXPECT_EQ(agir(ActionManuelle::Split), R"({"type":"ended"})");
    EXPECT_EQ(m.timer.phase, PhaseTimer::Ended);
    EXPECT_EQ(agir(ActionManuelle::Split), "-");
    EXPECT_EQ(agir(ActionManuelle::Pause), "-");
    EXPECT_EQ(agir(ActionManuelle::Undo), R"({"type":"splitUndone","index":2})");  // back to Running
    EXPECT_EQ(m.timer.phase, PhaseTimer::Running);
    EXPECT_FALSE(m.timer.final);
    EXPECT_EQ(agir(ActionManuelle::Undo), R"({"type":"splitUndone","index":1})");
    EXPECT_EQ(agir(ActionManuelle::Undo), R"({"type":"splitUndone","index":0})");
    EXPECT_EQ(agir(ActionManuelle::Undo), R"({"type":"splitUndone","index":0})");  // emitted, unchanged
    EXPECT_EQ(agir(ActionManuelle::Reset), R"({"type":"reset"})");
    EXPECT_EQ(m.timer.split_index, -1);
    // A pause on a timer that is not running starts it, and says "resumed".
    EXPECT_EQ(agir(ActionManuelle::Pause), R"({"type":"resumed"})");
    EXPECT_EQ(m.timer.split_index, 0);
    for (const auto* ligne : {"[ASL] Timer démarré (manuel)", "[ASL] Split (manuel) #1 — ", "[ASL] Split skip (manuel) → #2",
                              "[ASL] Pause (manuel)", "[ASL] Resume (manuel)", "[ASL] Run terminée (manuel) — ",
                              "[ASL] Split undo (manuel) → #0", "[ASL] Reset (manuel)", "[ASL] Moteur démarré (3 splits)"}) {
        EXPECT_TRUE(journal.contient(ligne)) << ligne;
    }

    demarrer_moteur(m, {0, false, false, false});  // without a count the index keeps growing
    appliquer_action(m, ActionManuelle::Start);
    for (int i = 0; i < 4; ++i) appliquer_action(m, ActionManuelle::Skip);
    EXPECT_EQ(m.timer.split_index, 4);
}

TEST(MoteurChargement, ScriptsEtEchecs) {
    const aides::CaptureJournal journal;
    aides::DossierTemporaire dossier;
    auto m = creer_moteur_asl();
    const auto charger = [&](std::string_view nom, std::string_view texte) {
        aides::ecrire_fichier(dossier / nom, texte);
        return charger_script(m, (dossier / nom).string());
    };
    const auto reglages = [](const ReponseChargement& r) {
        if (!r) return "erreur: " + r.error();
        Json j = Json::array();
        for (const auto& reglage : *r) j.push_back(contrat::json_de(reglage));
        return j.dump();
    };
    EXPECT_EQ(reglages(charger("vide.asl", "state(\"Jeu\") {}")),
              R"([{"id":"start","label":"Start the timer","value":false,"parent":null},)"
              R"({"id":"split","label":"Split the timer","value":false,"parent":null},)"
              R"({"id":"reset","label":"Reset the timer","value":false,"parent":null}])");
    // A split block that does not compile: the setting says it is there, the method is not callable.
    EXPECT_EQ(reglages(charger("casse.asl", "startup { vars.x = 1; }\nsplit { return (; }\nreset { return false; }")),
              R"([{"id":"start","label":"Start the timer","value":false,"parent":null},)"
              R"({"id":"split","label":"Split the timer","value":true,"parent":null},)"
              R"({"id":"reset","label":"Reset the timer","value":true,"parent":null}])");
    EXPECT_EQ(m.bridge.methodes_compilees, (std::set<std::string, std::less<>>{"reset", "startup"}));
    EXPECT_TRUE(journal.contient("[ASL] Méthode 'split' non compilée: SyntaxError"));
    EXPECT_TRUE(journal.contient("[ASL] Méthode 'split' non compilée: Compilation split: SyntaxError"));
    EXPECT_TRUE(journal.contient("[ASL] Startup exécuté"));
    // Failed loads change nothing.
    EXPECT_EQ(reglages(charger_script(m, (dossier / "absent.asl").string())), "erreur: Lecture fichier: No such file or directory");
    EXPECT_TRUE(reglages(charger("ouvert.asl", "state(\"Jeu\") { int x : 0x10;")).starts_with("erreur: Parse ASL: "));
    EXPECT_EQ(reglages(charger_script(m, dossier.chemin().string())), "erreur: Lecture fichier: Is a directory");
    EXPECT_EQ(m.bridge.methodes_compilees, (std::set<std::string, std::less<>>{"reset", "startup"}));
    EXPECT_TRUE(m.settings.split);
    // A later script without those blocks leaves none of them callable.
    charger("autre.asl", "split { return true; }\nstartup { throw new Error('raté'); }");
    EXPECT_EQ(m.bridge.methodes_compilees, (std::set<std::string, std::less<>>{"split", "startup"}));
    EXPECT_EQ(executer_methode(m.bridge, "reset", "{}", "{}", "{}", std::nullopt, m.settings), std::string("null"));
    EXPECT_EQ(derniere_erreur_script(m.bridge), "startup: raté");
}

TEST(MoteurChargement, ChargementNonEngageLaisseLeScriptEnPlace) {
    const aides::CaptureJournal journal;
    aides::DossierTemporaire dossier;
    auto m = creer_moteur_asl();
    aides::ecrire_fichier(dossier / "ancien.asl",
                          "state(\"Ancien\") {}\nstartup { vars.qui = 'ancien'; }\n"
                          "split { return [vars.qui, typeof globalThis.__asl_prochain_split, typeof globalThis.__asl_prochain_start]; }");
    ASSERT_TRUE(charger_script(m, (dossier / "ancien.asl").string()));
    aides::ecrire_fichier(dossier / "nouveau.asl",
                          "state(\"Nouveau\") {}\nstartup { vars.qui = 'nouveau'; }\nstart { return true; }\nsplit { return ['nouveau']; }");
    const auto split = [&] { return executer_methode(m.bridge, "split", "{}", "{}", "{}", std::nullopt, m.settings); };

    // The command gave up before the engine took the new script on: nothing of it is left, its startup
    // never ran, and the script in force goes on.
    int demandes = 0;
    EXPECT_FALSE(charger_script(m, (dossier / "nouveau.asl").string(), [&] { return ++demandes, false; }));
    EXPECT_EQ(demandes, 1);
    EXPECT_EQ(m.bridge.methodes_compilees, (std::set<std::string, std::less<>>{"split", "startup"}));
    EXPECT_EQ(split(), std::string(R"(["ancien","undefined","undefined"])"));
    ASSERT_TRUE(m.script);
    EXPECT_NE(m.script->etats_de("Ancien"), nullptr);
    EXPECT_FALSE(m.settings.start);
    EXPECT_TRUE(journal.contient("[ASL] Chargement abandonné (délai de la commande dépassé): " + (dossier / "nouveau.asl").string()));

    // Taken on, the same file replaces it.
    ASSERT_TRUE(charger_script(m, (dossier / "nouveau.asl").string(), [] { return true; }));
    EXPECT_EQ(split(), std::string(R"(["nouveau"])"));
    EXPECT_EQ(m.bridge.methodes_compilees, (std::set<std::string, std::less<>>{"split", "start", "startup"}));
    EXPECT_NE(m.script->etats_de("Nouveau"), nullptr);
    EXPECT_TRUE(m.settings.start);
}

TEST(MoteurCommandes, CreationEtOrdreDesMessages) {
    const aides::CaptureJournal journal;
    Banc banc;
    EXPECT_EQ(est_actif(banc.slot), Resultat<bool>(false));
    // An unknown action fails before anything else: the engine is not created.
    for (const char* action : {"Start", "start ", ""}) {
        EXPECT_EQ(action_manuelle(banc.slot, banc.app, action),
                  Resultat<void>(echec(fmt::format("Action manuelle inconnue: {}", action))));
    }
    EXPECT_EQ(est_actif(banc.slot), Resultat<bool>(false));
    EXPECT_TRUE(arreter(banc.slot, banc.app));
    EXPECT_EQ(est_actif(banc.slot), Resultat<bool>(true));
    ASSERT_TRUE(banc.attendre(1));
    EXPECT_EQ(banc.evenements().front(), Json({{"type", "stopped"}}));

    // A burst of actions is applied in order.
    EXPECT_TRUE(demarrer(banc.slot, banc.app, 2, false, false, false));
    EXPECT_TRUE(maj_settings(banc.slot, banc.app, true, true, true));
    for (const char* action : {"start", "pause", "pause", "skip", "undo", "reset", "reset"}) {
        EXPECT_TRUE(action_manuelle(banc.slot, banc.app, action));
    }
    ASSERT_TRUE(banc.attendre(7));
    std::vector<std::string> types;
    for (const auto& e : banc.evenements()) types.push_back(e["type"]);
    EXPECT_EQ(types, (std::vector<std::string>{"stopped", "started", "paused", "resumed", "splitSkipped", "splitUndone", "reset"}));
    EXPECT_TRUE(arreter(banc.slot, banc.app));
    ASSERT_TRUE(banc.attendre(8));
    EXPECT_TRUE(journal.contient("[ASL] Moteur démarré (2 splits)"));
    EXPECT_TRUE(journal.contient("[ASL] Moteur arrêté"));
    EXPECT_EQ(est_actif(banc.slot), Resultat<bool>(true));  // the engine stays after a stop
}

TEST(MoteurCommandes, ChargementsAttendusUnParUn) {
    const aides::CaptureJournal journal;
    aides::DossierTemporaire dossier;
    Banc banc;
    // The first load's startup takes a while: the second load waits for it.
    aides::ecrire_fichier(dossier / "lent.asl", "startup { var t = Date.now(); while (Date.now() - t < 300) {} vars.x = 1; }");
    aides::ecrire_fichier(dossier / "rapide.asl", "split { return true; }");
    Resultat<std::vector<ReglageAsl>> premier, second;
    auto fil = std::thread([&] { premier = charger_asl(banc.slot, banc.app, (dossier / "lent.asl").string()); });
    ASSERT_TRUE(aides::attendre_que([&] { return journal.contient("[ASL] Compilation 'startup'"); }, 10s));
    const auto debut = HorlogeStable::now();
    second = charger_asl(banc.slot, banc.app, (dossier / "rapide.asl").string());
    fil.join();
    EXPECT_TRUE(premier);
    ASSERT_TRUE(second);
    ASSERT_GE(second->size(), 2u);
    EXPECT_TRUE((*second)[1].value);
    EXPECT_LT(journal.texte().find("[ASL] Startup exécuté"), journal.texte().find("[ASL] Compilation 'split'"));
    EXPECT_GT(HorlogeStable::now() - debut, 100ms);
    const auto absent = charger_asl(banc.slot, banc.app, (dossier / "absent.asl").string());
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.error(), "Lecture fichier: No such file or directory");
    // A startup that never ends is stopped by its bound: the window waits about a second, not forever.
    aides::ecrire_fichier(dossier / "boucle.asl", "startup { while (true) {} }\nstart { return true; }");
    const auto avant = HorlogeStable::now();
    const auto boucle = charger_asl(banc.slot, banc.app, (dossier / "boucle.asl").string());
    ASSERT_TRUE(boucle);
    EXPECT_LT(HorlogeStable::now() - avant, limite_methode + 1s);
    EXPECT_TRUE(journal.contient("[ASL] Error in startup: Exécution startup: délai d'exécution dépassé (1000 ms)"));
}

// The page is told a load failed only when the engine keeps the script in force, and told it worked only
// when the engine runs the new one: a load still under way at the command's deadline is given up unless
// the engine had begun replacing the script, whose end is then waited for.
TEST(MoteurCommandes, PageEtMoteurDAccordSurUnChargementLent) {
    const aides::CaptureJournal journal;
    aides::DossierTemporaire dossier;
    Banc banc;
    // The processes the engine looks for name the script it runs.
    const auto script_en_cours = [&]() -> std::string {
        const auto depuis = journal.texte().size();
        const std::string marque = "[ASL] En attente du processus (scan: ";
        if (!demarrer(banc.slot, banc.app, 0, false, false, false)) return "démarrage refusé";
        std::string trouve;
        aides::attendre_que(
            [&] {
                const auto texte = journal.texte();
                const auto debut = texte.find(marque, depuis);
                if (debut == std::string::npos) return false;
                trouve = texte.substr(debut + marque.size(), texte.find(')', debut) - debut - marque.size());
                return true;
            },
            60s);
        (void)arreter(banc.slot, banc.app);
        return trouve;
    };
    const auto charger = [&](std::string_view nom, const std::string& texte, std::chrono::milliseconds delai) {
        aides::ecrire_fichier(dossier / nom, texte);
        return charger_asl(banc.slot, banc.app, (dossier / nom).string(), delai);
    };
    ASSERT_TRUE(charger("a.asl", "state(\"JeuA\") {}\nsplit { return false; }", delai_chargement));
    ASSERT_EQ(script_en_cours(), "JeuA");

    // A script long to translate and compile: the command gives up long before the engine is done.
    std::string long_script = "state(\"JeuB\") {}\nupdate {\n";
    for (int i = 0; i < 2000; ++i) long_script += fmt::format("  if (vars.n{0} == null) {{ vars.n{0} = {0}; }}\n", i);
    long_script += "}\n";
    const auto lent = charger("b.asl", long_script, 1ms);
    ASSERT_FALSE(lent);
    EXPECT_TRUE(lent.error().starts_with("Chargement ASL: délai de ")) << lent.error();
    EXPECT_EQ(script_en_cours(), "JeuA");
    EXPECT_TRUE(journal.contient("[ASL] Chargement abandonné (délai de la commande dépassé): " + (dossier / "b.asl").string()));

    // A deadline that falls during the startup block: the engine has begun replacing the script, so the
    // command waits for its answer; either way, what it says is what the engine runs.
    const auto pendant_startup =
        charger("c.asl", "state(\"JeuC\") {}\nstartup { var t = Date.now(); while (Date.now() - t < 300) {} }", 50ms);
    EXPECT_EQ(script_en_cours(), pendant_startup ? "JeuC" : "JeuA") << (pendant_startup ? "" : pendant_startup.error());

    // The next load, waited for as usual, replaces the script.
    ASSERT_TRUE(charger("d.asl", "state(\"JeuD\") {}", delai_chargement));
    EXPECT_EQ(script_en_cours(), "JeuD");
}

TEST(MoteurCommandes, FichierDeSplits) {
    const auto lu = speedrun_charger_lss((aides::fixtures() / "lss/livesplit1.6_gametime.lss").string());
    ASSERT_TRUE(lu) << lu.error();
    const Json run = contrat::json_de(*lu);
    EXPECT_EQ(
        std::vector<std::string>({"nom_jeu", "nom_categorie", "segments"}),
        (std::vector<std::string>{run.begin().key(), std::next(run.begin()).key(), std::next(run.begin(), 2).key()}));
    EXPECT_FALSE(run["segments"].empty());
    const auto absent = speedrun_charger_lss("/nulle/part.lss");
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.error(), "Lecture fichier .lss: No such file or directory");
    aides::DossierTemporaire dossier;
    aides::ecrire_fichier(dossier / "vide.lss", "<Run><Segments></Segments></Run>");
    const auto vide = speedrun_charger_lss((dossier / "vide.lss").string());
    ASSERT_FALSE(vide);
    EXPECT_TRUE(vide.error().starts_with("LSS: ")) << vide.error();
    aides::ecrire_fichier(dossier / "sans_pb.lss",
                          "<Run><GameName>Jeu</GameName><Segments><Segment><Name>Un</Name></Segment></Segments></Run>");
    const auto sans_pb = speedrun_charger_lss((dossier / "sans_pb.lss").string());
    ASSERT_TRUE(sans_pb) << sans_pb.error();
    EXPECT_EQ(
        contrat::json_de(*sans_pb),
        Json::parse(
            R"({"nom_jeu":"Jeu","nom_categorie":"","segments":[{"nom":"Un","pb_real_time":null,"pb_game_time":null}]})"));
}

TEST(MoteurTick, AttenteDuJeuEspacee) {
    const aides::CaptureJournal journal;
    aides::DossierTemporaire dossier;
    auto m = creer_moteur_asl();
    EXPECT_FALSE(tick_moteur(m));  // no script, not running
    aides::ecrire_fichier(dossier / "sans_etat.asl", "start { return true; }");
    ASSERT_TRUE(charger_script(m, (dossier / "sans_etat.asl").string()));
    EXPECT_FALSE(tick_moteur(m));  // not running
    demarrer_moteur(m, {0, true, true, true});
    // The line comes when the wait begins, then once a minute of cycles (about 4300 at the default
    // 66.67 Hz), not four times a second.
    const auto minute = static_cast<int>(60'000 / pause_cycle(m).count());
    ASSERT_GT(minute, 4000);
    for (int i = 0; i < minute - 1; ++i) EXPECT_FALSE(tick_moteur(m));
    EXPECT_EQ(aides::occurrences(journal.texte(), "[ASL] En attente du processus (scan: )"), 1u);
    for (int i = 0; i < minute + 1; ++i) EXPECT_FALSE(tick_moteur(m));
    EXPECT_EQ(aides::occurrences(journal.texte(), "[ASL] En attente du processus (scan: )"), 3u);  // 1st, 2 minutes in
    EXPECT_EQ(m.tick_count, static_cast<std::uint32_t>(2 * minute));
}

TEST(MoteurTick, ReponsesDesBlocsSelonLaPhase) {
    const aides::CaptureJournal journal;
    aides::DossierTemporaire dossier;
    aides::ecrire_fichier(dossier / "blocs.asl", R"(state("game") { int n : 0x10; }
init { if (current.n < 0) throw new Error('pas prêt'); }
update { vars.maj = (vars.maj || 0) + 1; }
isLoading { return current.n == 5 ? true : (current.n == 6 ? 1 : false); }
gameTime { return current.n == 7 ? 12.5 : (current.n == 8 ? {TotalSeconds: 3} : null); }
reset { return current.n == 9; }
split { return (current.n == 10 || current.n == 9) && old.n != current.n; }
start { return current.n == 1; }
)");
    auto m = creer_moteur_asl();
    ASSERT_TRUE(charger_script(m, (dossier / "blocs.asl").string()));
    demarrer_moteur(m, {2, true, true, false});
    auto jeu = std::make_shared<speedrun_test::MemoireFactice>();
    jeu->ajouter_module("game.exe", 0x400000, 0x1000);
    const auto n = [&](std::int32_t valeur) { jeu->ecrire_valeur<std::int32_t>(0x400010, valeur); };
    const auto cycle = [&] { return resume(tick_moteur(m)); };
    const auto maj = [&] {
        return executer_methode(m.bridge, "update", "{}", "{}", "{}", std::nullopt, {}).value_or("");
    };
    n(-1);
    EXPECT_EQ(resume(attacher_processus(m, "game", jeu)), R"({"type":"connected","process":"game.exe","pid":4242})");
    // An init that throws is tried again at every cycle; its warning comes at the first failure only, for
    // the minute that follows.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(cycle(), "-");
    EXPECT_EQ(aides::occurrences(journal.texte(), "[ASL] Init échoué (retry): init: pas prêt"), 1u);
    n(0);
    EXPECT_EQ(cycle(), "-");  // init succeeds; update does not run in that cycle
    EXPECT_TRUE(journal.contient("[ASL] Init terminé"));
    EXPECT_EQ(maj(), "null");
    n(1);
    EXPECT_EQ(cycle(), R"({"type":"started"})");
    const auto type = [&] {
        const auto e = tick_moteur(m);
        return e ? contrat::json_de(charge_evenement(*e))["type"].get<std::string>() : std::string("-");
    };
    n(5);
    EXPECT_EQ(type(), "time");
    EXPECT_TRUE(m.timer.is_loading);
    n(6);
    EXPECT_EQ(type(), "time");
    EXPECT_FALSE(m.timer.is_loading);  // 1 is not true
    n(7);
    EXPECT_EQ(type(), "time");
    EXPECT_NEAR(*temps(m.timer).jeu, 12.5, 0.5);
    const auto decalage = m.timer.game_offset;
    n(8);
    EXPECT_EQ(type(), "time");
    EXPECT_EQ(m.timer.game_offset, decalage);  // an object is not a game time
    n(9);
    EXPECT_EQ(type(), "time");  // reset answered true with its switch off: no reset, and no split either
    EXPECT_EQ(m.timer.split_index, 0);
    appliquer_action(m, ActionManuelle::Pause);
    n(10);
    EXPECT_EQ(type(), "time");  // a split answered while paused changes nothing
    EXPECT_EQ(m.timer.split_index, 0);
    appliquer_action(m, ActionManuelle::Pause);
    n(11);
    type();
    n(10);
    EXPECT_EQ(type(), "split");
    n(11);
    type();
    n(10);
    EXPECT_EQ(type(), "ended");
    n(11);
    EXPECT_EQ(type(), "-");  // nothing runs but init and update once ended
    // The game goes: disconnected, the timer back to its start without a reset event.
    jeu->en_vie = false;
    EXPECT_EQ(type(), "disconnected");
    EXPECT_EQ(m.timer.phase, PhaseTimer::NotRunning);
    EXPECT_FALSE(m.process);
    EXPECT_FALSE(processus_courant());
    EXPECT_FALSE(m.bridge.pid_attache);
    EXPECT_TRUE(journal.contient("[ASL] Processus jeu fermé"));

    // A new start lets the game go entirely: the natives no longer reach it before it is found again.
    jeu->en_vie = true;
    attacher_processus(m, "game", jeu);
    EXPECT_TRUE(processus_courant());
    demarrer_moteur(m, {2, true, true, true});
    EXPECT_FALSE(m.process);
    EXPECT_FALSE(processus_courant());
    EXPECT_FALSE(m.bridge.pid_attache);
    EXPECT_TRUE(m.watchers.empty());
}
