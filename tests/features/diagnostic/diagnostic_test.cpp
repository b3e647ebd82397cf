// The diagnostics' pure parts: the kind of an OBS input in a GetInputList reply, the texts of an HTTP
// test that got no response, and the listeners of a port read from a process folder of the test's own.
#include <gtest/gtest.h>

#include "aides/aides.hpp"
#include "features/diagnostic/commandes.hpp"
#include "features/diagnostic/ecoute_port.hpp"
#include "features/diagnostic/test_http.hpp"
#include "lib/contrat/ecriture.hpp"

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

TEST(Diagnostic, EcoutantsDontLeProprietaireEstInconnu) {
    namespace fs = std::filesystem;
    aides::DossierTemporaire proc;
    // 0x10E1 = 4321: a socket of process 12 over IPv4 and IPv6, and two that no readable process shows,
    // opened by root over IPv4 and IPv6, and by a user the system does not know.
    fs::create_directories(proc / "net");
    const std::string entete = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    aides::ecrire_fichier(proc / "net" / "tcp",
                          entete + "   0: 0100007F:10E1 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000 0 500 1 0\n"
                                   "   1: 00000000:10E1 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0 0 600 1 0\n"
                                   "   2: 00000000:10E1 00000000:0000 0A 00000000:00000000 00:00000000 00000000 4000000000 0 700 1 0\n");
    aides::ecrire_fichier(proc / "net" / "tcp6",
                          entete + "   0: 00000000000000000000000000000000:10E1 00000000000000000000000000000000:0000 0A 0:0 0:0 0 0 0 601\n"
                                   "   1: 00000000000000000000000000000000:10E1 00000000000000000000000000000000:0000 0A 0:0 0:0 0 1000 0 501\n");
    fs::create_directories(proc / "12" / "fd");
    fs::create_symlink("socket:[500]", proc / "12" / "fd" / "3");
    fs::create_symlink("socket:[501]", proc / "12" / "fd" / "4");
    aides::ecrire_fichier(proc / "12" / "comm", "obs\n");
    fs::create_directories(proc / "40" / "fd");  // another user's: its descriptors are not there to read

    Json reponse = Json::array();
    for (const auto& e : diagnostic::ecoutants_port(4321, proc.chemin())) reponse.push_back(contrat::json_de(diagnostic::processus_port(e, proc.chemin())));
    EXPECT_EQ(reponse, Json::parse(R"([{"pid":12,"processus":"obs"},
                                       {"pid":0,"processus":"propriétaire inconnu, utilisateur root"},
                                       {"pid":0,"processus":"propriétaire inconnu, utilisateur 4000000000"}])"));
    EXPECT_TRUE(diagnostic::ecoutants_port(4322, proc.chemin()).empty());
}

}  // namespace
