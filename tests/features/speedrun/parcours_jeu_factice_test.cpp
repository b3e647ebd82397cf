// CTest labels: tsan
// A streamer's run against the fake game, through the page's commands: the script loaded, the engine
// started, the game found, the run started, split and held on loading screens by the game's memory, the
// streamer's own actions, then the game closed.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <iostream>

#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "aides/jeu_factice.hpp"
#include "features/speedrun/commands/commandes.hpp"
#include "aides/memoire_tenue.hpp"
#include "plateforme/memoire_residente.hpp"

using namespace std::chrono_literals;

namespace {

// The first test goes through the registered commands (the process-wide engine); the others drive an
// engine of their own, so that the tests of one process never share an engine.
class Parcours : public testing::Test {
protected:
    Parcours() { speedrun::enregistrer_commandes(banc.registre); }
    ~Parcours() override {
        std::lock_guard verrou(slot.mutex);
        if (slot.poignee) (void)slot.poignee->emetteur.envoyer(speedrun::Fermer{});
    }

    std::string script(const std::string& blocs) const {
        return fmt::format(R"(state("{}") {{
    int compteur : 0x{:x};
    bool chargement : 0x{:x};
    int chaine : 0x{:x}, 0x0, 0x{:x}, 0x{:x};
    string32 nom : 0x{:x};
}}
{})",
                           jeu.nom(), jeu.decalage("compteur"), jeu.decalage("chargement"), jeu.decalage("racine"),
                           jeu.decalage("suivant"), jeu.decalage("valeur"), jeu.decalage("nom_utf8"), blocs);
    }

    std::string ecrire_script(const std::string& texte) {
        aides::ecrire_fichier(dossier / "jeu.asl", texte);
        return (dossier / "jeu.asl").string();
    }
    Resultat<Json> charger(const std::string& texte) {
        return *banc.appeler("speedrun_charger_asl", Json{{"path", ecrire_script(texte)}});
    }
    Resultat<Json> action(std::string_view nom) { return *banc.appeler("speedrun_action_manuelle", Json{{"action", nom}}); }

    std::vector<Json> evenements() const { return banc.app->charges("speedrun:event"); }

    // Waits for the next event of this type after the `depuis` first ones; its payload, or null.
    Json attendre(std::string_view type, std::size_t depuis = 0) {
        Json trouve;
        aides::attendre_que(
            [&] {
                const auto liste = evenements();
                for (std::size_t i = depuis; i < liste.size(); ++i) {
                    if (liste[i]["type"] == type) {
                        trouve = liste[i];
                        return true;
                    }
                }
                return false;
            },
            10s);
        return trouve;
    }

    std::vector<Json> depuis(std::size_t debut) const {
        const auto liste = evenements();
        return {liste.begin() + static_cast<std::ptrdiff_t>(std::min(debut, liste.size())), liste.end()};
    }

    const aides::CaptureJournal journal;
    aides::BancCommandes banc;
    speedrun::SlotMoteur slot;
    aides::DossierTemporaire dossier;
    aides::JeuFactice jeu;
};

}  // namespace

TEST_F(Parcours, RunCompleteContreLeJeu) {
    const auto reglages = charger(script(R"(
startup { vars.etapes = 0; }
init { vars.depart = current.compteur; }
update { vars.etapes = current.compteur - vars.depart; }
start { return current.compteur > old.compteur; }
split { return current.compteur > old.compteur && current.chaine == 100 + current.compteur; }
isLoading { return current.chargement; }
reset { return current.nom != "Niveau 1"; }
)"));
    ASSERT_TRUE(reglages) << reglages.error();
    EXPECT_EQ((*reglages)[0]["value"], true);
    EXPECT_EQ(*banc.appeler("speedrun_demarrer", Json{{"totalSplits", 3}, {"start", true}, {"split", true}, {"reset", true}}),
              Json(nullptr));

    const auto connecte = attendre("connected");
    EXPECT_EQ(connecte, Json({{"type", "connected"}, {"process", jeu.nom_processus()}, {"pid", jeu.pid()}}));
    EXPECT_TRUE(aides::attendre_que([&] { return journal.contient("[ASL] Init terminé"); }, 10s));
    EXPECT_TRUE(journal.contient("[ASL] 4 watcher(s) construit(s) depuis state('" + jeu.nom() + "')"));

    // The counter's first step starts the run; each next one splits it.
    jeu.etape();
    ASSERT_FALSE(attendre("started").is_null());
    const auto apres_depart = evenements().size();
    EXPECT_FALSE(attendre("time", apres_depart).is_null());
    jeu.etape();
    const auto premier = attendre("split");
    EXPECT_EQ(premier["index"], 1);
    EXPECT_TRUE(premier["time"].get<std::string>().starts_with("00:0")) << premier;

    // A loading screen holds the game time while the real time goes on.
    jeu.basculer_chargement();
    const auto debut_chargement = evenements().size();
    std::vector<Json> temps_charges;
    aides::attendre_que(
        [&] {
            temps_charges.clear();
            for (const auto& e : depuis(debut_chargement)) {
                if (e["type"] == "time" && !e["gameTime"].is_null()) temps_charges.push_back(e);
            }
            return temps_charges.size() >= 2 && temps_charges.back()["realTime"] != temps_charges[temps_charges.size() - 2]["realTime"];
        },
        10s);
    ASSERT_GE(temps_charges.size(), 2u);
    // Once the loading is seen, the game time stands still.
    const auto n = temps_charges.size();
    EXPECT_EQ(temps_charges[n - 1]["gameTime"], temps_charges[n - 2]["gameTime"]);
    jeu.basculer_chargement();

    jeu.etape();
    EXPECT_EQ(attendre("split", evenements().size() - 1)["index"], 2);
    jeu.etape();
    const auto fin = attendre("ended");
    ASSERT_FALSE(fin.is_null());
    // The game time (without the load) is what the final time shows, and it is below the real time.
    const auto dernier_temps = [&] {
        std::optional<Json> dernier;
        for (const auto& e : evenements()) {
            if (e["type"] == "time") dernier = e;
        }
        return *dernier;
    }();
    EXPECT_FALSE(dernier_temps["gameTime"].is_null());
    EXPECT_LT(dernier_temps["gameTime"].get<std::string>(), dernier_temps["realTime"].get<std::string>());

    // The streamer's own actions, each with its event.
    const auto avant_actions = evenements().size();
    for (const char* a : {"undo", "pause", "pause", "skip", "split", "reset", "start", "split"}) {
        EXPECT_EQ(action(a), Resultat<Json>(Json(nullptr))) << a;
    }
    std::vector<std::string> attendus{"splitUndone", "paused", "resumed", "splitSkipped", "ended", "reset", "started", "split"};
    std::vector<std::string> recus;
    aides::attendre_que(
        [&] {
            recus.clear();
            for (const auto& e : depuis(avant_actions)) {
                if (e["type"] != "time") recus.push_back(e["type"]);
            }
            return recus.size() >= attendus.size();
        },
        10s);
    EXPECT_EQ(recus, attendus);
    EXPECT_EQ(action("Split"), Resultat<Json>(echec("Action manuelle inconnue: Split")));

    // The game closes mid-run: disconnected, the timer back to its start without a reset event.
    const auto avant_fermeture = evenements().size();
    jeu.quitter();
    EXPECT_FALSE(attendre("disconnected", avant_fermeture).is_null());
    for (const auto& e : depuis(avant_fermeture)) EXPECT_NE(e["type"], "reset");
    EXPECT_TRUE(journal.contient("[ASL] Processus jeu fermé"));
    EXPECT_EQ(*banc.appeler("speedrun_est_actif"), Json(true));
    EXPECT_EQ(*banc.appeler("speedrun_arreter"), Json(nullptr));
    EXPECT_FALSE(attendre("stopped").is_null());
}

TEST_F(Parcours, BoucleSansFinDansUpdate) {
    ASSERT_TRUE(speedrun::charger_asl(slot, banc.app, ecrire_script(script(R"(
update { if (current.compteur > 0) { while (true) {} } }
split { return false; }
)"))));
    EXPECT_TRUE(speedrun::demarrer(slot, banc.app, 0, true, true, true));
    ASSERT_FALSE(attendre("connected").is_null());
    EXPECT_TRUE(speedrun::action_manuelle(slot, banc.app, "start"));
    ASSERT_FALSE(attendre("started").is_null());
    jeu.etape();
    ASSERT_TRUE(aides::attendre_que(
        [&] { return journal.contient("[ASL] Error in update: Exécution update: délai d'exécution dépassé (1000 ms)"); }, 10s));
    // The engine ticks on after each interrupted update: time events and manual actions still come.
    const auto apres = evenements().size();
    EXPECT_FALSE(attendre("time", apres).is_null());
    EXPECT_TRUE(speedrun::action_manuelle(slot, banc.app, "split"));
    EXPECT_EQ(attendre("split", apres)["index"], 1);
    // A command never waits on the script: waiting would take up to the script's whole 1000 ms bound,
    // far beyond what a loaded machine adds to a call that does not wait.
    const auto debut = speedrun::HorlogeStable::now();
    EXPECT_EQ(speedrun::est_actif(slot), Resultat<bool>(true));
    EXPECT_LT(speedrun::HorlogeStable::now() - debut, 500ms);
}

// A script that piles up memory at every cycle, as a wrong script downloaded by a streamer may: the engine
// stops it once its context passes its bound, says so on the page and in the log, and gives the memory
// back; the run's timer still answers, and the next script takes over.
TEST_F(Parcours, ScriptGourmandArreteALaLimite) {
    const auto mio = [](std::uint64_t octets) { return static_cast<double>(octets) / (1 << 20); };
    const std::uint64_t avant = aides::memoire_tenue();
    const auto residente_avant = plateforme::memoire_residente().value_or(0);
    ASSERT_TRUE(speedrun::charger_asl(slot, banc.app, ecrire_script(script(R"(
startup { vars.liste = new List<int[]>(); }
update { for (int i = 0; i < 20; i++) vars.liste.Add(new int[100000]); return true; }
)"))));
    EXPECT_TRUE(speedrun::demarrer(slot, banc.app, 0, true, true, true));
    ASSERT_FALSE(attendre("connected").is_null());
    EXPECT_TRUE(speedrun::action_manuelle(slot, banc.app, "start"));

    const auto erreur = attendre("error");
    ASSERT_FALSE(erreur.is_null()) << journal.texte();
    const auto arret = evenements().size();
    const std::string message = erreur["message"];
    EXPECT_TRUE(message.starts_with("Script arrêté : il a pris plus de mémoire que les 256 Mio permis (")) << message;
    EXPECT_TRUE(journal.contient("[ASL] " + message));
    // Stopped at the bound: the heap it was stopped at, past 256 MiB by less than one measuring step and
    // one cycle's allocations.
    const int tas = std::stoi(message.substr(message.rfind('(') + 1));
    EXPECT_GE(tas, 256);
    EXPECT_LT(tas, 256 + 32 + 32);

    // The memory comes back: within 32 MiB of what the process held before the script.
    std::uint64_t apres = aides::memoire_tenue();
    if (aides::memoire_rendue_visible) {
        EXPECT_TRUE(aides::attendre_que(
            [&] {
                apres = aides::memoire_tenue();
                return apres < avant + (32ull << 20);
            },
            30s))
            << mio(apres) << " Mio, " << mio(avant) << " Mio avant";
    }
    std::cout << fmt::format("Mémoire tenue : {:.0f} Mio avant le script, {:.0f} Mio après son arrêt à {} Mio de tas ; "
                             "résidente : {:.0f} Mio avant, {:.0f} Mio après\n",
                             mio(avant), mio(apres), tas, mio(residente_avant),
                             mio(plateforme::memoire_residente().value_or(0)));

    // The run's timer still answers; the next script, loaded while the engine runs, finds the game again
    // and splits by itself.
    EXPECT_TRUE(speedrun::action_manuelle(slot, banc.app, "split"));
    EXPECT_EQ(attendre("split", arret)["index"], 1);
    const auto suivant = speedrun::charger_asl(slot, banc.app, ecrire_script(script(R"(
startup { vars.n = 0; }
update { vars.n++; }
split { return vars.n == 3; }
)")));
    ASSERT_TRUE(suivant) << suivant.error();
    EXPECT_FALSE(attendre("connected", arret).is_null()) << journal.texte();
    const auto splits = [&] {
        return std::ranges::count_if(depuis(arret), [](const Json& e) { return e["type"] == "split"; });
    };
    EXPECT_TRUE(aides::attendre_que([&] { return splits() == 2; }, 10s)) << journal.texte();
}

// A script written for LiveSplit's asl-help library, which cannot run here: it loads, the streamer is told
// which helper it needs, on the page and in the log, and told again once the game is found (finding the
// game clears the page's error); the script's own uses of the helper fail with the same words.
TEST_F(Parcours, AssistantDotNetAnnonce) {
    const std::string texte = "Ce script a besoin de l'assistant « asl-help » (Unity), une bibliothèque .NET de LiveSplit "
                              "(Components/asl-help) que ce programme ne peut pas charger";
    const auto reglages = speedrun::charger_asl(slot, banc.app, ecrire_script(script(R"(
startup {
    Assembly.Load(File.ReadAllBytes("Components/asl-help")).CreateInstance("Unity");
    vars.Helper.GameName = "Jeu";
}
init { vars.Helper.TryLoad = (Func<dynamic, bool>)(mono => true); }
split { return false; }
)")));
    ASSERT_TRUE(reglages) << reglages.error();
    EXPECT_EQ(attendre("error"), Json({{"type", "error"}, {"message", texte}}));
    EXPECT_TRUE(journal.contient("[ASL] " + texte));
    EXPECT_TRUE(speedrun::demarrer(slot, banc.app, 0, true, true, true));
    ASSERT_FALSE(attendre("connected").is_null());
    const auto liste = evenements();
    const auto connecte = static_cast<std::size_t>(
        std::ranges::find_if(liste, [](const Json& e) { return e["type"] == "connected"; }) - liste.begin());
    ASSERT_TRUE(aides::attendre_que([&] { return evenements().size() > connecte + 1; }, 10s));
    EXPECT_EQ(evenements()[connecte + 1], Json({{"type", "error"}, {"message", texte}}));
    EXPECT_TRUE(aides::attendre_que([&] { return journal.contient("[ASL] Init échoué (retry): init: " + texte); }, 10s));
}

TEST_F(Parcours, JeuAbsentAttendu) {
    ASSERT_TRUE(speedrun::charger_asl(slot, banc.app, ecrire_script(R"(state("Absent") { int x : 0x10; }
state("Autre") { int y : 0x10; })")));
    EXPECT_TRUE(speedrun::demarrer(slot, banc.app, 0, true, true, true));
    ASSERT_TRUE(aides::attendre_que([&] { return journal.contient("[ASL] En attente du processus (scan: Absent, Autre)"); }, 10s));
    EXPECT_TRUE(evenements().empty());
}

// A script written as community scripts are: its own watchers over deep pointers found from the module's
// C# names, a signature scan, a declared setting and a debugging window, all through the prelude.
TEST_F(Parcours, ScriptAuxObjetsDuPrelude) {
    const auto texte = fmt::format(R"(state("{}") {{}}
startup {{
    settings.Add("chaine", true, "Split quand la chaîne avance");
    vars.Fenetre = new Form();
    vars.Texte = new TextBox();
    vars.Fenetre.Controls.Add(vars.Texte);
    vars.Fenetre.Show();
}}
init {{
    var module = modules.First();
    var scanner = new SignatureScanner(game, module.BaseAddress, module.ModuleMemorySize);
    var trouve = scanner.Scan(new SigScanTarget(12, "51 49 56 2D 4A 45 55 21 A5 5A 3C C3"));
    var octets = new DeepPointer(module.ModuleName, trouve - 12 - game.MainModule.BaseAddress).DerefBytes(game, 8);
    print("Signature : " + Encoding.ASCII.GetString(octets));
    vars.Watchers = new MemoryWatcherList();
    vars.Watchers.Add(new MemoryWatcher<int>(new DeepPointer(module.ModuleName, 0x{:x}, 0x0, 0x{:x}, 0x{:x})) {{ Name = "chaine" }});
    vars.Watchers.Add(new MemoryWatcher<int>(new DeepPointer(module.ModuleName, 0x{:x})) {{ Name = "compteur" }});
}}
update {{
    vars.Watchers.UpdateAll(game);
    vars.Hexa = vars.Watchers["compteur"].Current.ToString("X2");
    vars.Texte.AppendText(vars.Hexa);
}}
start {{ return vars.Watchers["compteur"].Current > 0; }}
split {{ return settings["chaine"] && vars.Watchers["chaine"].Changed && vars.Hexa == "02"; }}
)",
                                   jeu.nom(), jeu.decalage("racine"), jeu.decalage("suivant"), jeu.decalage("valeur"),
                                   jeu.decalage("compteur"));
    ASSERT_TRUE(speedrun::charger_asl(slot, banc.app, ecrire_script(texte)));
    EXPECT_TRUE(speedrun::demarrer(slot, banc.app, 3, true, true, true));
    ASSERT_FALSE(attendre("connected").is_null());
    ASSERT_TRUE(aides::attendre_que([&] { return journal.contient("[ASL] Init terminé"); }, 10s));
    EXPECT_TRUE(journal.contient("[ASL Script] Signature : QIV-JEU!"));
    jeu.etape();
    ASSERT_FALSE(attendre("started").is_null());
    jeu.etape();
    EXPECT_EQ(attendre("split")["index"], 1);
    EXPECT_FALSE(journal.contient("[ASL] Error"));
}
