// The check of a JSON value against its declared shape: what tests and the checked program run on every
// answer and event the core sends.

#include <gtest/gtest.h>

#include <map>
#include <variant>

#include "lib/contrat/ecriture.hpp"
#include "lib/contrat/verification.hpp"
#include "lib/lecture_json.hpp"

namespace essai_verification {

enum class Couleur { rouge, vert };
BOOST_DESCRIBE_ENUM(Couleur, rouge, vert)

struct Point {
    int x = 0;
    double y = 0;
};
BOOST_DESCRIBE_STRUCT(Point, (), (x, y))

struct Forme {
    std::string nom;
    std::optional<Point> centre;
    contrat::Facultatif<std::string> note;
    std::vector<Couleur> couleurs;
    std::tuple<bool, std::string> paire;
};
BOOST_DESCRIBE_STRUCT(Forme, (), (nom, centre, note, couleurs, paire))

struct Arrive {
    contrat::Etiquette<"arrive"> type;
    std::string qui;
};
BOOST_DESCRIBE_STRUCT(Arrive, (), (type, qui))
struct Parti {
    contrat::Etiquette<"parti"> type;
};
BOOST_DESCRIBE_STRUCT(Parti, (), (type))

inline constexpr lecture_json::Champ champs_lu[] = {{"id"},
                                                    {"rang", lecture_json::Genre::u32},
                                                    {"note", lecture_json::Genre::texte, lecture_json::Presence::nul_ou_absent}};
inline constexpr lecture_json::Schema Lu{"Lu", champs_lu};

}  // namespace essai_verification

TEST(VerificationContrat, ValeursConformesEtPremiereDifference) {
    using namespace essai_verification;
    const auto& forme = contrat::forme_de<Forme>();
    const std::string valide =
        R"({"nom":"a","centre":{"x":1,"y":2.5},"couleurs":["rouge","vert"],"paire":[true,"b"]})";
    EXPECT_TRUE(contrat::verifier(Json::parse(valide), forme));
    EXPECT_TRUE(contrat::verifier(contrat::json_de(Forme{}), forme));
    struct Cas {
        std::string valeur;
        std::string difference;
    };
    const Cas cas[] = {
        {R"({"centre":null,"couleurs":[],"paire":[true,"b"]})", "`.` : clé « nom » absente"},
        {R"({"nom":"a","centre":null,"couleurs":[],"paire":[true,"b"],"autre":1})", "`.` : clé « autre » non déclarée"},
        {R"({"nom":1,"centre":null,"couleurs":[],"paire":[true,"b"]})", "`.nom` : texte attendu, reçu 1"},
        {R"({"nom":"a","centre":{"x":1.5,"y":2},"couleurs":[],"paire":[true,"b"]})", "`.centre.x` : entier attendu, reçu 1.5"},
        {R"({"nom":"a","centre":null,"couleurs":["bleu"],"paire":[true,"b"]})",
         "`.couleurs[0]` : un texte parmi rouge, vert attendu, reçu \"bleu\""},
        {R"({"nom":"a","centre":null,"couleurs":[],"paire":[true]})", "`.paire` : liste de 2 éléments attendu, reçu [true]"},
        {R"({"nom":"a","centre":null,"note":null,"couleurs":[],"paire":[true,"b"]})", "`.note` : texte attendu, reçu null"},
    };
    for (const auto& c : cas) {
        const auto r = contrat::verifier(Json::parse(c.valeur), forme);
        ASSERT_FALSE(r) << c.valeur;
        EXPECT_EQ(r.error(), c.difference);
    }
}

TEST(VerificationContrat, VariantesEtEnregistrementsLus) {
    using namespace essai_verification;
    const auto& evenement = contrat::forme_de<std::variant<Arrive, Parti>>();
    EXPECT_TRUE(contrat::verifier(Json::parse(R"({"type":"parti"})"), evenement));
    EXPECT_TRUE(contrat::verifier(Json::parse(R"({"type":"arrive","qui":"x"})"), evenement));
    EXPECT_FALSE(contrat::verifier(Json::parse(R"({"type":"arrive"})"), evenement));
    EXPECT_FALSE(contrat::verifier(Json::parse(R"({"type":"venu","qui":"x"})"), evenement));

    const auto& lu = contrat::forme_de<contrat::ListeLue<Lu>>();
    EXPECT_TRUE(contrat::verifier(Json::parse(R"([{"id":"a","rang":1},{"id":"b","rang":0,"note":"n"}])"), lu));
    EXPECT_EQ(contrat::verifier(Json::parse(R"([{"id":"a","rang":-1}])"), lu).error(),
              "`[0].rang` : entier positif attendu, reçu -1");
    EXPECT_EQ(contrat::verifier(Json::parse(R"([{"rang":1}])"), lu).error(), "`[0]` : clé « id » absente");
    EXPECT_EQ(contrat::verifier(Json::parse(R"([{"id":"a","rang":1,"en_trop":2}])"), lu).error(),
              "`[0]` : clé « en_trop » non déclarée");
}
