// Opening a web address: only absolute http and https addresses with a host reach the desktop's handler,
// and they reach it whole, as one argument, never through a shell.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "plateforme/ouvrir_url.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

TEST(OuvrirUrl, RefuseCeQuiNEstPasHttp) {
    for (std::string_view url : {"file:///etc/passwd", "javascript:alert(1)", "/relatif", "relatif.html", "http:sans-hote",
                                 "https://", "ftp://hote/x", "", "xdg-open", "-https://x", "http://?q=1", "http://#x",
                                 "http:///chemin", " https://x", "mailto:a@b.test", "data:text/html,x"}) {
        const auto r = plateforme::ouvrir_adresse_web(std::string(url));
        ASSERT_FALSE(r) << url;
        EXPECT_THAT(r.error(), HasSubstr("Impossible d'ouvrir l'URL : ")) << url;
    }
    // An address that qualifies (the scheme in any case) goes to the handler: here none is on PATH.
    aides::DossierTemporaire vide;
    const aides::VariableEnvironnement chemins("PATH", vide.chemin().string());
    for (std::string_view url : {"https://exemple.test/", "HTTP://exemple.test"}) {
        const auto r = plateforme::ouvrir_adresse_web(std::string(url));
        ASSERT_FALSE(r) << url;
        EXPECT_THAT(r.error(), HasSubstr("Impossible d'ouvrir l'URL : ")) << url;
        EXPECT_THAT(r.error(), ::testing::Not(HasSubstr("seules les adresses"))) << url;
    }
}

TEST(OuvrirUrl, PasseLAdresseEntiereSansShell) {
    aides::DossierTemporaire dossier;
    // A stand-in xdg-open on PATH writes the arguments it received, one per line.
    const auto bin = dossier / "bin";
    const auto recu = dossier / "recu.txt";
    aides::ecrire_fichier(bin / "xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                                recu.string() + ".tmp\"\nmv \"" + recu.string() + ".tmp\" \"" +
                                                recu.string() + "\"\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string url = "https://exemple.test/a b?x=1&y=\"2\";$(touch " + (dossier / "pirate").string() + ")";
    {
        const aides::VariableEnvironnement chemins("PATH", bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
        EXPECT_TRUE(plateforme::ouvrir_adresse_web(url));
    }
    ASSERT_TRUE(aides::attendre_que([&] { return fs::exists(recu); }, 10s));
    EXPECT_EQ(aides::lire_fichier(recu), url + "\n");
    EXPECT_FALSE(fs::exists(dossier / "pirate"));
}
