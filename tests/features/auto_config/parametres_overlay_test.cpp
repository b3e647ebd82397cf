// The settings objects of the overlay input: the browser source's, and the refresh that never resizes.

#include <gtest/gtest.h>

#include "features/auto_config/parametres_overlay.hpp"

TEST(ParametresOverlay, SourceNavigateurEtRafraichissement) {
    const std::string url = "http://127.0.0.1:4321/diffusion.html?role=diffusion&wsPort=4321";
    EXPECT_EQ(auto_config::CSS_OVERLAY.size(), 74u);
    EXPECT_EQ(auto_config::parametres_overlay(url, 2560, 1440).dump(),
              R"({"url":")" + url +
                  R"(","width":2560,"height":1440,"css":"body { background: transparent; margin: 0; padding: 0; overflow: hidden; }","reroute_audio":true,"shutdown":false})");
    EXPECT_EQ(auto_config::rafraichissement_overlay(url).dump(),
              R"({"url":")" + url + R"(","reroute_audio":true,"shutdown":false})");
}
