#include <gtest/gtest.h>

#include "lib/journal_sortie.hpp"

using journal::Filtre;
using journal::Niveau;

TEST(Journal, LigneAuFormatAttendu) {
    const auto instant = std::chrono::sys_days{std::chrono::year{2026} / 12 / 16} + std::chrono::hours{6} +
                         std::chrono::minutes{54} + std::chrono::seconds{32} + std::chrono::milliseconds{999};
    struct Cas { Niveau niveau; std::string_view message, attendu; };
    const Cas cas[] = {
        {Niveau::info, "message", "[2026-12-16T06:54:32Z INFO  qiv_deck_2026_lib] message"},
        {Niveau::attention, "x", "[2026-12-16T06:54:32Z WARN  qiv_deck_2026_lib] x"},
        {Niveau::erreur, "x", "[2026-12-16T06:54:32Z ERROR qiv_deck_2026_lib] x"},
        {Niveau::debug, "x", "[2026-12-16T06:54:32Z DEBUG qiv_deck_2026_lib] x"},
        {Niveau::trace, "x", "[2026-12-16T06:54:32Z TRACE qiv_deck_2026_lib] x"},
        // following lines of a message are indented by four spaces
        {Niveau::info, "a\nb\n", "[2026-12-16T06:54:32Z INFO  qiv_deck_2026_lib] a\n    b\n    "},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(journal::formater_ligne(instant, c.niveau, "qiv_deck_2026_lib", c.message, false), c.attendu);
    }
}

TEST(Journal, FiltreParCible) {
    struct Cas { std::string_view filtre, cible; Niveau niveau; bool ecrit; };
    constexpr std::string_view obs = "qiv_deck_2026_lib::features::obs";
    const Cas cas[] = {
        {"info", "qiv_deck_2026_lib", Niveau::info, true},
        {"info", "qiv_deck_2026_lib", Niveau::debug, false},
        {"info", obs, Niveau::erreur, true},
        {"info,qiv_deck_2026_lib::features::obs=debug", obs, Niveau::debug, true},
        {"info,qiv_deck_2026_lib::features::obs=debug", "qiv_deck_2026_lib::features::obs::client", Niveau::debug, true},
        {"info,qiv_deck_2026_lib::features::obs=debug", "qiv_deck_2026_lib::features::twitch", Niveau::debug, false},
        {"info,qiv_deck_2026_lib::features::obs=debug", obs, Niveau::trace, false},
        // the longest matching target wins, whatever the order of the directives
        {"qiv_deck_2026_lib::features=trace,qiv_deck_2026_lib=warn", obs, Niveau::trace, true},
        {"qiv_deck_2026_lib::features=trace,qiv_deck_2026_lib=warn", "qiv_deck_2026_lib", Niveau::info, false},
        // a bare target enables all its levels, and only targets that some directive covers are written
        {"qiv_deck_2026_lib::features::obs", obs, Niveau::trace, true},
        {"qiv_deck_2026_lib::features::obs", "qiv_deck_2026_lib", Niveau::erreur, false},
        {"obs=off,info", "obs", Niveau::erreur, false},
        {"off", "qiv_deck_2026_lib", Niveau::erreur, false},
        {"", "qiv_deck_2026_lib", Niveau::erreur, true},
        {"", "qiv_deck_2026_lib", Niveau::attention, false},
        {"DEBUG", "qiv_deck_2026_lib", Niveau::debug, true},
        // an unknown level leaves its directive out
        {"warn,qiv_deck_2026_lib=bavard", "qiv_deck_2026_lib", Niveau::info, false},
        {"warn/motif", "qiv_deck_2026_lib", Niveau::attention, true},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(Filtre::depuis_texte(c.filtre).accepte(c.niveau, c.cible), c.ecrit)
            << "filtre « " << c.filtre << " », cible " << c.cible << ", niveau " << static_cast<int>(c.niveau);
    }
}

TEST(Journal, StyleEtCouleurs) {
    EXPECT_EQ(journal::lire_style("always"), journal::Style::toujours);
    EXPECT_EQ(journal::lire_style("never"), journal::Style::jamais);
    EXPECT_EQ(journal::lire_style(std::nullopt), journal::Style::automatique);
    const auto ligne = journal::formater_ligne({}, Niveau::erreur, "c", "m", true);
    EXPECT_NE(ligne.find("\x1b[31mERROR"), std::string::npos);
    EXPECT_NE(ligne.find(" c"), std::string::npos);
}
