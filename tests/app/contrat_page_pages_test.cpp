// The page's types come from the core's records: a field renamed in a record the core answers with (a
// command's answer, a plugin operation's answer) makes the page's type check fail where the page reads
// the old name, before anything runs. The page's sources are checked in a copy that holds the types
// written from the changed records.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "app/contrat.hpp"
#include "lib/contrat/typescript.hpp"
#include "lib/lecture_json.hpp"

namespace fs = std::filesystem;

namespace {

// The answer of obs_lister_profils with `profilActif` renamed.
struct ListeProfilsRenommee {
    std::vector<std::string> profils;
    std::optional<std::string> profilCourant;
};
BOOST_DESCRIBE_STRUCT(ListeProfilsRenommee, (), (profils, profilCourant))

// The answer of the window plugin's "inner_size" with `width` renamed (the page's type keeps its name).
namespace renomme {
struct Taille {
    std::int32_t largeur = 0;
    std::int32_t height = 0;
};
BOOST_DESCRIBE_STRUCT(Taille, (), (largeur, height))
}  // namespace renomme

// `liste` with the answer of `nom` replaced; false when it declares no such name.
bool remplacer_reponse(std::vector<contrat::CommandeDeclaree>& liste, std::string_view nom, const contrat::Forme& forme) {
    for (auto& c : liste) {
        if (c.nom != nom) continue;
        c.reponse = &forme;
        return true;
    }
    return false;
}

// Twitch's clip record (the answer of twitch_get_clips) with its title, length and thumbnail renamed.
constexpr lecture_json::Champ champs_clip_renommes[] = {
    {"id"}, {"url"}, {"titre"}, {"duree", lecture_json::Genre::f64}, {"miniature"}, {"created_at"}};
constexpr lecture_json::Schema ClipTwitchRenomme{"ClipTwitch", champs_clip_renommes};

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

// svelte-check of the page with the types written from the contract in which `nom`'s answer is `forme`.
std::pair<int, std::string> verifier_avec_reponse(std::string_view nom, const contrat::Forme& forme) {
    auto modifie = contrat_page();
    std::vector<contrat::CommandeDeclaree> commandes(modifie.commandes.begin(), modifie.commandes.end());
    EXPECT_TRUE(remplacer_reponse(commandes, nom, forme)) << nom;
    modifie.commandes = commandes;
    const auto types = contrat::typescript(modifie);
    if (!types) return {-1, types.error()};
    aides::DossierTemporaire dossier;
    copier_page(dossier.chemin());
    aides::ecrire_fichier(dossier / "src/lib/contrat.genere.ts", *types);
    return verifier_page(dossier.chemin());
}

}  // namespace

// The welcome clips keep the first clip of a viewer's channel as Helix lists it: with the record's title,
// length and thumbnail renamed in the core, every welcome clip would show "Clip", 10 s and no picture.
// The check fails where the page reads them: the clips' normalising and the card's choice of a clip.
TEST(ContratPage, ClipRenommeDansLeCoeurCasseLesClipsDeBienvenue) {
    const auto [statut, rapport] =
        verifier_avec_reponse("twitch_get_clips", contrat::forme_de<contrat::ListeLue<ClipTwitchRenomme>>());
    EXPECT_NE(statut, 0) << rapport;
    for (const char* attendu : {"Property 'duration' does not exist on type 'ClipTwitch'",
                                "Property 'thumbnail_url' does not exist on type 'ClipTwitch'",
                                "src/lib/features/communaute/clips-bienvenue.ts",
                                "src/lib/features/interactions-viewer/PanelInteractionsViewer.svelte"}) {
        EXPECT_NE(rapport.find(attendu), std::string::npos) << attendu << "\n" << rapport;
    }
    std::istringstream lignes(rapport);
    for (std::string ligne; std::getline(lignes, ligne);) {
        if (ligne.find(" ERROR ") == std::string::npos) continue;
        EXPECT_TRUE(ligne.find("'title'") != std::string::npos || ligne.find("'duration'") != std::string::npos ||
                    ligne.find("'thumbnail_url'") != std::string::npos)
            << ligne;
    }
}

TEST(ContratPage, ChampRenommeDansLeCoeurCasseLaVerificationDeLaPage) {
    const auto& contrat = contrat_page();
    std::vector<contrat::CommandeDeclaree> commandes(contrat.commandes.begin(), contrat.commandes.end());
    std::vector<contrat::CommandeDeclaree> operations(contrat.operations.begin(), contrat.operations.end());
    ASSERT_TRUE(remplacer_reponse(commandes, "obs_lister_profils", contrat::forme_de<ListeProfilsRenommee>()));
    ASSERT_TRUE(remplacer_reponse(operations, "plugin:window|inner_size", contrat::forme_de<renomme::Taille>()));
    auto modifie = contrat;
    modifie.commandes = commandes;
    modifie.operations = operations;
    const auto types = contrat::typescript(modifie);
    ASSERT_TRUE(types) << types.error();

    aides::DossierTemporaire dossier;
    copier_page(dossier.chemin());
    aides::ecrire_fichier(dossier / "src/lib/contrat.genere.ts", *types);
    const auto [statut, rapport] = verifier_page(dossier.chemin());

    EXPECT_NE(statut, 0) << rapport;
    // The page's readings of the old names are what fail: in the store that reads the command's answer,
    // and where the window's size is read.
    struct Lecture {
        std::string_view erreur, fichier;
    };
    const auto signale = [&](const Lecture& l) {
        std::istringstream lignes(rapport);
        for (std::string ligne; std::getline(lignes, ligne);) {
            if (ligne.find(l.erreur) != std::string::npos && ligne.find(l.fichier) != std::string::npos) return true;
        }
        return false;
    };
    for (const Lecture& l : {Lecture{"Property 'profilActif' does not exist on type 'ListeProfilsRenommee'",
                                     "src/lib/features/obs/production.ts"},
                             Lecture{"Property 'width' does not exist on type 'Taille'", "src/lib/base/hote.test.ts"}}) {
        EXPECT_TRUE(signale(l)) << l.erreur << " dans " << l.fichier << "\n" << rapport;
    }
    // Every error comes from the changed records (a renamed field, or a type's name, which the page's types
    // take from the record): under the contract as the core declares it the same page checks clean, so
    // the failure is the renames' and nothing else's.
    std::istringstream lignes(rapport);
    for (std::string ligne; std::getline(lignes, ligne);) {
        if (ligne.find(" ERROR ") == std::string::npos) continue;
        EXPECT_TRUE(ligne.find("profilActif") != std::string::npos || ligne.find("ListeProfils") != std::string::npos ||
                    ligne.find("width") != std::string::npos || ligne.find("Taille") != std::string::npos)
            << ligne;
    }
}
