#include <gtest/gtest.h>

#include "reseau/formulaire.hpp"
#include "reseau/statut_http.hpp"

TEST(Formulaire, EncodageDesOctets) {
    struct Cas { std::string_view entree, attendu; };
    const Cas cas[] = {
        {"abcXYZ019", "abcXYZ019"},
        {"*-._", "*-._"},
        {"a b", "a+b"},
        {"chat:read", "chat%3Aread"},
        {"~/?&=+#%", "%7E%2F%3F%26%3D%2B%23%25"},
        {"é", "%C3%A9"},
        {std::string_view("\0\r\n", 3), "%00%0D%0A"},
        {"", ""},
    };
    for (const auto& c : cas) EXPECT_EQ(reseau::encoder_formulaire(c.entree), c.attendu) << c.entree;
}

TEST(Formulaire, PairesDansLOrdreSansFusion) {
    const reseau::PairesFormulaire paires{{"id", "1"}, {"id", "1"}, {"after", ""}, {"q", "a&b c"}};
    EXPECT_EQ(reseau::encoder_paires(paires), "id=1&id=1&after=&q=a%26b+c");
    EXPECT_EQ(reseau::url_avec_requete("https://h/x", paires), "https://h/x?id=1&id=1&after=&q=a%26b+c");
    EXPECT_EQ(reseau::url_avec_requete("https://h/x", {}), "https://h/x");
}

TEST(StatutHttp, CodeEtPhrase) {
    struct Cas { long statut; std::string_view attendu; };
    const Cas cas[] = {
        {200, "200 OK"},
        {400, "400 Bad Request"},
        {401, "401 Unauthorized"},
        {403, "403 Forbidden"},
        {422, "422 Unprocessable Entity"},
        {429, "429 Too Many Requests"},
        {500, "500 Internal Server Error"},
        {511, "511 Network Authentication Required"},
        {499, "499 <unknown status code>"},
        {0, "0 <unknown status code>"},
    };
    for (const auto& c : cas) EXPECT_EQ(reseau::texte_statut(c.statut), c.attendu);
}
