#pragma once
// Users search, friends, and friend requests.

#include <cstdint>
#include <string>

#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

namespace reseau_social {

// Lists of `ProfilUser`, in the service's order.
asio::awaitable<Resultat<Json>> qiv_rechercher(std::string apiBase, std::string token, std::string q);
asio::awaitable<Resultat<Json>> qiv_lister_amis(std::string apiBase, std::string token);
// [received, sent], two lists of `DemandeAmi`; a list the answer lacks is empty.
asio::awaitable<Resultat<Json>> qiv_lister_demandes(std::string apiBase, std::string token);

// The actions answer null on 2xx.
asio::awaitable<Resultat<Json>> qiv_supprimer_ami(std::string apiBase, std::string token, std::int64_t friendshipId);
asio::awaitable<Resultat<Json>> qiv_envoyer_demande(std::string apiBase, std::string token, std::string toUserId);
asio::awaitable<Resultat<Json>> qiv_accepter_demande(std::string apiBase, std::string token, std::int64_t requestId);
asio::awaitable<Resultat<Json>> qiv_refuser_demande(std::string apiBase, std::string token, std::int64_t requestId);
asio::awaitable<Resultat<Json>> qiv_annuler_demande(std::string apiBase, std::string token, std::int64_t requestId);

}  // namespace reseau_social
