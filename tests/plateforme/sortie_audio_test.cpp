// CTest labels: tsan
// The conversation with the sound server is bounded by the injected clock: a server that takes the
// connection and never answers is given up at the deadline of that clock, not before.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>

#include "aides/aides.hpp"
#include "aides/horloge_manuelle.hpp"
#include "aides/processus.hpp"
#include "plateforme/sortie_audio.hpp"

using namespace std::chrono_literals;

TEST(SortieAudio, ServeurMuetAbandonneALEcheanceDeLHorloge) {
    aides::DossierTemporaire dossier;
    const auto chemin = (dossier / "native").string();
    const int ecoute = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    ASSERT_LT(chemin.size(), sizeof adresse.sun_path);
    std::memcpy(adresse.sun_path, chemin.c_str(), chemin.size() + 1);
    ASSERT_EQ(::bind(ecoute, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
    ASSERT_EQ(::listen(ecoute, 4), 0);
    aides::VariableEnvironnement serveur("PULSE_SERVER", "unix:" + chemin);

    auto horloge = std::make_shared<aides::HorlogeManuelle>();
    auto issue = std::async(std::launch::async, [&] { return plateforme::preparer_sortie_audio(std::nullopt, *horloge); });
    ASSERT_TRUE(aides::attendre_que([&] { return horloge->attentes() == 1; }, 30s));
    horloge->avancer(2999ms);
    EXPECT_EQ(issue.wait_for(0s), std::future_status::timeout);
    horloge->avancer(1ms);
    const auto sortie = issue.get();
    ASSERT_FALSE(sortie);
    EXPECT_EQ(sortie.error(), "le serveur de son ne répond pas");
    ::close(ecoute);
}
