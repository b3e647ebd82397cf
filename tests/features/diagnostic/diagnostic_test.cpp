// The diagnostics' pure parts: the kind of an OBS input in a GetInputList reply, and the texts of an
// HTTP test that got no response.
#include <gtest/gtest.h>

#include "features/diagnostic/commandes.hpp"
#include "features/diagnostic/test_http.hpp"

namespace {

TEST(Diagnostic, KindDeSource) {
    const auto donnees = Json::parse(R"({"inputs": [
        {"inputName": "Caméra", "inputKind": "v4l2_input"},
        {"inputName": "QIV", "inputKind": null},
        5,
        {"inputName": "QIV", "inputKind": "browser_source"},
        {"inputName": "QIV", "inputKind": "autre"}]})");
    struct Cas { std::string_view nom; Json attendu; };
    const Cas cas[] = {{"QIV", "browser_source"}, {"qiv", nullptr}, {"Caméra", "v4l2_input"}, {"", nullptr}};
    for (const auto& c : cas) EXPECT_EQ(diagnostic::kind_de_source(donnees, c.nom), c.attendu) << c.nom;
    for (const auto autre : {R"({})", R"({"inputs": {}})", R"(null)", R"([])"}) {
        EXPECT_EQ(diagnostic::kind_de_source(Json::parse(autre), "QIV"), nullptr) << autre;
    }
}

TEST(Diagnostic, TextesDesEchecs) {
    using enum reseau::GenreErreurHttp;
    struct Cas { reseau::GenreErreurHttp genre; std::string attendu; };
    const Cas cas[] = {{delai_depasse, "Timeout (5s)"}, {connexion_impossible, "Connexion refusée"},
                       {resolution, "Connexion refusée"}, {tls, "Connexion refusée"},
                       {requete_invalide, "texte du client"}, {autre, "texte du client"}};
    for (const auto& c : cas) {
        EXPECT_EQ(diagnostic::texte_erreur_test({c.genre, "texte du client"}), c.attendu) << static_cast<int>(c.genre);
    }
}

}  // namespace
