// The page's types written from a contract: records as interfaces (once each, whatever the number of
// uses), enumerations and tags as texts, the commands' arguments from the catalogue.

#include <gtest/gtest.h>

#include <variant>

#include "lib/contrat/typescript.hpp"

namespace essai_ts {

enum class Etat { actif, en_pause };
BOOST_DESCRIBE_ENUM(Etat, actif, en_pause)

struct Scene {
    std::string nom;
    std::optional<std::string> active;
    contrat::Facultatif<std::uint32_t> rang;
    std::vector<Etat> etats;
};
BOOST_DESCRIBE_STRUCT(Scene, (), (nom, active, rang, etats))

struct Debut {
    contrat::Etiquette<"debut"> type;
};
BOOST_DESCRIBE_STRUCT(Debut, (), (type))
struct Fin {
    contrat::Etiquette<"fin"> type;
    std::int32_t code = 0;
};
BOOST_DESCRIBE_STRUCT(Fin, (), (type, code))

namespace autre {
struct Scene {
    int autre = 0;
};
BOOST_DESCRIBE_STRUCT(Scene, (), (autre))
}  // namespace autre

}  // namespace essai_ts

namespace {

// Every command of the catalogue answers null, but those given.
std::vector<contrat::CommandeDeclaree> toutes(std::vector<contrat::CommandeDeclaree> particulieres) {
    std::vector<contrat::CommandeDeclaree> commandes;
    for (const auto& entree : catalogue_commandes()) {
        contrat::CommandeDeclaree c = contrat::commande<void>(entree.nom);
        for (const auto& p : particulieres) {
            if (p.nom == entree.nom) c = p;
        }
        commandes.push_back(c);
    }
    return commandes;
}

}  // namespace

TEST(TypescriptContrat, TypesDesReponsesArgumentsEtEvenements) {
    using namespace essai_ts;
    static constexpr contrat::ArgumentDeclare arguments[] = {contrat::argument<std::vector<Scene>>("snapshot")};
    const auto commandes = toutes({contrat::commande<std::vector<Scene>>("obs_lister_scenes"),
                                   contrat::commande<Scene>("obs_changer_scene"),
                                   contrat::commande<void>("pousser_snapshot_diffusion", arguments)});
    static constexpr contrat::Evenement<std::variant<Debut, Fin>> evenement{"essai:event"};
    const contrat::EvenementDeclare evenements[] = {contrat::evenement(evenement)};
    const auto ts = contrat::typescript({commandes, evenements}, catalogue_commandes());
    ASSERT_TRUE(ts) << ts.error();
    EXPECT_NE(ts->find("export type Etat = 'actif' | 'en_pause';\n"), std::string::npos) << *ts;
    EXPECT_NE(ts->find("export interface Scene {\n  nom: string;\n  active: string | null;\n  rang?: number;\n  etats: Etat[];\n}\n"),
              std::string::npos)
        << *ts;
    // One interface, however many commands use it.
    EXPECT_EQ(ts->find("export interface Scene"), ts->rfind("export interface Scene"));
    EXPECT_NE(ts->find("  obs_lister_scenes: { arguments: Record<string, never>; reponse: Scene[] };\n"), std::string::npos);
    EXPECT_NE(ts->find("  obs_changer_scene: { arguments: { nomScene: string }; reponse: Scene };\n"), std::string::npos);
    EXPECT_NE(ts->find("  pousser_snapshot_diffusion: { arguments: { snapshot: Scene[] }; reponse: null };\n"), std::string::npos);
    EXPECT_NE(ts->find("  twitch_get_followers: { arguments: { accessToken: string; broadcasterId: string; "
                       "first?: number | null; after?: string | null }; reponse: null };\n"),
              std::string::npos);
    EXPECT_NE(ts->find("  'essai:event': Debut | Fin;\n"), std::string::npos);
    EXPECT_NE(ts->find("export interface Fin {\n  type: 'fin';\n  code: number;\n}\n"), std::string::npos);
}

TEST(TypescriptContrat, ContratsRefuses) {
    using namespace essai_ts;
    // Two records of one name, a command missing, an argument shape the catalogue already types.
    const auto homonymes = toutes({contrat::commande<Scene>("obs_lister_scenes"), contrat::commande<autre::Scene>("obs_changer_scene")});
    const auto r = contrat::typescript({homonymes, {}}, catalogue_commandes());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "obs_lister_scenes : deux types différents s'appellent Scene");

    auto incomplet = toutes({});
    incomplet.pop_back();
    EXPECT_NE(contrat::ecarts_catalogue({incomplet, {}}, catalogue_commandes()).find(" : réponse non déclarée"), std::string::npos);

    static constexpr contrat::ArgumentDeclare deja_type[] = {contrat::argument<Scene>("nomScene")};
    const auto argument = toutes({contrat::commande<void>("obs_changer_scene", deja_type)});
    EXPECT_EQ(contrat::ecarts_catalogue({argument, {}}, catalogue_commandes()),
              "obs_changer_scene : l'argument nomScene a déjà son type au catalogue\n");
}
