#pragma once
// The reconnect loop: the long-lived task that keeps the Twitch chat connected. It runs one session after
// another, waiting 1, 2, 4, 8, 16, then 30 s between them (doubled after every wait, never reset within
// one loop), tells the page with "chat:connexion" ("en_cours" before each attempt, "erreur" after a failed
// one, "deconnecte" at its own end), and ends for good on a refused IRC login or a `Deconnecter` command.
//
// A text sent while it waits between two attempts ends the wait at once and is kept: the next session
// sends it first, once logged in (it is never reported sent and then dropped).
// Aborted by the stop, it ends where it is: no event, `connecte` left to the stop.

#include <memory>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>

#include "features/chat/manager/chat_manager.hpp"
#include "features/chat/twitch/identifiants.hpp"
#include "features/chat/twitch/session.hpp"
#include "hote/app_handle.hpp"

namespace chat {

struct EntreesBoucle {
    std::shared_ptr<AppHandle> app;
    TokensTwitch tokens;
    RecepteurCommandes commandes;
    CellulesChat cellules;
    ReglagesChat reglages;
};

// Starts the loop on a strand of `executeur` and answers its handle.
TacheChat lancer_boucle_reconnexion(asio::any_io_executor executeur, EntreesBoucle entrees);

// The task's strand, over the pool's own executor type when it is one.
asio::any_io_executor brin_chat(const asio::any_io_executor& executeur);

// Starts `corps(signal)` as a task of its own strand, abortable through the handle it answers. The task
// keeps the signal alive until it ends.
template <class Corps>
TacheChat lancer_tache_chat(const asio::any_io_executor& executeur, Corps corps) {
    TacheChat tache{brin_chat(executeur), std::make_shared<asio::cancellation_signal>()};
    asio::co_spawn(tache.executeur, corps(tache.signal),
                   asio::bind_cancellation_slot(tache.signal->slot(), [fin = tache.fin](std::exception_ptr) {
                       fin->try_send(boost::system::error_code{});
                   }));
    return tache;
}

}  // namespace chat
