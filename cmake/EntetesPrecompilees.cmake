# Precompiled headers: the outside headers that most units include (the JSON library in most of them,
# Boost.Asio's coroutine headers in most of the rest, fmt, and the standard headers everyone uses) are
# parsed once per target instead of once per unit, which halves the compile time of a typical unit.
# Beast is left out: few units include it, and they spend their time instantiating it, not parsing it.
# Each target builds its own: the test targets add GoogleTest, and their compile definitions differ.
# Off by default where ccache serves the build: a unit compiled against a precompiled header is cached only
# for the build folder that made it (the header's binary names its folder), so several work trees sharing
# one cache would each compile everything. The test script turns it on: a cold build is what CI runs.
if(CCACHE)
  set(QIV_PCH_DEFAUT OFF)
else()
  set(QIV_PCH_DEFAUT ON)
endif()
option(QIV_PCH "Precompile the outside headers that most units include" ${QIV_PCH_DEFAUT})
if(QIV_PCH AND CCACHE)
  # ccache caches units built against a precompiled header only when told that the header's own checks
  # (macros, time stamps) are left to the compiler.
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

set(QIV_ENTETES_PRECOMPILEES
  <algorithm> <array> <chrono> <cstdint> <cstring> <expected> <filesystem> <functional> <map> <memory>
  <mutex> <optional> <span> <string> <string_view> <utility> <vector>
  <fmt/format.h>
  <nlohmann/json.hpp>
  <boost/system/error_code.hpp>
  <boost/asio/any_completion_handler.hpp> <boost/asio/any_io_executor.hpp> <boost/asio/as_tuple.hpp>
  <boost/asio/associated_executor.hpp> <boost/asio/async_result.hpp> <boost/asio/awaitable.hpp>
  <boost/asio/co_spawn.hpp> <boost/asio/detached.hpp> <boost/asio/executor_work_guard.hpp>
  <boost/asio/experimental/awaitable_operators.hpp> <boost/asio/io_context.hpp> <boost/asio/post.hpp>
  <boost/asio/steady_timer.hpp> <boost/asio/this_coro.hpp> <boost/asio/thread_pool.hpp>
  <boost/asio/use_awaitable.hpp>)
set(QIV_ENTETES_PRECOMPILEES_TESTS <gtest/gtest.h> <gmock/gmock.h> <boost/asio/use_future.hpp>)

# Units compiled without them: std::stable_sort instantiates libstdc++'s temporary buffer, whose use of
# the deprecated std::get_temporary_buffer is reported (and fails -Werror) when the standard headers come
# from a precompiled header.
set(QIV_SANS_PCH ${CMAKE_SOURCE_DIR}/src/lib/json_normalise.cpp)

# qiv_entetes_precompilees(<target> [more headers…])
function(qiv_entetes_precompilees cible)
  if(QIV_PCH)
    target_precompile_headers(${cible} PRIVATE ${QIV_ENTETES_PRECOMPILEES} ${ARGN})
    set_source_files_properties(${QIV_SANS_PCH} TARGET_DIRECTORY ${cible} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()
