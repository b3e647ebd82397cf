#pragma once
// Every Helix operation of the core with its request, the label its refused replies carry, and the
// beginnings of its three error texts (each followed by a description): the request could not be sent or
// got no reply, the body is not JSON, the entries do not have the record's shape. Empty: does not occur.

#include <string_view>

#include "reseau/client_http.hpp"

namespace twitch {

struct OperationHelix {
    reseau::MethodeHttp methode = reseau::MethodeHttp::get;
    std::string_view chemin;  // appended to the Helix base
    std::string_view label;
    std::string_view erreur_envoi;
    std::string_view erreur_json;
    std::string_view erreur_forme;
};

// The "/users" lookups' text for a reply whose "data" is not an array.
inline constexpr std::string_view erreur_users_data_absent = "Helix /users : champ data absent";

namespace operations {

using enum reseau::MethodeHttp;

inline constexpr OperationHelix modify_channel_info{patch, "/channels", "Modify Channel Info",
                                                    "Erreur modify channel info : ", "", ""};
inline constexpr OperationHelix get_channel_info{get, "/channels", "Get Channel Info", "Erreur get channel info : ",
                                                 "Réponse channel info invalide : ", "Désérialisation channel info : "};
inline constexpr OperationHelix get_stream_info{get, "/streams", "Get Stream Info", "Erreur get stream info : ",
                                                "Réponse stream info invalide : ", "Désérialisation stream info : "};
inline constexpr OperationHelix search_categories{get, "/search/categories", "Search Categories",
                                                  "Erreur search categories : ",
                                                  "Réponse search categories invalide : ", "Désérialisation catégories : "};
// Its wrong-shape text is the fixed `erreur_users_data_absent`.
inline constexpr OperationHelix get_user_info{get, "/users", "Get Users", "Erreur get user info : ",
                                              "JSON user info invalide : ", ""};
inline constexpr OperationHelix get_followers{get, "/channels/followers", "Get Followers", "Erreur get followers : ",
                                              "Réponse followers invalide : ", "Désérialisation followers : "};
inline constexpr OperationHelix get_subscriptions{get, "/subscriptions", "Get Subscriptions",
                                                  "Erreur get subscriptions : ", "Réponse subscriptions invalide : ",
                                                  "Désérialisation subscriptions : "};
inline constexpr OperationHelix get_bits_leaderboard{get, "/bits/leaderboard", "Get Bits Leaderboard",
                                                     "Erreur get bits leaderboard : ",
                                                     "Réponse bits leaderboard invalide : ",
                                                     "Désérialisation bits leaderboard : "};
inline constexpr OperationHelix get_clips{get, "/clips", "Get Clips", "Erreur get clips : ", "Réponse clips invalide : ",
                                          "Désérialisation clips : "};
inline constexpr OperationHelix debannir_utilisateur{delete_, "/moderation/bans", "Unban User",
                                                     "Erreur débannir utilisateur : ", "", ""};
inline constexpr OperationHelix bannir_utilisateur{post, "/moderation/bans", "Ban User", "Erreur bannir utilisateur : ",
                                                   "", ""};
inline constexpr OperationHelix retirer_vip{delete_, "/channels/vips", "Remove VIP", "Erreur retirer vip : ", "", ""};
inline constexpr OperationHelix ajouter_vip{post, "/channels/vips", "Add VIP", "Erreur ajouter vip : ", "", ""};
inline constexpr OperationHelix retirer_moderateur{delete_, "/moderation/moderators", "Remove Moderator",
                                                   "Erreur retirer moderateur : ", "", ""};
inline constexpr OperationHelix ajouter_moderateur{post, "/moderation/moderators", "Add Moderator",
                                                   "Erreur ajouter moderateur : ", "", ""};
inline constexpr OperationHelix get_bannis{get, "/moderation/banned", "Get Banned", "Erreur get bannis : ",
                                           "Réponse bannis invalide : ", "Désérialisation bannis : "};
inline constexpr OperationHelix get_vips{get, "/channels/vips", "Get VIPs", "Erreur get vips : ",
                                         "Réponse vips invalide : ", "Désérialisation vips : "};
inline constexpr OperationHelix get_moderateurs{get, "/moderation/moderators", "Get Moderators",
                                                "Erreur get moderateurs : ", "Réponse moderateurs invalide : ",
                                                "Désérialisation moderateurs : "};
// Its wrong-shape text is the fixed `erreur_users_data_absent`.
inline constexpr OperationHelix recuperer_avatars{get, "/users", "Get Users", "Helix /users : ",
                                                  "JSON avatars invalide : ", ""};

}  // namespace operations

}  // namespace twitch
