// CTest labels: tsan
// The settings objects of the overlay input: the browser source's, and the refresh that never resizes;
// and the window capture's target, whose window is looked for on the injected clock.

#include <gtest/gtest.h>

#include <boost/asio/use_future.hpp>

#include "aides/app_handle_memoire.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/horloge_manuelle.hpp"
#include "aides/processus.hpp"
#include "features/auto_config/parametres_overlay.hpp"
#include "lib/runtime.hpp"
#include "serveur/fenetre_diffusion.hpp"

using namespace std::chrono_literals;

TEST(ParametresOverlay, SourceNavigateurEtRafraichissement) {
    const std::string url = "http://127.0.0.1:4321/diffusion.html?role=diffusion&wsPort=4321";
    EXPECT_EQ(auto_config::CSS_OVERLAY.size(), 74u);
    EXPECT_EQ(auto_config::parametres_overlay(url, 2560, 1440).dump(),
              R"({"url":")" + url +
                  R"(","width":2560,"height":1440,"css":"body { background: transparent; margin: 0; padding: 0; overflow: hidden; }","reroute_audio":true,"shutdown":false})");
    EXPECT_EQ(auto_config::rafraichissement_overlay(url).dump(),
              R"({"url":")" + url + R"(","reroute_audio":true,"shutdown":false})");
}

TEST(ParametresOverlay, FenetreDeDiffusionChercheeSurLHorlogeInjectee) {
    Runtime runtime{1, 1};
    AppHandleMemoire app;
    auto horloge = std::make_shared<aides::HorlogeManuelle>();
    // The window is open (on no display this program can see): it is looked for every 100 ms of the clock,
    // for 5 s of it.
    ASSERT_TRUE(aides::attendre(runtime, app.ouvrir_fenetre({.label = "diffusion", .titre = "QIV Diffusion"})));
    auto cible = asio::co_spawn(runtime.executeur(), auto_config::cible_fenetre_diffusion(app, nullptr, 1920, 1080, *horloge),
                                asio::use_future);
    for (int regard = 0; regard < 50; ++regard) {
        ASSERT_TRUE(aides::attendre_que([&] { return horloge->attentes() == 1; }, 30s)) << regard;
        EXPECT_EQ(cible.wait_for(0s), std::future_status::timeout) << regard;
        horloge->avancer(100ms);
    }
    ASSERT_EQ(cible.wait_for(30s), std::future_status::ready);
    const auto trouvee = cible.get();
    EXPECT_FALSE(trouvee.trouvee);
    EXPECT_NE(trouvee.parametres.at("capture_window").get<std::string>().find("\r\nQIV Diffusion\r\n"), std::string::npos);
    runtime.arreter();
}
