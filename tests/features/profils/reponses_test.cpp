// The GetProfileList reply and the page's ListeProfils.

#include <gtest/gtest.h>

#include "features/profils/reponses.hpp"
#include "lib/contrat/ecriture.hpp"

namespace {

std::string repondre(std::string_view donnees) {
    auto lu = profils::decoder_profile_list(Json::parse(donnees));
    if (!lu) return "! " + lu.error();
    return contrat::json_de(profils::liste_profils(std::move(*lu))).dump();
}

}  // namespace

TEST(ReponseProfileList, DecodageEtReponse) {
    struct Cas {
        const char* donnees;
        const char* attendu;
    };
    const Cas cas[] = {
        {R"({"currentProfileName":"QA","profiles":["Sans titre","QA"]})", R"({"profils":["Sans titre","QA"],"profilActif":"QA"})"},
        // Only one of the two keys: the other takes its default.
        {R"({"profiles":["A"]})", R"({"profils":["A"],"profilActif":null})"},
        {R"({"currentProfileName":"A"})", R"({"profils":[],"profilActif":"A"})"},
        {R"({"profiles":["A"],"currentProfileName":null})", R"({"profils":["A"],"profilActif":null})"},
        // OBS's order, duplicates and a current profile that is not listed pass unchanged.
        {R"({"profiles":["b","a","b"],"currentProfileName":"z","autre":1})", R"({"profils":["b","a","b"],"profilActif":"z"})"},
        {"{}", R"({"profils":[],"profilActif":null})"},
        {"null", "! invalid type: null, expected struct ReponseProfileList"},
        {"[]", "! invalid type: sequence, expected struct ReponseProfileList"},
        {R"({"profiles":"A"})", R"(! invalid type: string "A", expected a sequence)"},
        {R"({"profiles":["A",null]})", "! invalid type: null, expected a string"},
        {R"({"currentProfileName":3})", "! invalid type: integer `3`, expected a string"},
    };
    for (const auto& c : cas) EXPECT_EQ(repondre(c.donnees), c.attendu) << c.donnees;
}
