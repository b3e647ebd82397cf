#pragma once
// The profile pictures of Twitch users, looked up in one Helix "/users" request; used by the command
// `twitch_get_avatars` and by the live chat's fetch of its authors' pictures.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "reseau/client_http.hpp"
#include "twitch/avatar_utilisateur.hpp"

namespace twitch {

// One request with an "id" pair per id, in order (duplicates kept; callers pass at most 100). The pairs
// of the users the reply lists, in its order; entries without an id are skipped. Errors: "Helix /users :
// {}" (not sent, or a token that cannot form the Authorization header), "rate_limite", "token_expire",
// "Get Users {status} : {body}", "JSON avatars invalide : {}", "Helix /users : champ data absent".
// `client` is the caller's `client_twitch`.
asio::awaitable<Resultat<std::vector<AvatarUtilisateur>>> helix_recuperer_avatars(const reseau::ClientHttp& client,
                                                                                  std::string_view token,
                                                                                  std::span<const std::string> ids);

}  // namespace twitch
