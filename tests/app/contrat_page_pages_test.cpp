// The page's types come from the core's records: a field renamed in a record the core answers with makes
// the page's type check fail where the page reads the old name, before anything runs. The page's sources
// are checked in a copy that holds the types written from the changed record.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "app/contrat.hpp"
#include "lib/contrat/typescript.hpp"

namespace fs = std::filesystem;

namespace {

// The answer of obs_lister_profils with `profilActif` renamed.
struct ListeProfilsRenommee {
    std::vector<std::string> profils;
    std::optional<std::string> profilCourant;
};
BOOST_DESCRIBE_STRUCT(ListeProfilsRenommee, (), (profils, profilCourant))

// The page's sources and settings in `dossier`, its installed packages shared.
void copier_page(const fs::path& dossier) {
    const fs::path interface = fs::path(QIV_SOURCES) / "interface";
    fs::copy(interface / "src", dossier / "src", fs::copy_options::recursive);
    for (const char* fichier : {"tsconfig.json", "svelte.config.js", "vite.config.ts", "package.json"}) {
        fs::copy_file(interface / fichier, dossier / fichier);
    }
    fs::create_directory_symlink(interface / "node_modules", dossier / "node_modules");
}

// The page's type check (svelte-check) of `dossier`: its exit status and its report.
std::pair<int, std::string> verifier_page(const fs::path& dossier) {
    const fs::path outil = fs::path(QIV_SOURCES) / "interface/node_modules/svelte-check/bin/svelte-check";
    aides::Processus verification({"/usr/bin/node", outil.string(), "--workspace", dossier.string(), "--tsconfig",
                                   (dossier / "tsconfig.json").string(), "--output", "machine"});
    const auto statut = verification.attendre(std::chrono::minutes(4));
    return {statut.value_or(-1), verification.sortie() + verification.erreurs()};
}

}  // namespace

TEST(ContratPage, ChampRenommeDansLeCoeurCasseLaVerificationDeLaPage) {
    const auto& contrat = contrat_page();
    std::vector<contrat::CommandeDeclaree> commandes(contrat.commandes.begin(), contrat.commandes.end());
    bool remplacee = false;
    for (auto& c : commandes) {
        if (c.nom != "obs_lister_profils") continue;
        c = contrat::commande<ListeProfilsRenommee>(c.nom);
        remplacee = true;
    }
    ASSERT_TRUE(remplacee);
    const auto types = contrat::typescript({commandes, contrat.evenements}, catalogue_commandes());
    ASSERT_TRUE(types) << types.error();

    aides::DossierTemporaire dossier;
    copier_page(dossier.chemin());
    aides::ecrire_fichier(dossier / "src/lib/contrat.genere.ts", *types);
    const auto [statut, rapport] = verifier_page(dossier.chemin());

    EXPECT_NE(statut, 0) << rapport;
    // The page's reading of the old name is what fails, in the store that reads the answer.
    EXPECT_NE(rapport.find("Property 'profilActif' does not exist on type 'ListeProfilsRenommee'"), std::string::npos)
        << rapport;
    EXPECT_NE(rapport.find("src/lib/features/obs/production.ts"), std::string::npos) << rapport;
    // Every error comes from the changed record (its renamed field, or its type's name, which the page's
    // types take from the record): under the contract as the core declares it the same page checks
    // clean, so the failure is the rename's and nothing else's.
    std::istringstream lignes(rapport);
    for (std::string ligne; std::getline(lignes, ligne);) {
        if (ligne.find(" ERROR ") == std::string::npos) continue;
        EXPECT_TRUE(ligne.find("profilActif") != std::string::npos || ligne.find("ListeProfils") != std::string::npos)
            << ligne;
    }
}
