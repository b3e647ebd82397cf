#pragma once
// What Twitch's requests leave in the log: each failure the page is shown, written once until Twitch
// serves a request again (lib/journal_echecs.hpp). A reply body, a decoder's description, a token or a code never
// goes there: a refusal is written by its operation and its status only.

#include <string>
#include <string_view>

#include "reseau/client_http.hpp"

namespace twitch {

inline constexpr std::string_view cible_journal = "qiv_deck_2026_lib::features::twitch";

// The text of a request that got no answer: `prefixe` followed by the cause at `adresse`, written once.
std::string sans_reponse(std::string_view prefixe, const reseau::ErreurHttp& erreur, std::string_view adresse);

// Twitch answered a request with success (a 2xx status, or the sign-in's own "keep waiting"): a failure
// seen again later is written again.
void twitch_a_repondu();

// "{operation} refusé : {motif}" (a status, "rate_limite", "réponse invalide"), written once.
void noter_refus(std::string_view operation, std::string_view motif);

}  // namespace twitch
