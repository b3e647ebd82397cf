#pragma once
// Presence, and the rooms ("salons") in which two streamers exchange the WebRTC offer, answer and ICE
// candidates of a co-stream. Offers, answers and candidates are opaque JSON values, passed on unchanged.

#include <optional>
#include <string>
#include <vector>

#include "features/reseau_social/enregistrements.hpp"
#include "lib/asio.hpp"
#include "lib/contrat/lu.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

namespace reseau_social {

// The users online, a list of `ProfilUser`.
asio::awaitable<Resultat<contrat::ListeLue<ProfilUser>>> qiv_lister_en_ligne(std::string apiBase, std::string token);
// Reports the user present, with the kind of connection ("desktop" when not given); null.
asio::awaitable<Resultat<void>> qiv_presence(std::string apiBase, std::string token,
                                             std::optional<std::string> connectionType);
// Opens a room for a friend with an offer; the room's id.
asio::awaitable<Resultat<std::string>> qiv_creer_salon(std::string apiBase, std::string token, std::string peerId,
                                                       Json offer);
// The rooms waiting for this user, as the service gives them (empty when the answer has none).
asio::awaitable<Resultat<std::vector<Json>>> qiv_salons_en_attente(std::string apiBase, std::string token);
// Join with an answer, close, send a candidate: null.
asio::awaitable<Resultat<void>> qiv_rejoindre_salon(std::string apiBase, std::string token, std::string salonId,
                                                    Json answer);
asio::awaitable<Resultat<void>> qiv_fermer_salon(std::string apiBase, std::string token, std::string salonId);
asio::awaitable<Resultat<void>> qiv_envoyer_ice(std::string apiBase, std::string token, std::string salonId,
                                                Json candidate);
// The candidates waiting in the room, as the service gives them (empty when the answer has none).
asio::awaitable<Resultat<std::vector<Json>>> qiv_recuperer_ice(std::string apiBase, std::string token,
                                                               std::string salonId);

}  // namespace reseau_social
