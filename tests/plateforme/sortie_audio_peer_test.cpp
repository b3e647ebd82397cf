// The program's own sound output on a real PulseAudio server: made once with its loop to the user's
// output, taken back by the next run when a run did not end cleanly (a restart, a crash), removed at the
// end; and no server at all is an error, with no server started.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>

#include "aides/aides.hpp"
#include "aides/son_virtuel.hpp"
#include "plateforme/sortie_audio.hpp"

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// "name argument" of the loaded modules that are the program's.
std::vector<std::string> modules_du_programme(const aides::SonVirtuel& son) {
    std::vector<std::string> m;
    for (const auto& e : son.pactl({"list", "modules"})) {
        const std::string ligne = e.value("name", "") + " " + e.value("argument", Json("")).get<std::string>();
        if (ligne.find("qiv_dashboard") != std::string::npos) m.push_back(ligne);
    }
    return m;
}

// The sink each loop of a module plays into.
std::vector<std::string> sorties_des_boucles(const aides::SonVirtuel& son) {
    std::map<int, std::string> noms;
    for (const auto& p : son.pactl({"list", "sinks"})) noms[p.value("index", -1)] = p.value("name", "");
    std::vector<std::string> sorties;
    for (const auto& e : son.pactl({"list", "sink-inputs"})) {
        if (e.value("client", Json()).is_null()) sorties.push_back(noms[e.value("sink", -1)]);
    }
    return sorties;
}

}  // namespace

TEST(SortieAudioProgramme, CreeeRepriseEtRetiree) {
    aides::DossierTemporaire dossier;
    aides::SonVirtuel son(dossier / "run");
    ASSERT_TRUE(son.pret()) << son.erreurs();
    aides::VariableEnvironnement serveur("PULSE_SERVER", son.environnement().front().substr(std::string("PULSE_SERVER=").size()));

    const auto debut = std::chrono::steady_clock::now();
    const auto sortie = plateforme::preparer_sortie_audio();
    std::cout << "[ mesure ] sortie audio du programme prête en "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut).count() << " ms\n";
    ASSERT_TRUE(sortie) << sortie.error();
    EXPECT_EQ(sortie->puits, "qiv_dashboard");
    EXPECT_EQ(sortie->moniteur, "qiv_dashboard.monitor");
    EXPECT_THAT(son.puits(), UnorderedElementsAre("qiv_nul", "qiv_dashboard"));
    EXPECT_THAT(sorties_des_boucles(son), ElementsAre("qiv_nul"));
    const auto modules = modules_du_programme(son);
    ASSERT_EQ(modules.size(), 2u) << ::testing::PrintToString(modules);

    // A run that did not clean up (a restart ends the process at once): the next one takes it all back.
    const auto reprise = plateforme::preparer_sortie_audio();
    ASSERT_TRUE(reprise) << reprise.error();
    EXPECT_EQ(reprise->modules, sortie->modules);
    EXPECT_EQ(modules_du_programme(son), modules);

    plateforme::retirer_sortie_audio(*reprise);
    EXPECT_THAT(son.puits(), ElementsAre("qiv_nul"));
    EXPECT_TRUE(modules_du_programme(son).empty());
    EXPECT_TRUE(sorties_des_boucles(son).empty());
    plateforme::retirer_sortie_audio(*reprise);  // already gone: nothing happens

    // The user's own output named: the loop plays there.
    const auto choisie = plateforme::preparer_sortie_audio("qiv_nul");
    ASSERT_TRUE(choisie) << choisie.error();
    EXPECT_THAT(sorties_des_boucles(son), ElementsAre("qiv_nul"));
    plateforme::retirer_sortie_audio(*choisie);
    EXPECT_TRUE(modules_du_programme(son).empty());
}

TEST(SortieAudioProgramme, SansServeurDeSon) {
    aides::DossierTemporaire dossier;
    aides::VariableEnvironnement serveur("PULSE_SERVER", "unix:" + (dossier / "absent").string());
    const auto sortie = plateforme::preparer_sortie_audio();
    ASSERT_FALSE(sortie);
    EXPECT_FALSE(sortie.error().empty());
    EXPECT_FALSE(std::filesystem::exists(dossier / "absent")) << "no server was started";
}
