#pragma once
// The three records of the community service that the core checks before handing them to the page: a
// user's public profile (also each entry of the search, friends and online lists), a friend request, and
// the answer to registration, login and session check. Reading drops unknown keys and treats null like
// absence on optional members; the page gets each record in this member order, absent members left out.
// User ids are texts; friendship and request ids are integers.

#include <tuple>

#include "lib/contrat/lu.hpp"
#include "lib/lecture_json.hpp"

namespace reseau_social {

namespace detail {
using lecture_json::Champ;
using enum lecture_json::Genre;
inline constexpr auto optionnel = lecture_json::Presence::nul_ou_absent;

inline constexpr Champ champs_profil_user[] = {
    {"id"},
    {"username"},
    {"avatarUrl", texte, optionnel},
    {"bio", texte, optionnel},
    {"couleurAccent", texte, optionnel},
    {"visible", booleen, optionnel},
    {"statut", texte, optionnel},      // "online" counts as online
    {"lastSeen", texte, optionnel},    // as the service writes it
    {"createdAt", texte, optionnel},
    {"friendshipId", i64, optionnel},  // in friends lists
};

inline constexpr Champ champs_demande_ami[] = {
    {"id", i64},
    {"fromUserId", texte, optionnel},
    {"fromUsername", texte, optionnel},
    {"fromAvatar", texte, optionnel},
    {"fromCouleur", texte, optionnel},
    {"toUserId", texte, optionnel},
    {"toUsername", texte, optionnel},
    {"toAvatar", texte, optionnel},
    {"createdAt", texte, optionnel},
};

// `user_id` and `userId` are two members of their own: a reply may carry either, both or none.
inline constexpr Champ champs_reponse_auth[] = {
    {"ok", booleen},
    {"token", texte, optionnel},
    {"user_id", texte, optionnel},
    {"userId", texte, optionnel},
    {"username", texte, optionnel},
    {"error", texte, optionnel},  // the service's explanation when "ok" is false
};
}  // namespace detail

inline constexpr lecture_json::Schema ProfilUser{"ProfilUser", detail::champs_profil_user};
inline constexpr lecture_json::Schema DemandeAmi{"DemandeAmi", detail::champs_demande_ami};
// Read from the reply's text itself, where a repeated key is refused.
inline constexpr lecture_json::Schema ReponseAuth{"ReponseAuth", detail::champs_reponse_auth};

// The friend requests received, then those sent.
using DemandesAmis = std::tuple<contrat::ListeLue<DemandeAmi>, contrat::ListeLue<DemandeAmi>>;

}  // namespace reseau_social
