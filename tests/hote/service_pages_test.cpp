// The qiv scheme's answers, against the table the build embedded from dist/.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <sodium.h>

#include "aides/aides.hpp"
#include "hote/service_pages.hpp"

namespace fs = std::filesystem;

namespace {
const fs::path dist = QIV_DIST;
}

TEST(ServicePages, CleDemandee) {
    struct Cas { std::string_view chemin, cle; };
    const Cas cas[] = {
        {"", "/index.html"},          {"/", "/index.html"},
        {"/index.html", "/index.html"}, {"/assets/a.js?v=2", "/assets/a.js"},
        {"/assets/", "/assets"},      {"/a%20b.png", "/a b.png"},
        {"//assets//x.css", "/assets/x.css"}, {"/fonts/anton-0.woff2#x", "/fonts/anton-0.woff2"},
        {"/%zz", "/%zz"},
    };
    for (const auto& c : cas) EXPECT_EQ(service_pages::cle_demandee(c.chemin), c.cle) << c.chemin;
}

TEST(ServicePages, ChaqueFichierDuBuildEstServiTelQuel) {
    std::size_t fichiers = 0;
    std::set<std::string> empreintes_attendues;
    for (const auto& e : fs::recursive_directory_iterator(dist)) {
        if (!e.is_regular_file()) continue;
        ++fichiers;
        const std::string chemin = "/" + fs::relative(e.path(), dist).generic_string();
        const std::string contenu = aides::lire_fichier(e.path());
        const auto reponse = service_pages::repondre(chemin, std::nullopt);
        EXPECT_EQ(reponse.statut, 200) << chemin;
        EXPECT_TRUE(reponse.corps == contenu) << chemin;
        if (chemin.ends_with(".js")) {
            EXPECT_EQ(reponse.type_contenu, "text/javascript") << chemin;
            unsigned char empreinte[crypto_hash_sha256_BYTES];
            crypto_hash_sha256(empreinte, reinterpret_cast<const unsigned char*>(contenu.data()), contenu.size());
            char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
            sodium_bin2base64(base64, sizeof base64, empreinte, sizeof empreinte, sodium_base64_VARIANT_ORIGINAL);
            empreintes_attendues.insert("'sha256-" + std::string(base64) + "'");
        }
        for (const auto& [extension, type] : {std::pair<std::string_view, std::string_view>{".css", "text/css"},
                                              {".png", "image/png"},
                                              {".woff2", "application/font-woff"}}) {
            if (chemin.ends_with(extension)) {
                EXPECT_EQ(reponse.type_contenu, type) << chemin;
            }
        }
        if (chemin.ends_with(".html")) {
            EXPECT_EQ(reponse.type_contenu, "text/html") << chemin;
            EXPECT_THAT(reponse.entetes, ::testing::Contains(std::pair<std::string, std::string>("Cache-Control", "no-store")));
        }
        // The same file asked twice is decoded twice, identically.
        EXPECT_TRUE(service_pages::repondre(chemin, std::nullopt).corps == reponse.corps);
    }
    EXPECT_EQ(fichiers, pages_embarquees::entrees().size());
    const auto liste = pages_embarquees::empreintes_scripts();
    EXPECT_EQ(std::set<std::string>(liste.begin(), liste.end()), empreintes_attendues);
}

TEST(ServicePages, RepliVersLeTableauDeBordEtPlages) {
    const std::string index = aides::lire_fichier(dist / "index.html");
    for (std::string_view chemin : {"/", "", "/nulle-part", "/INDEX.HTML", "/assets/absent.js", "/index"}) {
        const auto r = service_pages::repondre(chemin, std::nullopt);
        EXPECT_EQ(r.statut, 200) << chemin;
        EXPECT_EQ(r.type_contenu, "text/html") << chemin;
        EXPECT_TRUE(r.corps == index) << chemin;
    }
    const auto partiel = service_pages::repondre("/index.html", "bytes=0-9");
    EXPECT_EQ(partiel.statut, 206);
    EXPECT_EQ(partiel.corps, index.substr(0, 10));
    EXPECT_THAT(partiel.entetes, ::testing::Contains(std::pair<std::string, std::string>(
                                     "Content-Range", "bytes 0-9/" + std::to_string(index.size()))));
    const auto hors = service_pages::repondre("/index.html", "bytes=999999-");
    EXPECT_EQ(hors.statut, 416);
    EXPECT_TRUE(hors.corps.empty());
}
