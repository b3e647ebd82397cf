// The table of requests waiting for OBS: found by number, handed out by deadline, earliest first, even
// when a deadline comes out of order.

#include <gtest/gtest.h>

#include "obs/client/requetes_en_vol.hpp"

using namespace std::chrono_literals;
using obs::Attente;
using obs::RequetesEnVol;

namespace {

const RequetesEnVol::time_point origine{1h};

std::unique_ptr<Attente> attente(std::uint64_t numero, std::chrono::milliseconds apres) {
    auto a = std::make_unique<Attente>();
    a->numero = numero;
    a->echeance = origine + apres;
    return a;
}

std::vector<std::uint64_t> numeros(const std::vector<std::unique_ptr<Attente>>& attentes) {
    std::vector<std::uint64_t> n;
    for (const auto& a : attentes) n.push_back(a->numero);
    return n;
}

}  // namespace

TEST(RequetesEnVol, EcheancesDansLOrdreEtRetraitsParNumero) {
    RequetesEnVol table;
    EXPECT_FALSE(table.premiere_echeance());
    table.ajouter(attente(1, 100ms));
    table.ajouter(attente(2, 200ms));
    table.ajouter(attente(3, 50ms));  // a shorter delay set meanwhile: it goes first
    table.ajouter(attente(4, 200ms));
    EXPECT_EQ(table.premiere_echeance(), origine + 50ms);

    // A reply takes its request out, once; an unknown number finds nothing.
    ASSERT_TRUE(table.retirer(1));
    EXPECT_FALSE(table.retirer(1));
    EXPECT_FALSE(table.retirer(99));

    EXPECT_EQ(numeros(table.echues(origine + 49ms)), std::vector<std::uint64_t>{});
    EXPECT_EQ(numeros(table.echues(origine + 200ms)), (std::vector<std::uint64_t>{3, 2, 4}));
    EXPECT_EQ(table.taille(), 0u);
    EXPECT_FALSE(table.premiere_echeance());

    table.ajouter(attente(5, 10ms));
    table.ajouter(attente(6, 5ms));
    EXPECT_EQ(numeros(table.tout_retirer()), (std::vector<std::uint64_t>{6, 5}));
    EXPECT_EQ(table.taille(), 0u);
}

TEST(RequetesEnVol, NumerosDesIdentifiants) {
    const std::pair<std::string_view, std::optional<std::uint64_t>> cas[] = {
        {"qiv-17", 17}, {"qiv-1", 1}, {"qiv-18446744073709551615", 18446744073709551615ull},
        {"qiv-", std::nullopt}, {"qiv-017", std::nullopt}, {"qiv-1a", std::nullopt}, {"qiv--1", std::nullopt},
        {"autre-1", std::nullopt}, {"qiv-18446744073709551616", std::nullopt},
    };
    for (const auto& [id, attendu] : cas) EXPECT_EQ(obs::numero_requete(id), attendu) << id;
}
