// Every JSON reader of the program refuses a value nested as deep as the common bound, from the whole
// of a text, before anything that deep is built: the tree of a deeper one is copied, written out and
// compared by recursion, and a reply nested a million deep (2 MB of brackets) ended a worker's stack.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "lib/json.hpp"
#include "lib/json_normalise.hpp"
#include "lib/lecture_json.hpp"

namespace {

// `profondeur` arrays, the outermost first, inside an object when asked.
std::string imbrique(std::size_t profondeur, bool dans_objet = false) {
    std::string texte = std::string(profondeur, '[') + std::string(profondeur, ']');
    return dans_objet ? R"({"data":)" + std::string(profondeur - 1, '[') + std::string(profondeur - 1, ']') + "}" : texte;
}

// A reader's fault on a text, or nothing when it reads it.
using Lecteur = std::function<std::optional<std::string>(const std::string&)>;

struct LecteurNomme {
    std::string nom;
    Lecteur lire;
    bool objets_seulement = false;  // a record is an object
};

constexpr lecture_json::Champ champs_reponse[] = {{"data", lecture_json::Genre::valeur}};
constexpr lecture_json::Schema reponse{"Reponse", champs_reponse};

std::vector<LecteurNomme> lecteurs() {
    return {
        {"analyser_json",
         [](const std::string& t) -> std::optional<std::string> {
             auto v = analyser_json(t);
             return v ? std::nullopt : std::optional(v.error());
         }},
        {"lire_json",
         [](const std::string& t) -> std::optional<std::string> {
             return lire_json(t).is_discarded() ? std::optional<std::string>(texte_profondeur_excessive) : std::nullopt;
         }},
        {"lire_valeur_texte",
         [](const std::string& t) -> std::optional<std::string> {
             auto v = lecture_json::lire_valeur_texte(t);
             return v ? std::nullopt : std::optional(v.error());
         }},
        {"lire_enregistrement_texte",
         [](const std::string& t) -> std::optional<std::string> {
             auto v = lecture_json::lire_enregistrement_texte(t, reponse, lecture_json::CleRepetee::refusee);
             return v ? std::nullopt : std::optional(v.error());
         },
         true},
    };
}

}  // namespace

TEST(ProfondeurJson, ChaqueLecteurRefuseAuMemeNiveau) {
    ASSERT_EQ(profondeur_json_max, 128u);
    for (const auto& lecteur : lecteurs()) {
        for (const bool dans_objet : {false, true}) {
            if (lecteur.objets_seulement && !dans_objet) continue;
            // One level less than the bound: read, and the tree can be copied and written out.
            EXPECT_EQ(lecteur.lire(imbrique(profondeur_json_max - 1, dans_objet)), std::nullopt) << lecteur.nom;
            for (const std::size_t profondeur : {profondeur_json_max, std::size_t{1'000'000}}) {
                const auto faute = lecteur.lire(imbrique(profondeur, dans_objet));
                ASSERT_TRUE(faute.has_value()) << lecteur.nom << " " << profondeur;
                EXPECT_TRUE(faute->starts_with(texte_profondeur_excessive)) << lecteur.nom << " : " << *faute;
            }
        }
    }
}

TEST(ProfondeurJson, LaValeurLueSeCopieEtSEcrit) {
    const std::string texte = imbrique(profondeur_json_max - 1, true);
    const auto lu = analyser_json(texte);
    ASSERT_TRUE(lu.has_value()) << lu.error();
    const Json copie = *lu;
    EXPECT_EQ(json_compact(copie), texte);
    EXPECT_EQ(lire_json(texte), copie);
}

// The fault of a text that is not JSON keeps the parser's words, without its bracketed id.
TEST(ProfondeurJson, FautesDuParseurSansIdentifiant) {
    struct Cas {
        std::string texte;
        std::string attendu;
    };
    const Cas cas[] = {
        {"", "parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"<html>", "parse error at line 1, column 1: syntax error while parsing value - invalid literal; last read: '<'"},
        {"[1]x", "parse error at line 1, column 4: syntax error while parsing value - invalid literal; last read: '1]x'; expected end of input"},
        {std::string(200, '['), std::string(texte_profondeur_excessive)},
    };
    for (const auto& c : cas) {
        const auto lu = analyser_json(c.texte);
        ASSERT_FALSE(lu.has_value()) << c.texte;
        EXPECT_EQ(lu.error(), c.attendu);
        EXPECT_TRUE(lire_json(c.texte).is_discarded());
    }
    EXPECT_EQ(analyser_json(R"( {"a":[1,"é",null]} )").value(), Json::parse(R"({"a":[1,"é",null]})"));
}
