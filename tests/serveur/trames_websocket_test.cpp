#include <gtest/gtest.h>

#include "serveur/trames_websocket.hpp"

namespace {

using namespace trames_ws;
using Genre = Evenement::Genre;

// A client frame: masked with a fixed key, as every client must send.
std::string trame(std::uint8_t premier_octet, std::string_view charge, bool masquee = true) {
    std::string t(1, static_cast<char>(premier_octet));
    const std::uint8_t masque_bit = masquee ? 0x80 : 0;
    if (charge.size() < 126) {
        t.push_back(static_cast<char>(masque_bit | charge.size()));
    } else {
        t.push_back(static_cast<char>(masque_bit | 126));
        t.push_back(static_cast<char>(charge.size() >> 8));
        t.push_back(static_cast<char>(charge.size() & 0xFF));
    }
    const char masque[4] = {0x12, 0x34, 0x56, 0x78};
    if (masquee) t.append(masque, 4);
    for (std::size_t i = 0; i < charge.size(); ++i) t.push_back(masquee ? static_cast<char>(charge[i] ^ masque[i % 4]) : charge[i]);
    return t;
}

std::vector<Evenement> tout_lire(LecteurTrames& lecteur, std::string octets) {
    std::vector<Evenement> evenements;
    for (;;) {
        std::size_t consommes = 0;
        auto e = lecteur.lire(octets, consommes);
        octets.erase(0, consommes);
        if (e.genre != Genre::incomplet) evenements.push_back(e);
        if (e.genre == Genre::erreur || (e.genre == Genre::incomplet && consommes == 0)) break;
    }
    return evenements;
}

TEST(TramesWebSocket, CleDAcceptation) {
    EXPECT_EQ(cle_acceptation("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    EXPECT_EQ(cle_acceptation("pas une clé"), std::nullopt);
    EXPECT_EQ(cle_acceptation("dGhlIHNhbXBsZSBub25j"), std::nullopt);
}

TEST(TramesWebSocket, EntetesDuServeur) {
    EXPECT_EQ(entete(Opcode::texte, 5).taille, 2);
    EXPECT_EQ(entete(Opcode::texte, 5).octets[0], 0x81);
    EXPECT_EQ(entete(Opcode::texte, 126).taille, 4);
    EXPECT_EQ(entete(Opcode::texte, 70'000).taille, 10);
    EXPECT_EQ(charge_fermeture(1008, "lent"), std::string("\x03\xF0lent", 6));
    EXPECT_EQ(charge_fermeture(1000, std::string(200, 'x')).size(), 125u);
}

TEST(TramesWebSocket, LectureDesTramesDUnClient) {
    struct Cas {
        std::string nom;
        std::string octets;
        std::vector<std::pair<Genre, std::string>> attendus;
        std::uint16_t code = 0;  // of the last event
    };
    const std::string long_texte(300, 'l');
    const std::vector<Cas> cas = {
        {"texte", trame(0x81, "bonjour"), {{Genre::texte, "bonjour"}}},
        {"long", trame(0x81, long_texte), {{Genre::texte, long_texte}}},
        {"binaire", trame(0x82, "\x01\x02"), {{Genre::binaire, "\x01\x02"}}},
        {"fragments et ping entre eux", trame(0x01, "bon") + trame(0x89, "p") + trame(0x80, "jour"),
         {{Genre::ping, "p"}, {Genre::texte, "bonjour"}}},
        {"fermeture avec raison", trame(0x88, std::string("\x03\xE8" "fin", 5)), {{Genre::fermeture, "fin"}}, 1000},
        {"fermeture sans code", trame(0x88, ""), {{Genre::fermeture, ""}}, 0},
        {"non masquée", trame(0x81, "x", false), {{Genre::erreur, ""}}, erreur_protocole},
        {"bits réservés", trame(0xC1, "x"), {{Genre::erreur, ""}}, erreur_protocole},
        {"contrôle fragmenté", trame(0x09, "x"), {{Genre::erreur, ""}}, erreur_protocole},
        {"contrôle trop long", trame(0x89, std::string(126, 'p')), {{Genre::erreur, ""}}, erreur_protocole},
        {"suite sans début", trame(0x80, "x"), {{Genre::erreur, ""}}, erreur_protocole},
        {"opcode inconnu", trame(0x83, "x"), {{Genre::erreur, ""}}, erreur_protocole},
        {"texte non UTF-8", trame(0x81, "\xff"), {{Genre::erreur, ""}}, donnees_invalides},
        {"code de fermeture interdit", trame(0x88, std::string("\x03\xED", 2)), {{Genre::erreur, ""}}, erreur_protocole},
        {"message trop grand", trame(0x81, std::string(1200, 'g')), {{Genre::erreur, ""}}, message_trop_grand},
    };
    for (const auto& c : cas) {
        LecteurTrames lecteur(1000);
        const auto evenements = tout_lire(lecteur, c.octets);
        ASSERT_EQ(evenements.size(), c.attendus.size()) << c.nom;
        for (std::size_t i = 0; i < evenements.size(); ++i) {
            EXPECT_EQ(evenements[i].genre, c.attendus[i].first) << c.nom;
            if (c.attendus[i].first != Genre::erreur) EXPECT_EQ(evenements[i].donnees, c.attendus[i].second) << c.nom;
        }
        EXPECT_EQ(evenements.back().code, c.code) << c.nom;
    }
}

TEST(TramesWebSocket, TrameArriveeOctetParOctet) {
    LecteurTrames lecteur(1024);
    const auto octets = trame(0x81, "morceaux");
    std::string recu;
    std::optional<Evenement> evenement;
    for (const char c : octets) {
        recu.push_back(c);
        std::size_t consommes = 0;
        auto e = lecteur.lire(recu, consommes);
        recu.erase(0, consommes);
        if (e.genre != Genre::incomplet) evenement = e;
    }
    ASSERT_TRUE(evenement.has_value());
    EXPECT_EQ(evenement->donnees, "morceaux");
    EXPECT_TRUE(recu.empty());
}

}  // namespace
