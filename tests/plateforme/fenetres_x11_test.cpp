// Window titles and classes reach OBS inside JSON requests, so whatever a window stored must come out
// as UTF-8: ICCCM's STRING type is Latin-1, and a UTF-8 property may still hold invalid bytes.

#include <gtest/gtest.h>

#include "lib/utf8.hpp"
#include "plateforme/fenetres_x11.hpp"

TEST(FenetresX11, TexteDesProprietesEnUtf8) {
    struct Cas {
        std::string octets;
        bool latin1;
        std::string attendu;
    };
    const Cas cas[] = {
        {"Caf\xe9 cr\xe8me", true, "Café crème"},
        {"Caf\xc3\xa9", false, "Café"},
        {"Caf\xe9", false, "Caf\xef\xbf\xbd"},
        {"", true, ""},
        {"jeu", true, "jeu"},
    };
    for (const auto& c : cas) {
        const auto texte = plateforme::texte_x11(c.octets, c.latin1);
        EXPECT_EQ(texte, c.attendu) << c.octets;
        EXPECT_TRUE(utf8_valide(texte));
    }
    const plateforme::FenetreX11 fenetre{.id = 42, .titre = plateforme::texte_x11("T\xeate", true), .instance = "jeu"};
    EXPECT_TRUE(utf8_valide(plateforme::cible_capture_x11(fenetre)));
}
