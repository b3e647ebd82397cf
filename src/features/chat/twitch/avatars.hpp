#pragma once
// The avatar fetcher: one task per started chat (reconnections keep it). It gathers the user ids of
// chatting viewers whose picture is not cached, asks Helix "/users" for them every `periode_avatars` in
// requests of at most 100 ids (one after another), stores the pictures in the manager's cache and tells
// the page with "chat:avatar". It runs until the stop aborts it.
//
// A failed look-up is not cached: its ids are asked again once `reessai_avatars` has passed (a network
// hiccup or a rate limit must not leave viewers without a picture for the rest of the process). A token
// that Twitch refuses ("token_expire") stops the look-ups until the chat is started again with a new one.

#include <memory>
#include <string>

#include "features/chat/manager/chat_manager.hpp"
#include "hote/app_handle.hpp"
#include "reseau/http_client_partage.hpp"

namespace chat {

struct EntreesAvatars {
    std::shared_ptr<AppHandle> app;
    std::shared_ptr<HttpClientPartage> http;
    std::string access_token;
    RecepteurDemandes demandes;
    std::shared_ptr<Cellule<CacheAvatars>> cache_avatars;
    ReglagesChat reglages;
};

inline constexpr std::size_t ids_par_requete = 100;

// Starts the fetcher on a strand of `executeur` and answers its handle.
TacheChat lancer_tache_avatars(asio::any_io_executor executeur, EntreesAvatars entrees);

}  // namespace chat
