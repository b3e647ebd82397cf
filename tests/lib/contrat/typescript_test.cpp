// The page's types written from a contract: records as interfaces (once each, whatever the number of
// uses), enumerations and tags as texts, the commands' and plugin operations' arguments and answers from
// their declarations, the synchronisation channels as a list of names.

#include <gtest/gtest.h>

#include <variant>

#include "lib/contrat/commande.hpp"
#include "lib/contrat/typescript.hpp"
#include "lib/json.hpp"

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

using contrat::Argument;
using contrat::Commande;

using CommandesEssai = contrat::Commandes<
    Commande<"obs_lister_scenes", std::vector<essai_ts::Scene>>,
    Commande<"obs_changer_scene", essai_ts::Scene, Argument<"nomScene", std::string>>,
    Commande<"pousser_snapshot_diffusion", void, Argument<"snapshot", std::vector<essai_ts::Scene>>>,
    Commande<"twitch_get_followers", void, Argument<"accessToken", std::string>, Argument<"broadcasterId", std::string>,
             Argument<"first", std::optional<std::int64_t>>, Argument<"after", std::optional<std::string>>>>;

using OperationsEssai = contrat::Commandes<
    Commande<"plugin:store|get", std::tuple<Json, bool>, Argument<"path", std::string>, Argument<"key", std::string>>,
    Commande<"plugin:app|name", std::string>>;

constexpr std::string_view canaux[] = {"planning:sync", "objectifs:sync"};

}  // namespace

TEST(TypescriptContrat, TypesDesReponsesArgumentsEtEvenements) {
    using namespace essai_ts;
    static constexpr contrat::Evenement<std::variant<Debut, Fin>> evenement{"essai:event"};
    const contrat::EvenementDeclare evenements[] = {contrat::evenement(evenement)};
    const auto ts = contrat::typescript({CommandesEssai::declarees, evenements, OperationsEssai::declarees, canaux});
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
    // The host's plugin operations, declared as the commands are, and the synchronisation channels.
    EXPECT_NE(ts->find("export interface OperationsPlugins {\n"
                       "  'plugin:app|name': { arguments: Record<string, never>; reponse: string };\n"
                       "  'plugin:store|get': { arguments: { path: string; key: string }; reponse: [unknown, boolean] };\n}\n"),
              std::string::npos)
        << *ts;
    EXPECT_NE(ts->find("export const canauxSync = ['planning:sync', 'objectifs:sync'] as const;\n"
                       "export type CanalSync = (typeof canauxSync)[number];\n"),
              std::string::npos)
        << *ts;
}

TEST(TypescriptContrat, ContratsRefuses) {
    using namespace essai_ts;
    // Two records of one name.
    using Homonymes = contrat::Commandes<Commande<"obs_lister_scenes", Scene>, Commande<"obs_changer_scene", autre::Scene>>;
    const auto r = contrat::typescript({Homonymes::declarees, {}});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "obs_lister_scenes : deux types différents s'appellent Scene");

    // A name declared twice, by two lists joined.
    using Doubles = contrat::Joindre<CommandesEssai, contrat::Commandes<Commande<"obs_changer_scene", void>>>;
    EXPECT_EQ(contrat::ecarts({Doubles::declarees, {}}), "obs_changer_scene : déclarée deux fois\n");
    EXPECT_FALSE(contrat::typescript({Doubles::declarees, {}}));
}
