#include <gtest/gtest.h>

#include "lib/plage_octets.hpp"

TEST(PlageOctets, UneSeulePlageDOctets) {
    struct Cas { std::string_view entete; bool presente, satisfiable; std::size_t debut, fin; };
    const Cas cas[] = {
        {"bytes=0-99", true, true, 0, 99},   {"bytes=10-", true, true, 10, 999},
        {"bytes=-100", true, true, 900, 999}, {"bytes=990-2000", true, true, 990, 999},
        {"bytes=-5000", true, true, 0, 999},  {"bytes=1000-", true, false, 0, 0},
        {"bytes=0-1,5-6", false, false, 0, 0}, {"octets=0-1", false, false, 0, 0},
        {"bytes=5-1", false, false, 0, 0},     {"bytes=a-b", false, false, 0, 0},
    };
    for (const auto& c : cas) {
        const auto d = plage_octets::lire_plage(c.entete, 1000);
        EXPECT_EQ(d.presente, c.presente) << c.entete;
        EXPECT_EQ(d.satisfiable, c.satisfiable) << c.entete;
        if (d.satisfiable) {
            EXPECT_EQ(d.plage.debut, c.debut) << c.entete;
            EXPECT_EQ(d.plage.fin, c.fin) << c.entete;
        }
    }
}
