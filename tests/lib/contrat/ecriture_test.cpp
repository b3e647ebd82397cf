// The writer of what the core sends the page, from the described records.

#include <gtest/gtest.h>

#include <limits>

#include "lib/contrat/ecriture.hpp"

TEST(NombreF32, PlusCourteEcritureQuiRelitLeMemeFlottant) {
    struct Cas {
        float valeur;
        const char* attendu;
    };
    const Cas cas[] = {
        {0.1f, "0.1"},          {0.125f, "0.125"},   {0.0f, "0.0"},         {1.0f, "1.0"},
        {0.3f, "0.3"},          {-0.5f, "-0.5"},     {1e-7f, "1e-07"},      {16777216.0f, "16777216.0"},
        {0.333333343f, "0.33333334"},
        {std::numeric_limits<float>::infinity(), "null"},
    };
    for (const auto& c : cas) {
        const Json json = contrat::json_de(c.valeur);
        EXPECT_EQ(json.dump(), c.attendu) << c.valeur;
        if (json.is_number()) {
            EXPECT_EQ(static_cast<float>(json.get<double>()), c.valeur);
        }
    }
}

namespace essai_contrat {

enum class Etat { en_cours, connecte };
BOOST_DESCRIBE_ENUM(Etat, en_cours, connecte)

struct Point {
    int x = 0;
    int y = 0;
};
BOOST_DESCRIBE_STRUCT(Point, (), (x, y))

struct Enregistrement {
    std::string nom;
    std::optional<std::string> nul_si_vide;
    contrat::Facultatif<std::int64_t> absent_si_vide;
    Etat etat = Etat::en_cours;
    std::vector<Point> points;
    std::map<std::string, bool> drapeaux;
    Json libre;
    std::tuple<int, std::string> paire;
    bool default_ = false;  // a key that is a keyword of C++
};
BOOST_DESCRIBE_STRUCT(Enregistrement, (),
                      (nom, nul_si_vide, absent_si_vide, etat, points, drapeaux, libre, paire, default_))

struct Arrive {
    contrat::Etiquette<"arrive"> type;
    std::string qui;
};
BOOST_DESCRIBE_STRUCT(Arrive, (), (type, qui))
struct Parti {
    contrat::Etiquette<"parti"> type;
};
BOOST_DESCRIBE_STRUCT(Parti, (), (type))

}  // namespace essai_contrat

template <>
struct contrat::TextesJson<essai_contrat::Etat> {
    static constexpr std::string_view textes[] = {"en-cours", "connecte"};
};

TEST(EcritureContrat, EnregistrementDansLOrdreDeSaDescription) {
    using namespace essai_contrat;
    Enregistrement e{"a", std::nullopt, {}, Etat::en_cours, {{1, 2}}, {{"z", true}, {"b", false}}, Json{{"k", 1}},
                     {3, "trois"}, true};
    EXPECT_EQ(
        contrat::json_de(e).dump(),
        R"({"nom":"a","nul_si_vide":null,"etat":"en-cours","points":[{"x":1,"y":2}],"drapeaux":{"b":false,"z":true},)"
        R"("libre":{"k":1},"paire":[3,"trois"],"default":true})");
    e.nul_si_vide = "n";
    e.absent_si_vide = 7;
    e.etat = Etat::connecte;
    const Json j = contrat::json_de(e);
    EXPECT_EQ(j["nul_si_vide"], "n");
    EXPECT_EQ(j["absent_si_vide"], 7);
    EXPECT_EQ(j["etat"], "connecte");
    // Each kind of a variant writes its own record, tag first.
    EXPECT_EQ(contrat::json_de(std::variant<Arrive, Parti>(Arrive{.qui = "moi"})).dump(),
              R"({"type":"arrive","qui":"moi"})");
    EXPECT_EQ(contrat::json_de(std::variant<Arrive, Parti>(Parti{})).dump(), R"({"type":"parti"})");
}
