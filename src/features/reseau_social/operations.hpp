#pragma once
// Every request of the community service client: its method, its path after the service's base address,
// and the beginnings of its error texts, each followed by a description: the request could not be sent
// or got no answer; a 2xx body is not JSON; the records read from it do not have their shape. A fixed
// text says that the member the command takes is missing. Empty: the command never meets that failure.

#include <string_view>

#include "reseau/client_http.hpp"

namespace reseau_social {

struct OperationService {
    reseau::MethodeHttp methode = reseau::MethodeHttp::get;
    std::string_view chemin;
    std::string_view erreur_envoi;
    std::string_view erreur_json = {};
    std::string_view erreur_manquant = {};
    std::string_view erreur_forme = {};
};

namespace operations {

using enum reseau::MethodeHttp;

// Account
inline constexpr OperationService inscrire{post, "/register", "Erreur inscription : ", "Réponse inscription invalide : "};
inline constexpr OperationService connecter{post, "/login", "Erreur connexion : ", "Réponse connexion invalide : "};
inline constexpr OperationService deconnecter{post, "/logout", "Erreur déconnexion : "};
inline constexpr OperationService verifier_token{get, "/me", "Erreur vérification token : ", "Réponse me invalide : "};

// Profile and avatar
inline constexpr OperationService profil{get, "/profile", "Erreur profil : ", "Réponse profil invalide : ",
                                         "Réponse profil manquante", "Profil invalide : "};
inline constexpr OperationService maj_profil{put, "/profile", "Erreur maj profil : ", "Réponse maj profil invalide : ",
                                             "Réponse maj profil manquante", "Profil invalide : "};
inline constexpr OperationService upload_avatar{post, "/avatar", "Erreur upload avatar : ", "Réponse avatar invalide : ",
                                                "avatarUrl manquant dans la réponse"};
// A picture that is not Base64 is refused before anything is sent.
inline constexpr std::string_view erreur_base64 = "Base64 invalide : ";

// Friends
inline constexpr OperationService rechercher{get, "/search", "Erreur recherche : ", "Réponse recherche invalide : ",
                                             "results manquant", "Résultats invalides : "};
inline constexpr OperationService lister_amis{get, "/friends", "Erreur liste amis : ", "Réponse amis invalide : ",
                                              "friends manquant", "Amis invalides : "};
inline constexpr OperationService supprimer_ami{delete_, "/friends", "Erreur suppression ami : "};
// Its two lists have a wrong-shape text each.
inline constexpr OperationService lister_demandes{get, "/friends/requests", "Erreur liste demandes : ",
                                                  "Réponse demandes invalide : "};
inline constexpr std::string_view erreur_demandes_recues = "Demandes reçues invalides : ";
inline constexpr std::string_view erreur_demandes_envoyees = "Demandes envoyées invalides : ";
inline constexpr OperationService envoyer_demande{post, "/friends/request", "Erreur envoi demande : "};
inline constexpr OperationService accepter_demande{post, "/friends/accept", "Erreur acceptation demande : "};
inline constexpr OperationService refuser_demande{post, "/friends/reject", "Erreur refus demande : "};
inline constexpr OperationService annuler_demande{post, "/friends/cancel", "Erreur annulation demande : "};

// Presence and rooms
inline constexpr OperationService lister_en_ligne{get, "/online", "Erreur liste en ligne : ", "Réponse online invalide : ",
                                                  "online manquant", "Users en ligne invalides : "};
inline constexpr OperationService presence{post, "/presence", "Erreur présence : "};
inline constexpr OperationService creer_salon{post, "/salons", "Erreur création salon : ", "Réponse salon invalide : ",
                                              "salonId manquant"};
inline constexpr OperationService salons_en_attente{get, "/salons/pending", "Erreur salons en attente : ",
                                                    "Réponse salons invalide : "};
inline constexpr OperationService rejoindre_salon{post, "/salons/join", "Erreur rejoindre salon : "};
inline constexpr OperationService fermer_salon{post, "/salons/close", "Erreur fermeture salon : "};
inline constexpr OperationService envoyer_ice{post, "/signaling", "Erreur envoi ICE : "};
inline constexpr OperationService recuperer_ice{get, "/signaling", "Erreur récupération ICE : ", "Réponse ICE invalide : "};

}  // namespace operations

}  // namespace reseau_social
