// CTest labels: tsan
// Golden cases of IRC lines: those the handler's rules quote, and real Twitch chat lines of the shared
// fixtures (read in place, by name). Each file of tests/cas/chat_irc gives a line (or the fixture's name)
// and what the handler must do with it: the reply, the refused login, the events in order.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "aides/aides.hpp"
#include "features/chat/banc_chat.hpp"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> cas_irc() {
    std::vector<fs::path> fichiers;
    for (const auto& e : fs::directory_iterator(fs::path(QIV_SOURCES) / "tests/cas/chat_irc")) fichiers.push_back(e.path());
    std::ranges::sort(fichiers);
    return fichiers;
}

const std::map<std::string, std::string>& lignes_fixture() {
    static const auto lignes = [] {
        std::map<std::string, std::string> parNom;
        std::ifstream fichier(aides::fixtures() / "irc/twitch-irc-lines.jsonl");
        for (std::string ligne; std::getline(fichier, ligne);) {
            const auto entree = lire_json(ligne);
            if (entree.is_object()) parNom[entree.at("name").get<std::string>()] = entree.at("line").get<std::string>();
        }
        return parNom;
    }();
    return lignes;
}

class CasIrc : public testing::TestWithParam<fs::path> {};

}  // namespace

TEST_P(CasIrc, EvenementsAttendus) {
    const auto cas = lire_json(aides::lire_fichier(GetParam()));
    ASSERT_TRUE(cas.is_object()) << GetParam();
    std::string ligne;
    if (cas.contains("fixture")) {
        const auto trouvee = lignes_fixture().find(cas["fixture"].get<std::string>());
        ASSERT_NE(trouvee, lignes_fixture().end()) << "absente des fixtures : " << cas["fixture"];
        ligne = trouvee->second;
    } else {
        ligne = cas.at("ligne").get<std::string>();
    }

    aides::BancLignes banc;
    const auto resultat = banc.traiter(ligne);
    EXPECT_EQ(resultat.connexion_refusee, cas.at("connexion_refusee").get<bool>());
    EXPECT_EQ(resultat.reponse ? Json(*resultat.reponse) : Json(nullptr), cas.at("reponse"));
    Json evenements = Json::array();
    for (const auto& e : banc.banc.app->evenements()) evenements.push_back(Json{{"nom", e.nom}, {"charge", e.charge}});
    EXPECT_EQ(evenements, cas.at("evenements")) << evenements.dump(2);
}

INSTANTIATE_TEST_SUITE_P(Chat, CasIrc, testing::ValuesIn(cas_irc()), [](const auto& info) {
    std::string nom = info.param.stem().string();
    std::ranges::replace(nom, '-', '_');
    return nom;
});

TEST(CasIrc, ToutesLesLignesDesFixturesOntLeurCas) {
    for (const auto& [nom, ligne] : lignes_fixture()) {
        EXPECT_TRUE(fs::exists(fs::path(QIV_SOURCES) / "tests/cas/chat_irc" / ("twitch-" + nom + ".json"))) << nom;
    }
}
