// Every community script of the fixtures, loaded the way a streamer's script is loaded (read, parsed,
// translated, compiled, startup run) and then run against the fake game: init, then a few cycles of its
// blocks with the timer running. A script that cannot run here is listed with the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>

#include <fmt/format.h>

#include "aides/aides.hpp"
#include "aides/capture_journal.hpp"
#include "aides/jeu_factice.hpp"
#include "features/speedrun/asl/parser/parser_asl.hpp"
#include "features/speedrun/engine/asl_engine/moteur.hpp"
#include "features/speedrun/engine/asl_engine/tick.hpp"
#include "features/speedrun/engine/asl_engine/watchers.hpp"
#include "features/speedrun/engine/pont_memoire/pont_memoire.hpp"
#include "features/speedrun/scripts_fixtures.hpp"

using namespace speedrun;

namespace {

// What went wrong first with a script, or nothing.
struct Bilan {
    bool charge = false;
    std::optional<std::string> erreur;
};

// Runs a compiled block with the engine's texts of this cycle; the error it raised, if any.
std::optional<std::string> executer_bloc(MoteurAsl& moteur, std::string_view nom) {
    if (!moteur.bridge.methodes_compilees.contains(nom)) return std::nullopt;
    const auto reponse = executer_methode(moteur.bridge, nom, texte_timer(moteur.timer), texte_anciennes(moteur.watchers),
                                          texte_courantes(moteur.watchers), std::string_view(moteur.texte_jeu),
                                          moteur.settings);
    if (!reponse) return reponse.error();
    if (auto erreur = derniere_erreur_script(moteur.bridge)) return erreur;
    return std::nullopt;
}

Bilan essayer(const std::filesystem::path& chemin, aides::JeuFactice& jeu) {
    Bilan bilan;
    auto moteur = creer_moteur_asl();
    const auto script = parser_asl(aides::lire_fichier(chemin));
    const auto reglages = charger_script(moteur, chemin.string());
    if (!script || !reglages) {
        bilan.erreur = reglages ? script.error() : reglages.error();
        return bilan;
    }
    for (const auto nom : noms_blocs_asl) {
        if (script->bloc(nom) && !moteur.bridge.methodes_compilees.contains(nom)) {
            bilan.erreur = fmt::format("{}: non compilé", nom);
            return bilan;
        }
    }
    bilan.charge = true;
    if (auto erreur = derniere_erreur_script(moteur.bridge)) {
        bilan.erreur = std::move(erreur);
        return bilan;
    }

    // The script's first state block is taken for the fake game, whatever process it names.
    auto trouve = find_by_name(jeu.nom());
    if (!trouve.process) {
        bilan.erreur = "jeu factice introuvable";
        return bilan;
    }
    const std::string candidat = moteur.script->etats.empty() ? jeu.nom() : moteur.script->etats.front().first;
    attacher_processus(moteur, candidat, trouve.process);
    moteur.running = true;
    const auto cycle = [&](std::initializer_list<std::string_view> blocs) -> std::optional<std::string> {
        maj_watchers(moteur.watchers, *moteur.process);
        for (const auto nom : blocs) {
            if (auto erreur = executer_bloc(moteur, nom)) return erreur;
        }
        return std::nullopt;
    };
    bilan.erreur = cycle({"init"});
    if (!bilan.erreur) bilan.erreur = cycle({"update", "start"});
    lancer(moteur.timer);
    for (int i = 0; i < 3 && !bilan.erreur; ++i) {
        if (i == 1) jeu.etape();
        bilan.erreur = cycle({"update", "isLoading", "gameTime", "reset", "split"});
    }
    detacher(moteur);
    return bilan;
}

constexpr std::string_view aide = "Ce script a besoin de l'assistant « ";

// The scripts that do not run here, with a part of the error they stop at.
const std::map<std::string, std::string_view> echecs_connus = {
    // They load a .NET helper library from LiveSplit's Components folder (asl-help, emu-help), which
    // cannot run here: they load, and their first use of the helper fails with the words that say so.
    {"Jujstme+Autosplitters--Kula_World_LiveSplit.KulaWorld", aide},
    {"Jujstme+Autosplitters--Pac-Man_World_Re-Pac_LiveSplit.PacManWorldRePac", aide},
    {"Jujstme+Autosplitters--TimeSplitters_-_Future_Perfect_LiveSplit.TimeSplittersFuturePerfect", aide},
    {"mitchell-merry+autosplitters--Bloodwash_bloodwash", aide},
    {"mitchell-merry+autosplitters--Christmas_Massacre_christmasmassacre", aide},
    {"mitchell-merry+autosplitters--Dead_From_Beyond_deadfrombeyond", aide},
    {"mitchell-merry+autosplitters--Ding_Dong_Dead_dingdongdead", aide},
    {"mitchell-merry+autosplitters--Doom_The_Dark_Ages_doomthedarkages", aide},
    {"mitchell-merry+autosplitters--Enchanted_Portals_enchantedportals", aide},
    {"mitchell-merry+autosplitters--Ghostrunner_2_(Demo)_ghostrunner2demo", aide},
    {"mitchell-merry+autosplitters--Happy's_Humble_Burger_Farm_hhbf", aide},
    {"mitchell-merry+autosplitters--Hollowbody_hollowbody", aide},
    {"mitchell-merry+autosplitters--Janitor_Bleeds_janitorbleeds_mod", aide},
    {"mitchell-merry+autosplitters--Lust_From_Beyond_-_Scarlet_lustfrombeyondscarlet", aide},
    {"mitchell-merry+autosplitters--Night_at_the_Gates_Of_Hell_natgoh", aide},
    {"mitchell-merry+autosplitters--Northbury_Grove_3_-_Walls_Closing_In_nbg3", aide},
    {"mitchell-merry+autosplitters--Okaeri_okaeri", aide},
    {"mitchell-merry+autosplitters--Pogo3D_pogo3d_demo", aide},
    {"mitchell-merry+autosplitters--Poly_Bridge_3_polybridge3", aide},
    {"mitchell-merry+autosplitters--Poop_Killer_5_poopkiller5", aide},
    {"mitchell-merry+autosplitters--Rewind_or_Die_rewindordie", aide},
    {"mitchell-merry+autosplitters--Sanguine_Soul_sanguinesoul", aide},
    {"mitchell-merry+autosplitters--Sker_Ritual_skerritual", aide},
    {"mitchell-merry+autosplitters--Sniper_Killer_sniperkillerdemo", aide},
    {"mitchell-merry+autosplitters--The_Ball_Pit_theballpit", aide},
    {"mitchell-merry+autosplitters--Escape_Academy_escapeacademydebug", aide},
    // They find the emulator's memory from background tasks; blocks run on the engine's thread, without tasks.
    {"Jujstme+Autosplitters--Template_GameCube", "startup: Can't find variable: CancellationTokenSource"},
    {"Jujstme+Autosplitters--Template_PS1", "startup: Can't find variable: CancellationTokenSource"},
    {"Jujstme+Autosplitters--Template_Wii", "startup: Can't find variable: CancellationTokenSource"},
    // The fake game is not their game: init throws to be tried again, as the script means it to when the
    // game's signature or module is not found.
    {"Jujstme+Autosplitters--Barbie_and_the_Magic_of_Pegasus_LiveSplit.BarbiePegasus", "init: Sigscan failed"},
    {"Jujstme+Autosplitters--Halo_Infinite_HaloInfinite", "init: null is not an object"},
    {"Jujstme+Autosplitters--Hot_Shot_Racing_HotShotRacing", "init: Exception"},
    {"Jujstme+Autosplitters--Kao_the_Kangaroo_LiveSplit.KaoTheKangaroo2022", "init: NullReferenceException"},
    {"Jujstme+Autosplitters--Wolfenstein_LiveSplit.Wolfenstein", "init: Sigscan failed!"},
};

}  // namespace

TEST(ScriptsCommunautaires, ChargesEtExecutesContreLeJeuFactice) {
    const aides::CaptureJournal journal;
    aides::JeuFactice jeu;
    std::size_t charges = 0, propres = 0, total = 0;
    for (const auto& chemin : speedrun_tests::scripts_communautaires()) {
        ++total;
        const std::string nom = chemin.stem().string();
        const auto bilan = essayer(chemin, jeu);
        if (bilan.charge) ++charges;
        if (!bilan.erreur) ++propres;
        std::cout << fmt::format("{} | {} | {}\n", nom, bilan.charge ? "chargé" : "non chargé", bilan.erreur.value_or("ok"));
        const auto connu = echecs_connus.find(nom);
        if (connu == echecs_connus.end()) {
            EXPECT_EQ(bilan.erreur, std::nullopt) << nom;
        } else {
            ASSERT_TRUE(bilan.erreur.has_value()) << nom << " now runs: take it off the list";
            EXPECT_NE(bilan.erreur->find(connu->second), std::string::npos) << nom << ": " << *bilan.erreur;
        }
    }
    std::cout << fmt::format("{} scripts, {} chargés, {} exécutés sans erreur\n", total, charges, propres);
}
