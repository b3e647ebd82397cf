// CTest labels: tsan
#include <gtest/gtest.h>

#include <boost/asio/use_future.hpp>

#include "lib/runtime.hpp"

namespace {

asio::awaitable<std::pair<std::thread::id, std::thread::id>> fils_utilises() {
    const auto avant = std::this_thread::get_id();
    const auto pendant = co_await executer_bloquant([] { return std::this_thread::get_id(); });
    EXPECT_NE(std::this_thread::get_id(), pendant) << "the caller resumes on its own executor";
    co_return std::pair{avant, pendant};
}

}  // namespace

TEST(Runtime, TravailBloquantHorsDesFilsDeTravail) {
    Runtime runtime(1, 1);
    auto futur = asio::co_spawn(runtime.executeur(), fils_utilises(), asio::use_future);
    const auto [travail, bloquant] = futur.get();
    EXPECT_NE(travail, bloquant);
    // The pool found from the executor is the runtime's own.
    EXPECT_EQ(&pool_bloquant(runtime.executeur()), &runtime.pool_bloquant());
}
