#pragma once
// The replies of Twitch's OAuth service as the page receives them, read strictly from the reply's text
// (see lecture_stricte.hpp) and written anew with these keys, in this order.

#include "features/twitch/schema_enregistrement.hpp"

namespace twitch {

inline constexpr ChampEnregistrement champs_reponse_device_code[] = {
    {"device_code", GenreChamp::texte}, {"user_code", GenreChamp::texte}, {"verification_uri", GenreChamp::texte},
    {"expires_in", GenreChamp::u64},    {"interval", GenreChamp::u64},
};
inline constexpr SchemaEnregistrement ReponseDeviceCode{"ReponseDeviceCode", champs_reponse_device_code};

inline constexpr ChampEnregistrement champs_reponse_token[] = {
    {"access_token", GenreChamp::texte},
    {"refresh_token", GenreChamp::texte},
    {"expires_in", GenreChamp::u64},
    {"scope", GenreChamp::textes_optionnels},  // an array, never one blank-separated text
};
inline constexpr SchemaEnregistrement ReponseToken{"ReponseToken", champs_reponse_token};

inline constexpr ChampEnregistrement champs_reponse_validate[] = {
    {"user_id", GenreChamp::texte},         {"login", GenreChamp::texte},
    {"client_id", GenreChamp::texte_optionnel}, {"expires_in", GenreChamp::i64},
    {"scopes", GenreChamp::textes_optionnels},
};
inline constexpr SchemaEnregistrement ReponseValidate{"ReponseValidate", champs_reponse_validate};

}  // namespace twitch
