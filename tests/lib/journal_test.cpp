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
