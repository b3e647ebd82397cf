// The community fake's WebSocket: sessions by the token in their address, presence and the signalling
// of rooms passed between their two members.
#include <algorithm>

#include "fakes/communaute_factice.hpp"

namespace aides {

void CommunauteFactice::servir_websocket() {
    serveur_.accepter_websocket("/", GestionnaireWs{
                                         .ouverture = [this](SessionWsFactice s) { ws_ouverture(s); },
                                         .message = [this](SessionWsFactice s, const std::string& d, bool) { ws_message(s, d); },
                                         .fin = [this](SessionWsFactice s, bool) { ws_fin(s); },
                                         .pong = {},
                                     });
}

void CommunauteFactice::pousser(std::string_view user_id, const Json& message) {
    const auto texte = message.dump();
    for (auto& s : sockets_) {
        if (s.user_id == user_id) s.session.envoyer_texte(texte);
    }
}

void CommunauteFactice::ws_ouverture(SessionWsFactice session) {
    const auto token = valeur_requete(paires_requete(session.cible()), "token");
    std::lock_guard verrou(mutex_);
    const auto trouve = token ? sessions_.find(*token) : sessions_.end();
    Utilisateur* moi = trouve == sessions_.end() ? nullptr : trouver(trouve->second);
    if (moi == nullptr) {
        session.fermer(4001, "Token invalide");
        return;
    }
    sockets_.push_back({session, moi->id});
    moi->statut = "online";
    moi->type_connexion = "desktop";
    const auto texte = [](const Json& m) { return m.dump(); };
    session.envoyer_texte(texte(Json{{"type", "connected"}, {"data", {{"userId", moi->id}}}}));
    Json en_ligne = Json::array();
    for (const auto& amitie : amities_) {
        if (amitie.a != moi->id && amitie.b != moi->id) continue;
        const Utilisateur& ami = *trouver(amitie.a == moi->id ? amitie.b : amitie.a);
        if (ami.statut != "online") continue;
        en_ligne.push_back(profil_public(ami));
        pousser(ami.id, Json{{"type", "ami:online"}, {"data", {{"userId", moi->id}, {"username", moi->username}}}});
    }
    session.envoyer_texte(texte(Json{{"type", "amis:online"}, {"data", {{"online", en_ligne}}}}));
}

void CommunauteFactice::ws_message(SessionWsFactice session, const std::string& texte) {
    const Json message = lire_json(texte);
    std::lock_guard verrou(mutex_);
    const auto socket = std::ranges::find_if(sockets_, [&](const SocketUtilisateur& s) { return s.session == session; });
    if (socket == sockets_.end()) return;
    const std::string moi = socket->user_id;
    messages_ws_.emplace_back(moi, message);
    if (!message.is_object() || !message.contains("type") || !message["type"].is_string()) {
        session.envoyer_texte(Json{{"type", "error"}, {"data", {{"message", "Message invalide"}}}}.dump());
        return;
    }
    const auto type = message["type"].get<std::string>();
    const Json data = message.value("data", Json(nullptr));
    if (type == "heartbeat") {
        if (Utilisateur* u = trouver(moi)) u->last_seen = horodatage();
        session.envoyer_texte(Json{{"type", "heartbeat:ack"}, {"data", nullptr}}.dump());
        return;
    }
    if (type != "webrtc:ice-candidate" && type != "webrtc:renegotiate" && type != "webrtc:close") return;
    const auto salon_id = data.is_object() && data.contains("salonId") && data["salonId"].is_string()
                              ? data["salonId"].get<std::string>()
                              : std::string();
    const auto salon = std::ranges::find_if(salons_, [&](const Salon& s) { return s.id == salon_id; });
    if (salon == salons_.end() || (salon->createur != moi && salon->invite != moi)) {
        session.envoyer_texte(Json{{"type", "error"}, {"data", {{"message", "Salon introuvable"}}}}.dump());
        return;
    }
    const std::string autre = salon->createur == moi ? salon->invite : salon->createur;
    if (type == "webrtc:close") {
        if (salon->etat != Salon::Etat::ferme) pousser(autre, Json{{"type", "webrtc:closed"}, {"data", {{"salonId", salon->id}}}});
        salon->etat = Salon::Etat::ferme;
        return;
    }
    pousser(autre, Json{{"type", type}, {"data", data}});
}

void CommunauteFactice::ws_fin(SessionWsFactice session) {
    std::lock_guard verrou(mutex_);
    const auto socket = std::ranges::find_if(sockets_, [&](const SocketUtilisateur& s) { return s.session == session; });
    if (socket == sockets_.end()) return;
    const std::string moi = socket->user_id;
    sockets_.erase(socket);
    if (std::ranges::any_of(sockets_, [&](const SocketUtilisateur& s) { return s.user_id == moi; })) return;
    if (Utilisateur* u = trouver(moi)) u->statut = "offline";
    for (const auto& amitie : amities_) {
        if (amitie.a == moi || amitie.b == moi) {
            pousser(amitie.a == moi ? amitie.b : amitie.a, Json{{"type", "ami:offline"}, {"data", {{"userId", moi}}}});
        }
    }
}

void CommunauteFactice::expulser(std::string_view user_id) {
    std::lock_guard verrou(mutex_);
    for (auto& s : sockets_) {
        if (s.user_id == user_id) s.session.fermer(4001, "Session terminée");
    }
}

std::vector<Json> CommunauteFactice::messages_ws(std::string_view user_id) const {
    std::lock_guard verrou(mutex_);
    std::vector<Json> sortie;
    for (const auto& [u, m] : messages_ws_) {
        if (u == user_id) sortie.push_back(m);
    }
    return sortie;
}

}  // namespace aides
