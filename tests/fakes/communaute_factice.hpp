#pragma once
// A loopback fake of the community service's REST interface, written from the service's protocol and
// served by `ServeurHttpFactice`: accounts with session tokens, profiles and avatars, user search,
// friends and friend requests, presence, and rooms ("salons") that carry a WebRTC offer, an answer and
// ICE candidates. The code under test only gets its base address, which ends with a script name as the
// program's default one does:
//   CommunauteFactice service;
//   banc.appeler("qiv_lister_amis", {{"apiBase", service.base()}, {"token", jeton}});
// Every refusal is a JSON object {"error": text} with its status: 400 a malformed request, 401 no valid
// session token, 403 not allowed for this user, 404 an unknown user, request, friendship or room (or
// path), 405 a known path with another method, 409 a conflict with what exists, 413 and 415 an avatar
// too large or not a JPEG. A test may answer any request itself with `intercepter` (a status, a body, a
// cut, a delay).
//
// The service's state (accounts, tokens, friendships, presence, rooms) is kept apart from the REST
// routes that read and change it, so that the service's WebSocket (session by the token in its address,
// presence and signalling pushed to the users of a room) can be served from the same state.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "fakes/serveur_http_factice.hpp"
#include "lib/json.hpp"

namespace aides {

class CommunauteFactice {
public:
    static constexpr std::size_t taille_max_avatar = 512 * 1024;

    CommunauteFactice();

    std::string base() const { return serveur_.base() + "/qiv/api.php"; }
    // The service's WebSocket base: a session is "/?token=…" under it. It says "connected", answers each
    // "heartbeat" with "heartbeat:ack", tells friends of presence ("amis:online", "ami:online",
    // "ami:offline"), passes "webrtc:ice-candidate" and "webrtc:renegotiate" on to the other member of the
    // room, turns "webrtc:close" and a room closed over REST into "webrtc:closed" for the other member,
    // and closes an unknown token's session with 4001.
    std::string base_websocket() const { return fmt::format("ws://127.0.0.1:{}", serveur_.port()); }
    // Ends a user's sessions as the service does when the login ends (close code 4001).
    void expulser(std::string_view user_id);
    // The frames a user's sessions sent, in order.
    std::vector<Json> messages_ws(std::string_view user_id) const;
    std::uint16_t port() const { return serveur_.port(); }
    std::vector<RequeteFactice> requetes() const { return serveur_.requetes(); }

    // The service out of reach and back (connections refused meanwhile), on the same address.
    void interrompre() { serveur_.interrompre(); }
    void reprendre() { serveur_.reprendre(); }

    // Answers a request instead of the fake when it returns a reply.
    using Interception = InterceptionFactice::Fonction;
    void intercepter(Interception interception) { interception_.fixer(std::move(interception)); }

    // The user a session token belongs to, if it is active.
    std::optional<std::string> utilisateur_du_token(std::string_view token) const;
    // Every token handed out so far, signed out or not (to look for them in logs).
    std::vector<std::string> jetons_emis() const;

    // The last picture a user uploaded, as the form carried it.
    struct Avatar {
        std::string octets;
        std::string nom_fichier;
        std::string type_contenu;
    };
    std::optional<Avatar> avatar(std::string_view user_id) const;

    // A room as the service holds it.
    struct Salon {
        std::string id;
        std::string createur;
        std::string invite;
        Json offer;
        std::optional<Json> answer;
        enum class Etat { en_attente, rejoint, ferme } etat = Etat::en_attente;
        std::map<std::string, std::vector<Json>, std::less<>> candidats;  // by the user they wait for
    };
    std::optional<Salon> salon(std::string_view salon_id) const;

private:
    struct Utilisateur {
        std::string id;
        std::string username;
        std::string mot_de_passe;
        std::string bio;
        std::optional<std::string> couleur;
        std::optional<std::string> avatar_url;
        bool visible = true;
        std::string statut = "offline";
        std::optional<std::string> last_seen;
        std::optional<std::string> type_connexion;
        std::string created_at;
        std::optional<Avatar> avatar;
    };
    struct Demande {
        std::int64_t id = 0;
        std::string de;
        std::string vers;
        std::string created_at;
    };
    struct Amitie {
        std::int64_t id = 0;
        std::string a;
        std::string b;
    };

    void servir_websocket();
    void ws_ouverture(SessionWsFactice session);
    void ws_message(SessionWsFactice session, const std::string& texte);
    void ws_fin(SessionWsFactice session);
    // Sends to every session of a user. Under `mutex_`.
    void pousser(std::string_view user_id, const Json& message);

    ReponseFactice repondre(const RequeteFactice& requete);
    ReponseFactice router(const RequeteFactice& requete, std::string_view chemin);
    ReponseFactice compte(const RequeteFactice& requete, std::string_view chemin, const Json& corps);
    ReponseFactice profil(const RequeteFactice& requete, const Utilisateur& moi, const Json& corps);
    ReponseFactice televerser_avatar(const RequeteFactice& requete, Utilisateur& moi);
    ReponseFactice amis(const RequeteFactice& requete, std::string_view chemin, const Utilisateur& moi, const Json& corps);
    ReponseFactice salons(const RequeteFactice& requete, std::string_view chemin, Utilisateur& moi, const Json& corps);

    Utilisateur* trouver(std::string_view user_id);
    Utilisateur* par_session(const RequeteFactice& requete);
    const Amitie* amitie_entre(std::string_view a, std::string_view b) const;
    Json profil_public(const Utilisateur& u) const;
    Json demande_json(const Demande& d) const;
    std::string horodatage();

    mutable std::mutex mutex_;
    InterceptionFactice interception_;
    std::uint64_t horloge_ = 0;
    std::int64_t dernier_id_ = 0;  // users, requests, friendships and rooms share one counter
    std::vector<Utilisateur> utilisateurs_;
    std::map<std::string, std::string, std::less<>> sessions_;  // token → user id
    std::vector<std::string> jetons_emis_;
    std::vector<Demande> demandes_;
    std::vector<Amitie> amities_;
    std::vector<Salon> salons_;
    struct SocketUtilisateur {
        SessionWsFactice session;
        std::string user_id;
    };
    std::vector<SocketUtilisateur> sockets_;
    std::vector<std::pair<std::string, Json>> messages_ws_;  // user id, frame
    ServeurHttpFactice serveur_;  // last: it stops before the state above goes
};

}  // namespace aides
