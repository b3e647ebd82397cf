#include "aides/processus.hpp"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// A record is read only once its line is written in full: a reader polling a running process's output
// finds its last line cut wherever the writer was.
TEST(Processus, LignesEcritesSansLaLigneCoupee) {
    aides::Processus ecrivain({"/bin/sh", "-c", R"x(printf 'ETAT {"a": 1}\nETAT {"b": 2}\nETAT {"goal_17')x"});
    ASSERT_EQ(ecrivain.attendre(10s), 0);
    EXPECT_EQ(ecrivain.lignes_ecrites(), (std::vector<std::string>{R"(ETAT {"a": 1})", R"(ETAT {"b": 2})"}));

    aides::Processus muet({"/bin/true"});
    ASSERT_EQ(muet.attendre(10s), 0);
    EXPECT_TRUE(muet.lignes_ecrites().empty());
}
