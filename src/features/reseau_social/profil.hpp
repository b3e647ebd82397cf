#pragma once
// A user's public profile and the signed-in user's avatar picture.

#include <optional>
#include <string>

#include "features/reseau_social/enregistrements.hpp"
#include "lib/asio.hpp"
#include "lib/contrat/lu.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

namespace reseau_social {

// The signed-in user's own `ProfilUser`, or another user's when `userId` is given.
asio::awaitable<Resultat<contrat::Lu<ProfilUser>>> qiv_profil(std::string apiBase, std::string token,
                                                              std::optional<std::string> userId);

// Changes only the members given (none: the empty object still goes out); the updated `ProfilUser`.
asio::awaitable<Resultat<contrat::Lu<ProfilUser>>> qiv_maj_profil(std::string apiBase, std::string token,
                                                                  std::optional<std::string> bio,
                                                                  std::optional<std::string> couleurAccent,
                                                                  std::optional<bool> visible);

// Uploads the picture given in standard Base64 (the page makes it a 200 x 200 JPEG) as the form's file
// "avatar.jpg"; the address at which the service now serves it, as the service gives it.
asio::awaitable<Resultat<std::string>> qiv_upload_avatar(std::string apiBase, std::string token,
                                                         std::string base64Data);

}  // namespace reseau_social
