#pragma once
// The replies of Twitch's OAuth service as the page receives them, read strictly from the reply's text
// (lib/lecture_json.hpp, a key given twice refused) and written anew with these keys, in this order.

#include "lib/lecture_json.hpp"

namespace twitch {

using lecture_json::Genre;
using lecture_json::Presence;

inline constexpr lecture_json::Champ champs_reponse_device_code[] = {
    {"device_code"}, {"user_code"}, {"verification_uri"}, {"expires_in", Genre::u64}, {"interval", Genre::u64}};
inline constexpr lecture_json::Schema ReponseDeviceCode{"ReponseDeviceCode", champs_reponse_device_code};

inline constexpr lecture_json::Champ champs_reponse_token[] = {
    {"access_token"},
    {"refresh_token"},
    {"expires_in", Genre::u64},
    {"scope", Genre::textes, Presence::nul_ou_absent},  // an array, never one blank-separated text
};
inline constexpr lecture_json::Schema ReponseToken{"ReponseToken", champs_reponse_token};

inline constexpr lecture_json::Champ champs_reponse_validate[] = {
    {"user_id"}, {"login"}, {"client_id", Genre::texte, Presence::nul_ou_absent}, {"expires_in", Genre::i64},
    {"scopes", Genre::textes, Presence::nul_ou_absent}};
inline constexpr lecture_json::Schema ReponseValidate{"ReponseValidate", champs_reponse_validate};

// The whole body text of an OAuth reply read as `schema`; a key given twice fails the reading.
inline Resultat<Json> lire_reponse_oauth(std::string_view texte, const lecture_json::Schema& schema) {
    return lecture_json::lire_enregistrement_texte(texte, schema, lecture_json::CleRepetee::refusee);
}

}  // namespace twitch
