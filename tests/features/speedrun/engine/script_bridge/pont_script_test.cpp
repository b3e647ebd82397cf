// The script context: methods compiled once and called with the engine's JSON texts, the natives, and
// the bound on every call.
#include <gtest/gtest.h>

#include <cstdlib>

#include <jsc/jsc.h>

#include "aides/aides.hpp"
#include "aides/capture_journal.hpp"
#include "features/speedrun/engine/asl_engine/moteur.hpp"
#include "features/speedrun/engine/pont_memoire/pont_memoire.hpp"
#include "features/speedrun/engine/script_bridge/natifs.hpp"
#include "features/speedrun/engine/script_bridge/pont_script.hpp"
#include "features/speedrun/memoire_factice.hpp"

using namespace speedrun;

namespace {

// A context whose methods are the given JavaScript bodies, compiled as the engine compiles blocks.
PontScript contexte(std::initializer_list<std::pair<std::string_view, std::string_view>> methodes) {
    auto pont = creer_contexte_js("");
    for (const auto& [nom, code] : methodes) {
        EXPECT_TRUE(evaluer_script(pont, enveloppe_methode(nom, code))) << nom;
        pont.methodes_compilees.emplace(nom);
    }
    return pont;
}

// The answer, or the error text after "erreur: ".
std::string appeler(PontScript& pont, std::string_view nom, std::string_view current = "{}",
                    std::optional<std::string_view> game = std::nullopt, ReglagesAuto reglages = {}) {
    const auto r = executer_methode(pont, nom, R"({"currentPhase":"Running"})", "{}", current, game, reglages);
    return r ? *r : "erreur: " + r.error();
}

}  // namespace

TEST(PontScript, ReponsesDesMethodes) {
    const aides::CaptureJournal journal;
    auto pont = contexte({{"split", "return true;"},
                          {"start", "return 1.5;"},
                          {"reset", "return 'abc';"},
                          {"update", "return null;"},
                          {"init", ""},
                          {"isLoading", "return function () {};"},
                          {"gameTime", "var o = {}; o.o = o; return o;"},
                          {"onStart", "return {b: [1, 'x'], a: null};"},
                          {"onSplit", "throw new Error('cassé');"},
                          {"onReset", "return current.texte + '|' + current.chemin;"}});
    EXPECT_EQ(appeler(pont, "split"), "true");
    EXPECT_EQ(appeler(pont, "start"), "1.5");
    EXPECT_EQ(appeler(pont, "reset"), R"("abc")");
    EXPECT_EQ(appeler(pont, "update"), "null");
    EXPECT_EQ(appeler(pont, "init"), "null");
    EXPECT_EQ(appeler(pont, "isLoading"), "null");
    EXPECT_EQ(appeler(pont, "onStart"), R"({"b":[1,"x"],"a":null})");
    EXPECT_TRUE(appeler(pont, "gameTime").starts_with("erreur: Exécution gameTime: "));
    EXPECT_TRUE(journal.contient("[ASL] Erreur exécution 'gameTime': "));
    // An exception in the block's own code is caught: null, and the error kept for the engine.
    EXPECT_EQ(appeler(pont, "onSplit"), "null");
    EXPECT_EQ(derniere_erreur_script(pont), "onSplit: cassé");
    EXPECT_EQ(appeler(pont, "split"), "true");
    EXPECT_EQ(derniere_erreur_script(pont), std::nullopt);  // cleared by the next call
    // Quotes and backslashes in the texts reach the script unchanged.
    EXPECT_EQ(appeler(pont, "onReset", R"({"texte":"it's","chemin":"C:\\jeux\\x'\\"})"), R"("it's|C:\\jeux\\x'\\")");
    // A method that is not compiled answers null without running anything.
    EXPECT_EQ(appeler(pont, "exit"), "null");
    EXPECT_EQ(appeler(pont, "inconnue"), "null");
}

TEST(PontScript, VarsReglagesEtJeu) {
    auto pont = contexte({{"startup", "vars.compte = 0; settings.ajoute = 'oui';"},
                          {"update", "vars.compte++; return [vars.compte, settings.ajoute, settings.Reader];"},
                          {"start", "return [game && game.ProcessName, game && game.Id, game && game.Process === game, "
                                    "typeof __deref_callback, timer.OnSplit !== undefined, refreshRate, modules && modules.length, "
                                    "game && [game.MainModule.BaseAddress, modules[0].ModuleMemorySize, modules[0].ModuleName]];"}});
    EXPECT_EQ(executer_methode(pont, "startup", "{}", "{}", "{}", std::nullopt, {}).value_or("erreur"), "null");
    EXPECT_EQ(appeler(pont, "update", "{}", std::nullopt, {true, false, true}),
              R"([1,"oui",{"start":true,"split":false,"reset":true}])");
    EXPECT_EQ(appeler(pont, "update", "{}", std::nullopt, {false, true, false}),
              R"([2,"oui",{"start":false,"split":true,"reset":false}])");
    const std::string jeu = R"({"id":42,"is64Bit":true,"modules":[{"baseAddress":4194304,"moduleMemorySize":4096,"moduleName":"Game.exe"}],"processName":"game.EXE"})";
    EXPECT_EQ(appeler(pont, "start", "{}", jeu), R"(["game",42,true,"object",true,66.66666666666667,1,[4194304,4096,"Game.exe"]])");
    pont.pid_attache = 42;
    EXPECT_EQ(appeler(pont, "start", "{}", jeu), R"(["game",42,true,"function",true,66.66666666666667,1,[4194304,4096,"Game.exe"]])");
    // A new script load starts from empty vars and settings.
    reinitialiser_globales_script(pont);
    EXPECT_EQ(appeler(pont, "update"), R"([null,null,{"start":false,"split":false,"reset":false}])");  // undefined + 1
}

TEST(PontScript, BoucleSansFinInterrompue) {
    const aides::CaptureJournal journal;
    auto pont = contexte({{"update", "while (true) {}"}, {"split", "return true;"}, {"init", "for (;;) {}"}});
    pont.limite = std::chrono::milliseconds(300);
    pont.limite_pour_init = std::chrono::milliseconds(400);
    // Loops the engine has compiled by then are stopped as well: the script is stopped at a loop's head,
    // not by a signal its compiled code may never take.
    gboolean par_scrutation = FALSE;
    EXPECT_TRUE(jsc_options_get_boolean("usePollingTraps", &par_scrutation) && par_scrutation);
    for (int appel = 0; appel < 4; ++appel) {
        const auto debut = HorlogeStable::now();
        EXPECT_EQ(appeler(pont, "update"), "erreur: Exécution update: délai d'exécution dépassé (300 ms)");
        EXPECT_GE(HorlogeStable::now() - debut, pont.limite);
    }
    EXPECT_TRUE(journal.contient("[ASL] Erreur exécution 'update': délai d'exécution dépassé (300 ms)"));
    // The context goes on serving.
    EXPECT_EQ(appeler(pont, "split"), "true");
    // An init cut short counts as failed, so that the engine tries it again.
    EXPECT_EQ(appeler(pont, "init"), "erreur: Exécution init: délai d'exécution dépassé (400 ms)");
    EXPECT_EQ(derniere_erreur_script(pont), "init: délai d'exécution dépassé (400 ms)");
}

TEST(PontScript, Natifs) {
    const aides::CaptureJournal journal;
    aides::DossierTemporaire dossier;
    aides::ecrire_fichier(dossier / "notes.txt", "ligne 1\nligne 2");
    aides::ecrire_fichier(dossier / "binaire.bin", "\xFF\xFE");
    auto pont = contexte({{"update", "return eval(current.code);"}});
    const auto js = [&](std::string code) {
        return appeler(pont, "update", Json{{"code", code}}.dump());
    };
    EXPECT_EQ(js("[print.length, __natif_deref.length, __natif_file_exists.length, __natif_file_read.length, "
                 "__natif_sigscan.length, __app_dir.length, __local_appdata.length, __natif_deref.name]"),
              R"([0,5,1,1,4,0,0,"__natif_deref"])");
    EXPECT_EQ(js("print()"), "null");
    EXPECT_EQ(js("print({}, 'ignoré')"), "null");
    EXPECT_TRUE(journal.contient("[ASL Script] [object Object]"));
    EXPECT_FALSE(journal.contient("ignoré"));
    EXPECT_EQ(js("try { print({toString() { throw new Error('non'); }}); 'rien' } catch (e) { e.message }"), R"("non")");

    const std::string d = dossier.chemin().string();
    definir_dossier_script(dossier.chemin());
    EXPECT_EQ(js("__natif_file_read('" + d + "/notes.txt')"), R"("ligne 1\nligne 2")");
    EXPECT_EQ(js("typeof __natif_file_read('" + d + "/absent.txt')"), R"("undefined")");
    EXPECT_TRUE(journal.contient("[ASL] __natif_file_read '" + d + "/absent.txt' : No such file or directory"));
    EXPECT_EQ(js("typeof __natif_file_read('" + d + "/binaire.bin')"), R"("undefined")");
    EXPECT_EQ(js("typeof __natif_file_read('/dev/zero')"), R"("undefined")");  // never read without end
    EXPECT_EQ(js("typeof __natif_file_read(42)"), R"("undefined")");
    EXPECT_EQ(js("[__natif_file_exists('" + d + "'), __natif_file_exists('" + d + "/notes.txt'), "
                 "__natif_file_exists('" + d + "/absent'), __natif_file_exists(null)]"),
              "[true,true,false,false]");
    EXPECT_EQ(js("__app_dir()"), Json(std::filesystem::current_path().string()).dump());

    // Files outside the script's folder and the game's: refused, whichever way the path leads there.
    aides::DossierTemporaire ailleurs, dossier_jeu;
    aides::ecrire_fichier(ailleurs / "secret.txt", "jeton");
    aides::ecrire_fichier(dossier_jeu / "sauvegarde.txt", "niveau 3");
    std::filesystem::create_symlink(ailleurs / "secret.txt", dossier / "lien.txt");
    const std::string a = ailleurs.chemin().string(), j = dossier_jeu.chemin().string();
    for (const auto& chemin : {a + "/secret.txt", d + "/../" + ailleurs.chemin().filename().string() + "/secret.txt",
                               d + "/lien.txt", j + "/sauvegarde.txt", std::string("/etc/hostname"), std::string("notes.txt")}) {
        EXPECT_EQ(js("[typeof __natif_file_read('" + chemin + "'), __natif_file_exists('" + chemin + "')]"), R"(["undefined",false])")
            << chemin;
    }
    EXPECT_TRUE(journal.contient("[ASL] __natif_file_read '" + a + "/secret.txt' : hors du dossier du script et de celui du jeu"));
    auto jeu_sur_disque = std::make_shared<speedrun_test::MemoireFactice>();
    jeu_sur_disque->ajouter_module("game.exe", 0x400000, 0x10000, j);
    definir_processus_courant(jeu_sur_disque);
    EXPECT_EQ(js("[__natif_file_read('" + j + "/sauvegarde.txt'), typeof __natif_file_read('" + a + "/secret.txt')]"),
              R"(["niveau 3","undefined"])");
    effacer_processus_courant();

    const auto garder = [](const char* nom) {
        const char* v = std::getenv(nom);
        return std::pair<std::string, std::optional<std::string>>(nom, v ? std::optional<std::string>(v) : std::nullopt);
    };
    const auto avant = {garder("LOCALAPPDATA"), garder("APPDATA"), garder("HOME")};
    ::unsetenv("LOCALAPPDATA");
    ::setenv("APPDATA", "/donnees/app", 1);
    EXPECT_EQ(js("__local_appdata()"), R"("/donnees/app")");
    ::setenv("LOCALAPPDATA", "/donnees/locales", 1);
    EXPECT_EQ(js("__local_appdata()"), R"("/donnees/locales")");
    ::unsetenv("LOCALAPPDATA"), ::unsetenv("APPDATA"), ::unsetenv("HOME");
    EXPECT_EQ(js("__local_appdata()"), R"(".")");
    for (const auto& [nom, valeur] : avant) {
        if (valeur) ::setenv(nom.c_str(), valeur->c_str(), 1);
        else ::unsetenv(nom.c_str());
    }

    // Memory: nothing without a game; then the game the bridge holds.
    EXPECT_EQ(js("[__natif_deref(null, 4198400, [], 'short'), __natif_sigscan(null, 4198400, 16, [{Pattern: [1]}])]"), "[null,0]");
    auto jeu = std::make_shared<speedrun_test::MemoireFactice>();
    jeu->ajouter_module("game.exe", 0x400000, 0x10000);
    jeu->ecrire(0x401000, {0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0});
    definir_processus_courant(jeu);
    EXPECT_EQ(js("[__natif_deref(null, 4198400, [], 'short'), __natif_deref(undefined, 4198400), "
                 "__natif_deref('GAME.exe', 0x1000, [2], 'uint'), __natif_deref(null, 4198400, [], 'bytes', 3), "
                 "__natif_deref(null, 4198400, [], 'Int32'), __natif_deref(null, 2147483648, [], 'int'), "
                 "__natif_deref(null, 4198400, {length: 1, 0: 2}, 'short')]"),
              "[4660,-60876,-1,[52,18,255],null,null,4660]");
    EXPECT_EQ(js("__natif_deref(null, 4198400, new Proxy([2], {get(t, k) { if (k === '0') throw 1; return t[k]; }}), 'short')"),
              "4660");  // a list that cannot be read counts as empty
    EXPECT_EQ(js("[__natif_sigscan(null, 4198400, 8, [{Pattern: [0xFF, 0, 0xFF], Mask: [false, true], Offset: 1}]), "
                 "__natif_sigscan(null, 4198400, 8, [{Pattern: [0xFF, 0, 0xFF], Mask: [0, 1]}]), "
                 "__natif_sigscan(null, 4198400, 8, [42, {Pattern: [0x12]}]), __natif_sigscan(null, 4198400, 4096, [{Pattern: [0x12]}])]"),
              "[4198403,0,4198401,0]");
    effacer_processus_courant();
}

TEST(PontScript, PreludeQuiEchoue) {
    const aides::CaptureJournal journal;
    auto pont = creer_contexte_js("globalThis.avant = 1; ceci n'est pas du JavaScript");
    EXPECT_TRUE(journal.contient("[ASL] Erreur initialisation API JS: SyntaxError"));
    EXPECT_TRUE(evaluer_script(pont, enveloppe_methode("split", "return [typeof print, typeof __natif_deref];")));
    pont.methodes_compilees.emplace("split");
    EXPECT_EQ(appeler(pont, "split"), R"(["function","function"])");
    auto avec_prelude = creer_contexte_js("globalThis.__creerSettings = function (r) { return {Reader: r, vient: 'prélude'}; };");
    EXPECT_TRUE(evaluer_script(avec_prelude, enveloppe_methode("split", "return settings.vient;")));
    avec_prelude.methodes_compilees.emplace("split");
    EXPECT_EQ(appeler(avec_prelude, "split"), R"("prélude")");
}
