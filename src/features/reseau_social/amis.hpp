#pragma once
// Users search, friends, and friend requests.

#include <cstdint>
#include <string>
#include <tuple>

#include "features/reseau_social/enregistrements.hpp"
#include "lib/asio.hpp"
#include "lib/contrat/lu.hpp"
#include "lib/resultat.hpp"

namespace reseau_social {

// Lists of `ProfilUser`, in the service's order.
asio::awaitable<Resultat<contrat::ListeLue<ProfilUser>>> qiv_rechercher(std::string apiBase, std::string token,
                                                                        std::string q);
asio::awaitable<Resultat<contrat::ListeLue<ProfilUser>>> qiv_lister_amis(std::string apiBase, std::string token);
// A list the answer lacks is empty.
asio::awaitable<Resultat<DemandesAmis>> qiv_lister_demandes(std::string apiBase, std::string token);

// The actions answer null on 2xx.
asio::awaitable<Resultat<void>> qiv_supprimer_ami(std::string apiBase, std::string token, std::int64_t friendshipId);
asio::awaitable<Resultat<void>> qiv_envoyer_demande(std::string apiBase, std::string token, std::string toUserId);
asio::awaitable<Resultat<void>> qiv_accepter_demande(std::string apiBase, std::string token, std::int64_t requestId);
asio::awaitable<Resultat<void>> qiv_refuser_demande(std::string apiBase, std::string token, std::int64_t requestId);
asio::awaitable<Resultat<void>> qiv_annuler_demande(std::string apiBase, std::string token, std::int64_t requestId);

}  // namespace reseau_social
