// The contract with the page: every feature's commands declared once and each with its body, the
// registry holding exactly the declared commands, and the page's types written without a fault.

#include <gtest/gtest.h>

#include "app/contrat.hpp"
#include "app/enregistrement.hpp"
#include "features/obs_connexion/contrat.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/contrat/typescript.hpp"
#include "obs/client/obs_client.hpp"

TEST(ContratPage, DeclareChaqueCommandeUneFois) {
    EXPECT_EQ(contrat::ecarts(contrat_page()), "");
    EXPECT_EQ(contrat_page().commandes.size(), 142u);
    const auto ts = contrat::typescript(contrat_page());
    ASSERT_TRUE(ts) << ts.error();
}

TEST(ContratPage, ChaqueCommandeDeclareeASonCorps) {
    Registre registre;
    enregistrer_toutes_les_commandes(registre);
    EXPECT_EQ(ecarts_registre(registre), "");
    EXPECT_EQ(registre.inscriptions().size(), contrat_page().commandes.size());
}

namespace {

// Never called: the compiler only weighs whether they may be registered.
[[maybe_unused]] asio::awaitable<Resultat<std::string>> scenes_en_texte(std::shared_ptr<ObsClient>) {
    co_return std::string();
}
asio::awaitable<Resultat<obs_connexion::ListeScenes>> scenes(std::shared_ptr<ObsClient>) {
    co_return obs_connexion::ListeScenes{};
}

template <class Corps>
concept InscriptibleCommeListeDesScenes =
    requires(Registre& r, Corps corps) { r.template tache<obs_connexion::Commandes, "obs_lister_scenes">(corps); };

// A command outside the contract.
using Etrangere = contrat::Commandes<contrat::Commande<"etrangere", void>>;
asio::awaitable<Resultat<void>> etrangere() { co_return Resultat<void>{}; }

}  // namespace

// A body that answers another type than its declaration does not compile.
static_assert(InscriptibleCommeListeDesScenes<decltype(&scenes)>);
static_assert(!InscriptibleCommeListeDesScenes<decltype(&scenes_en_texte)>);

TEST(ContratPage, RegistreEtContratComparesNomANom) {
    Registre registre;
    registre.tache<obs_connexion::Commandes, "obs_lister_scenes">(&scenes);
    registre.tache<Etrangere, "etrangere">(&etrangere);
    const auto ecarts = ecarts_registre(registre);
    EXPECT_NE(ecarts.find("obs_changer_scene : déclarée sans corps\n"), std::string::npos) << ecarts;
    EXPECT_EQ(ecarts.find("obs_lister_scenes"), std::string::npos) << ecarts;
    EXPECT_NE(ecarts.find("etrangere : enregistrée hors du contrat\n"), std::string::npos) << ecarts;
}
