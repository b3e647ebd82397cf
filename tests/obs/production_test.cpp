// The single-precision writer of the production replies.

#include <gtest/gtest.h>

#include <limits>

#include "obs/production.hpp"

TEST(NombreF32, PlusCourteEcritureQuiRelitLeMemeFlottant) {
    struct Cas {
        float valeur;
        const char* attendu;
    };
    const Cas cas[] = {
        {0.1f, "0.1"},          {0.125f, "0.125"},   {0.0f, "0.0"},         {1.0f, "1.0"},
        {0.3f, "0.3"},          {-0.5f, "-0.5"},     {1e-7f, "1e-07"},      {16777216.0f, "16777216.0"},
        {0.333333343f, "0.33333334"},
        {std::numeric_limits<float>::infinity(), "null"},
    };
    for (const auto& c : cas) {
        const Json json = production::nombre_f32(c.valeur);
        EXPECT_EQ(json.dump(), c.attendu) << c.valeur;
        if (json.is_number()) {
            EXPECT_EQ(static_cast<float>(json.get<double>()), c.valeur);
        }
    }
}
