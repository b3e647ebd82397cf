#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "aides/horloge_manuelle.hpp"

namespace {

// A wait goes with its context, as an Asio timer's does: a coroutine that waits on the clock (and holds it
// through its timer) is released when its runtime goes instead of being kept by the clock for ever.
TEST(HorlogeManuelle, AttenteLacheeAvecSonContexte) {
    auto horloge = std::make_shared<aides::HorlogeManuelle>();
    auto tenue = std::make_shared<int>(0);
    const std::weak_ptr<int> vue = tenue;
    {
        asio::io_context contexte;
        asio::co_spawn(
            contexte,
            [horloge, tenue = std::move(tenue)]() -> asio::awaitable<void> {
                auto minuterie = horloge->minuterie(co_await asio::this_coro::executor);
                co_await attendre_jusqua(*minuterie, horloge->maintenant() + std::chrono::hours(1));
            },
            asio::detached);
        contexte.poll();
        ASSERT_EQ(horloge->attentes(), 1u);
        EXPECT_FALSE(vue.expired());
    }
    EXPECT_TRUE(vue.expired());
    EXPECT_EQ(horloge->attentes(), 0u);
}

}  // namespace
