#pragma once
// The chat's unbounded channels (Asio's own, lib/canal.hpp) and the handle of its tasks, usable from any
// thread.

#include <memory>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/system_executor.hpp>
#include <boost/system/error_code.hpp>

#include "lib/asio.hpp"
#include "lib/canal.hpp"

namespace chat {

// The handle of one of the chat's tasks. Aborting it cancels the task at its next suspension point and
// awaits its end: nothing of it runs any more once `abandonner` has returned.
struct TacheChat {
    using Fin = asio::experimental::concurrent_channel<void(boost::system::error_code)>;

    asio::any_io_executor executeur;  // the task's strand
    std::shared_ptr<asio::cancellation_signal> signal;
    std::shared_ptr<Fin> fin = std::make_shared<Fin>(asio::system_executor(), 1);  // told once the task has ended

    asio::awaitable<void> abandonner() const {
        // A cancellation signal is only emitted from the task's own strand.
        asio::dispatch(executeur, [signal = signal] { signal->emit(asio::cancellation_type::terminal); });
        co_await fin->async_receive(asio::as_tuple(asio::use_awaitable));
    }
};

}  // namespace chat
