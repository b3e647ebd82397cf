#include <gtest/gtest.h>

#include <fmt/format.h>

#include "aides/aides.hpp"
#include "aides/capture_journal.hpp"
#include "app/cache_webview.hpp"

namespace fs = std::filesystem;

namespace {

struct Dossier {
    aides::DossierTemporaire temporaire;
    fs::path cache() const { return temporaire / "EBWebView"; }
    fs::path marqueur() const { return temporaire / "cache_version.txt"; }
    void peupler() const {
        aides::ecrire_fichier(cache() / "fichier-racine", "x");
        aides::ecrire_fichier(cache() / "Default" / "Cookies", "x");
        aides::ecrire_fichier(cache() / "GPUCache" / "data_0", "x");
    }
};

}  // namespace

TEST(CacheWebview, VersionInchangeeNeToucheARien) {
    Dossier d;
    d.peupler();
    aides::ecrire_fichier(d.marqueur(), " 1.8.1\n");
    aides::CaptureJournal journal;
    reinitialiser_cache_webview(d.temporaire.chemin());
    EXPECT_TRUE(fs::exists(d.cache() / "Default" / "Cookies"));
    EXPECT_EQ(aides::lire_fichier(d.marqueur()), " 1.8.1\n");
    EXPECT_EQ(journal.texte(), "");
}

TEST(CacheWebview, VersionDifferenteOuAbsenteVideLeCache) {
    struct Cas { std::optional<std::string> marqueur; std::string_view ancienne; };
    const Cas cas[] = {{"1.7.0", "1.7.0"}, {std::nullopt, "nouvelle installation"}, {"", "nouvelle installation"},
                       {std::string("\xff\xfe", 2), "nouvelle installation"}};
    for (const auto& c : cas) {
        Dossier d;
        d.peupler();
        if (c.marqueur) aides::ecrire_fichier(d.marqueur(), *c.marqueur);
        aides::CaptureJournal journal;
        reinitialiser_cache_webview(d.temporaire.chemin());
        EXPECT_FALSE(fs::exists(d.cache()));
        EXPECT_EQ(aides::lire_fichier(d.marqueur()), "1.8.1");
        EXPECT_TRUE(journal.contient(fmt::format("[App] Version changée ({} → 1.8.1), vidage du cache WebKitGTK...",
                                                 c.ancienne)));
        EXPECT_TRUE(journal.contient("[App] Cache WebKitGTK supprimé avec succès"));
    }
}

TEST(CacheWebview, SansDossierLeMarqueurEstEcritQuandMeme) {
    Dossier d;
    aides::CaptureJournal journal;
    reinitialiser_cache_webview(d.temporaire.chemin());
    EXPECT_EQ(aides::lire_fichier(d.marqueur()), "1.8.1");
    EXPECT_FALSE(journal.contient("supprimé"));
}

TEST(CacheWebview, DossierIndeletableEntreeParEntree) {
    Dossier d;
    d.peupler();
    // The whole folder resists (a locked file, say); its sub-folders can still go.
    const SuppressionDossier supprimer = [&](const fs::path& chemin) {
        if (chemin == d.cache()) return std::make_error_code(std::errc::device_or_resource_busy);
        return supprimer_recursivement(chemin);
    };
    aides::CaptureJournal journal;
    reinitialiser_cache_webview(d.temporaire.chemin(), supprimer);
    EXPECT_TRUE(journal.contient("[App] Impossible de supprimer le cache WebKitGTK : "));
    EXPECT_FALSE(fs::exists(d.cache() / "Default"));
    EXPECT_FALSE(fs::exists(d.cache() / "GPUCache"));
    EXPECT_TRUE(fs::exists(d.cache() / "fichier-racine")) << "plain files at the top stay";
    EXPECT_EQ(aides::lire_fichier(d.marqueur()), "1.8.1");
}

TEST(CacheWebview, MarqueurImpossibleAEcrire) {
    Dossier d;
    fs::create_directories(d.marqueur());  // a folder where the marker should be
    aides::CaptureJournal journal;
    reinitialiser_cache_webview(d.temporaire.chemin());
    EXPECT_TRUE(journal.contient("[App] Impossible d'écrire cache_version.txt : "));
}
