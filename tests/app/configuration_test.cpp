#include <gtest/gtest.h>

#include "aides/aides.hpp"
#include "app/configuration.hpp"

namespace fs = std::filesystem;

TEST(Configuration, DossierDesPagesParOrdreDePreference) {
    struct Cas { std::vector<std::string_view> dossiers, fichiers; std::optional<std::string_view> attendu; };
    const Cas cas[] = {
        {{"bin/dist", "bin/_up_/dist"}, {}, "bin/dist"},
        {{"bin/_up_/dist"}, {}, "bin/_up_/dist"},
        {{"bin/_up_/dist"}, {"bin/dist"}, "bin/_up_/dist"},  // a file named dist is not a folder
        {{"share/qiv-dashboard/dist"}, {}, "share/qiv-dashboard/dist"},
        {{}, {"bin/dist"}, std::nullopt},
        {{}, {}, std::nullopt},
    };
    for (const auto& c : cas) {
        aides::DossierTemporaire racine;
        fs::create_directories(racine / "bin");
        for (auto d : c.dossiers) fs::create_directories(racine / d);
        for (auto f : c.fichiers) aides::ecrire_fichier(racine / f, "x");
        const auto choisi = choisir_dossier_pages(racine / "bin");
        if (c.attendu) EXPECT_EQ(choisi, (racine / *c.attendu).lexically_normal());
        else EXPECT_FALSE(choisi);
    }
    EXPECT_FALSE(choisir_dossier_pages(std::nullopt));
}
