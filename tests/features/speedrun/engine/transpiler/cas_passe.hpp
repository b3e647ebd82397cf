#pragma once
// A pass checked against a table of small cases.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

struct CasPasse {
    std::string_view entree, sortie;
};

inline void verifier(std::string (*passe)(std::string_view), std::initializer_list<CasPasse> cas) {
    for (const auto& c : cas) EXPECT_EQ(passe(c.entree), c.sortie) << c.entree;
}
