#include "fakes/communaute_factice.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <fmt/format.h>

namespace aides {
namespace {

constexpr std::string_view prefixe = "/qiv/api.php";

ReponseFactice refus(int statut, std::string_view erreur) { return reponse_json(statut, Json{{"error", erreur}}); }

ReponseFactice sans_contenu() { return ReponseFactice{204, ""}; }

std::string minuscules(std::string_view texte) {
    std::string sortie(texte);
    for (auto& c : sortie) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return sortie;
}

const Json* membre(const Json& corps, std::string_view cle) {
    if (!corps.is_object()) return nullptr;
    const auto it = corps.find(cle);
    return it == corps.end() ? nullptr : &*it;
}

std::optional<std::string> texte_de(const Json& corps, std::string_view cle) {
    const Json* valeur = membre(corps, cle);
    if (valeur == nullptr || !valeur->is_string()) return std::nullopt;
    return valeur->get<std::string>();
}

std::optional<std::int64_t> entier_de(const Json& corps, std::string_view cle) {
    const Json* valeur = membre(corps, cle);
    if (valeur == nullptr || !valeur->is_number_integer()) return std::nullopt;
    return valeur->get<std::int64_t>();
}

bool couleur_valide(std::string_view couleur) {
    return couleur.size() == 7 && couleur[0] == '#' &&
           std::all_of(couleur.begin() + 1, couleur.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The parts of a multipart/form-data body: each one's headers (names in lower case) and content.
struct Partie {
    std::string disposition;
    std::string type;
    std::string contenu;
};

std::optional<std::string> parametre_disposition(std::string_view disposition, std::string_view nom) {
    const std::string motif = fmt::format("{}=\"", nom);
    auto debut = disposition.find(motif);
    // "name=" must not be read inside "filename=".
    while (debut != std::string_view::npos && debut > 0 && std::isalpha(static_cast<unsigned char>(disposition[debut - 1]))) {
        debut = disposition.find(motif, debut + 1);
    }
    if (debut == std::string_view::npos) return std::nullopt;
    debut += motif.size();
    const auto fin = disposition.find('"', debut);
    if (fin == std::string_view::npos) return std::nullopt;
    return std::string(disposition.substr(debut, fin - debut));
}

std::optional<std::vector<Partie>> lire_multipart(const RequeteFactice& requete) {
    const std::string type = requete.entete("content-type");
    const auto position = type.find("boundary=");
    if (!type.starts_with("multipart/form-data") || position == std::string::npos) return std::nullopt;
    const std::string separateur = "--" + type.substr(position + 9);
    std::string_view reste = requete.corps;
    std::vector<Partie> parties;
    auto debut = reste.find(separateur);
    if (debut == std::string_view::npos) return std::nullopt;
    reste.remove_prefix(debut + separateur.size());
    while (reste.starts_with("\r\n")) {
        reste.remove_prefix(2);
        const auto fin_entetes = reste.find("\r\n\r\n");
        if (fin_entetes == std::string_view::npos) return std::nullopt;
        Partie partie;
        std::string_view entetes = reste.substr(0, fin_entetes);
        while (!entetes.empty()) {
            const auto fin_ligne = entetes.find("\r\n");
            const std::string_view ligne = entetes.substr(0, fin_ligne);
            const auto deux_points = ligne.find(':');
            if (deux_points != std::string_view::npos) {
                const std::string nom = minuscules(ligne.substr(0, deux_points));
                std::string_view valeur = ligne.substr(deux_points + 1);
                while (valeur.starts_with(' ')) valeur.remove_prefix(1);
                if (nom == "content-disposition") partie.disposition = valeur;
                if (nom == "content-type") partie.type = valeur;
            }
            if (fin_ligne == std::string_view::npos) break;
            entetes.remove_prefix(fin_ligne + 2);
        }
        reste.remove_prefix(fin_entetes + 4);
        const auto fin = reste.find("\r\n" + separateur);
        if (fin == std::string_view::npos) return std::nullopt;
        partie.contenu = reste.substr(0, fin);
        parties.push_back(std::move(partie));
        reste.remove_prefix(fin + 2 + separateur.size());
    }
    return parties;
}

}  // namespace

CommunauteFactice::CommunauteFactice()
    : serveur_([this](const RequeteFactice& requete) { return repondre(requete); }) {
    servir_websocket();
}

std::optional<std::string> CommunauteFactice::utilisateur_du_token(std::string_view token) const {
    std::lock_guard verrou(mutex_);
    const auto session = sessions_.find(token);
    if (session == sessions_.end()) return std::nullopt;
    return session->second;
}

std::vector<std::string> CommunauteFactice::jetons_emis() const {
    std::lock_guard verrou(mutex_);
    return jetons_emis_;
}

std::optional<CommunauteFactice::Avatar> CommunauteFactice::avatar(std::string_view user_id) const {
    std::lock_guard verrou(mutex_);
    for (const auto& u : utilisateurs_) {
        if (u.id == user_id) return u.avatar;
    }
    return std::nullopt;
}

std::optional<CommunauteFactice::Salon> CommunauteFactice::salon(std::string_view salon_id) const {
    std::lock_guard verrou(mutex_);
    for (const auto& s : salons_) {
        if (s.id == salon_id) return s;
    }
    return std::nullopt;
}

std::string CommunauteFactice::horodatage() {
    ++horloge_;
    return fmt::format("2026-03-01 20:{:02}:{:02}", (horloge_ / 60) % 60, horloge_ % 60);
}

CommunauteFactice::Utilisateur* CommunauteFactice::trouver(std::string_view user_id) {
    for (auto& u : utilisateurs_) {
        if (u.id == user_id) return &u;
    }
    return nullptr;
}

CommunauteFactice::Utilisateur* CommunauteFactice::par_session(const RequeteFactice& requete) {
    const std::string autorisation = requete.entete("authorization");
    if (!autorisation.starts_with("Bearer ")) return nullptr;
    const auto session = sessions_.find(std::string_view(autorisation).substr(7));
    return session == sessions_.end() ? nullptr : trouver(session->second);
}

const CommunauteFactice::Amitie* CommunauteFactice::amitie_entre(std::string_view a, std::string_view b) const {
    for (const auto& amitie : amities_) {
        if ((amitie.a == a && amitie.b == b) || (amitie.a == b && amitie.b == a)) return &amitie;
    }
    return nullptr;
}

// Absent values go out as null, as the service writes them.
Json CommunauteFactice::profil_public(const Utilisateur& u) const {
    const auto ou_nul = [](const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); };
    return Json{{"id", u.id},
                {"username", u.username},
                {"avatarUrl", ou_nul(u.avatar_url)},
                {"bio", u.bio},
                {"couleurAccent", ou_nul(u.couleur)},
                {"visible", u.visible},
                {"statut", u.statut},
                {"lastSeen", ou_nul(u.last_seen)},
                {"createdAt", u.created_at}};
}

Json CommunauteFactice::demande_json(const Demande& d) const {
    Json entree{{"id", d.id}};
    for (const auto& [cote, id] : {std::pair{"from", d.de}, std::pair{"to", d.vers}}) {
        for (const auto& u : utilisateurs_) {
            if (u.id != id) continue;
            entree[fmt::format("{}UserId", cote)] = u.id;
            entree[fmt::format("{}Username", cote)] = u.username;
            entree[fmt::format("{}Avatar", cote)] = u.avatar_url ? Json(*u.avatar_url) : Json(nullptr);
            if (std::string_view(cote) == "from") entree["fromCouleur"] = u.couleur ? Json(*u.couleur) : Json(nullptr);
        }
    }
    entree["createdAt"] = d.created_at;
    return entree;
}

ReponseFactice CommunauteFactice::repondre(const RequeteFactice& requete) {
    if (auto reponse = interception_.essayer(requete)) return *reponse;
    const std::string chemin = requete.chemin();
    if (!chemin.starts_with(prefixe)) return refus(404, "Route inconnue");
    std::lock_guard verrou(mutex_);
    return router(requete, std::string_view(chemin).substr(prefixe.size()));
}

ReponseFactice CommunauteFactice::router(const RequeteFactice& requete, std::string_view chemin) {
    Json corps = nullptr;
    if (requete.entete("content-type").starts_with("application/json")) {
        corps = lire_json(requete.corps);
        if (corps.is_discarded()) return refus(400, "JSON invalide");
    }
    if (chemin == "/register" || chemin == "/login" || chemin == "/me" || chemin == "/logout") {
        return compte(requete, chemin, corps);
    }
    Utilisateur* moi = par_session(requete);
    if (moi == nullptr) return refus(401, "Non authentifié");
    if (chemin == "/profile") return profil(requete, *moi, corps);
    if (chemin == "/avatar") return televerser_avatar(requete, *moi);
    if (chemin == "/search" || chemin.starts_with("/friends")) return amis(requete, chemin, *moi, corps);
    if (chemin == "/online" || chemin == "/presence" || chemin.starts_with("/salons") || chemin == "/signaling") {
        return salons(requete, chemin, *moi, corps);
    }
    return refus(404, fmt::format("Route inconnue : {}", chemin));
}

ReponseFactice CommunauteFactice::compte(const RequeteFactice& requete, std::string_view chemin, const Json& corps) {
    const bool lecture = chemin == "/me";
    if ((lecture && requete.methode != "GET") || (!lecture && requete.methode != "POST")) {
        return refus(405, "Méthode non autorisée");
    }
    if (chemin == "/me") {
        const Utilisateur* moi = par_session(requete);
        if (moi == nullptr) return reponse_json(200, Json{{"ok", false}, {"error", "Session expirée"}});
        return reponse_json(200, Json{{"ok", true}, {"userId", moi->id}, {"username", moi->username}});
    }
    if (chemin == "/logout") {
        const std::string autorisation = requete.entete("authorization");
        if (!autorisation.starts_with("Bearer ") || sessions_.erase(autorisation.substr(7)) == 0) {
            return refus(401, "Non authentifié");
        }
        return sans_contenu();
    }
    const auto username = texte_de(corps, "username");
    const auto mot_de_passe = texte_de(corps, "password");
    if (!username || !mot_de_passe || username->empty()) return refus(400, "username et password requis");
    const auto ouvrir_session = [&](const Utilisateur& u) {
        std::string jeton = fmt::format("jeton-{}-{:08x}", u.id, (horloge_ * 2654435761u) & 0xFFFFFFFFu);
        sessions_[jeton] = u.id;
        jetons_emis_.push_back(jeton);
        return jeton;
    };
    if (chemin == "/register") {
        const auto pris = std::ranges::any_of(utilisateurs_, [&](const Utilisateur& u) {
            return minuscules(u.username) == minuscules(*username);
        });
        if (pris) return refus(409, "Nom d'utilisateur déjà pris");
        if (mot_de_passe->size() < 6) {
            return reponse_json(200, Json{{"ok", false}, {"error", "Mot de passe trop court (6 caractères minimum)"}});
        }
        Utilisateur u{.id = fmt::format("u{}", ++dernier_id_), .username = *username, .mot_de_passe = *mot_de_passe};
        u.created_at = horodatage();
        utilisateurs_.push_back(u);
        const std::string jeton = ouvrir_session(u);
        return reponse_json(200, Json{{"ok", true}, {"token", jeton}, {"userId", u.id}, {"username", u.username}});
    }
    for (const auto& u : utilisateurs_) {
        if (u.username != *username || u.mot_de_passe != *mot_de_passe) continue;
        horodatage();
        const std::string jeton = ouvrir_session(u);
        return reponse_json(200, Json{{"ok", true}, {"token", jeton}, {"user_id", u.id}, {"userId", u.id}, {"username", u.username}});
    }
    return refus(401, "Identifiants incorrects");
}

ReponseFactice CommunauteFactice::profil(const RequeteFactice& requete, const Utilisateur& moi, const Json& corps) {
    if (requete.methode == "GET") {
        const auto demande = valeur_requete(paires_requete(requete.cible), "u");
        const Utilisateur* cible = demande ? trouver(*demande) : &moi;
        if (cible == nullptr) return refus(404, "Utilisateur introuvable");
        if (cible != &moi && !cible->visible && amitie_entre(moi.id, cible->id) == nullptr) {
            return refus(403, "Profil privé");
        }
        return reponse_json(200, Json{{"profile", profil_public(*cible)}});
    }
    if (requete.methode != "PUT") return refus(405, "Méthode non autorisée");
    if (!corps.is_object()) return refus(400, "Objet JSON attendu");
    Utilisateur modifie = moi;
    if (const Json* bio = membre(corps, "bio")) {
        if (!bio->is_string()) return refus(400, "bio doit être un texte");
        if (bio->get_ref<const std::string&>().size() > 500) return refus(400, "Bio trop longue (500 caractères au plus)");
        modifie.bio = bio->get<std::string>();
    }
    if (const Json* couleur = membre(corps, "couleurAccent")) {
        if (!couleur->is_string() || !couleur_valide(couleur->get_ref<const std::string&>())) {
            return refus(400, "Couleur invalide (#rrggbb attendu)");
        }
        modifie.couleur = couleur->get<std::string>();
    }
    if (const Json* visible = membre(corps, "visible")) {
        if (!visible->is_boolean()) return refus(400, "visible doit être un booléen");
        modifie.visible = visible->get<bool>();
    }
    Utilisateur& enregistre = *trouver(moi.id);
    enregistre = std::move(modifie);
    return reponse_json(200, Json{{"ok", true}, {"profile", profil_public(enregistre)}});
}

ReponseFactice CommunauteFactice::televerser_avatar(const RequeteFactice& requete, Utilisateur& moi) {
    if (requete.methode != "POST") return refus(405, "Méthode non autorisée");
    const auto parties = lire_multipart(requete);
    if (!parties) return refus(400, "Formulaire multipart attendu");
    const auto fichier = std::ranges::find_if(*parties, [](const Partie& p) {
        return parametre_disposition(p.disposition, "name") == "file";
    });
    if (fichier == parties->end()) return refus(400, "Fichier manquant");
    if (fichier->contenu.size() > taille_max_avatar) return refus(413, "Image trop lourde (512 Kio au plus)");
    if (!fichier->contenu.starts_with("\xFF\xD8\xFF")) return refus(415, "Format d'image non pris en charge (JPEG attendu)");
    moi.avatar = Avatar{fichier->contenu, parametre_disposition(fichier->disposition, "filename").value_or(""),
                        fichier->type};
    moi.avatar_url = fmt::format("/avatars/{}.jpg?v={}", moi.id, ++horloge_);
    return reponse_json(200, Json{{"ok", true}, {"avatarUrl", *moi.avatar_url}});
}

ReponseFactice CommunauteFactice::amis(const RequeteFactice& requete, std::string_view chemin, const Utilisateur& moi,
                                       const Json& corps) {
    const auto paires = paires_requete(requete.cible);
    const std::string& methode = requete.methode;
    if (chemin == "/search") {
        if (methode != "GET") return refus(405, "Méthode non autorisée");
        const std::string q = minuscules(valeur_requete(paires, "q").value_or(""));
        Json resultats = Json::array();
        if (q.size() >= 2) {
            for (const auto& u : utilisateurs_) {
                if (u.id != moi.id && u.visible && minuscules(u.username).find(q) != std::string::npos) {
                    resultats.push_back(profil_public(u));
                }
            }
        }
        return reponse_json(200, Json{{"results", resultats}});
    }
    if (chemin == "/friends" && methode == "GET") {
        Json liste = Json::array();
        for (const auto& amitie : amities_) {
            if (amitie.a != moi.id && amitie.b != moi.id) continue;
            Json entree = profil_public(*trouver(amitie.a == moi.id ? amitie.b : amitie.a));
            entree["friendshipId"] = amitie.id;
            liste.push_back(std::move(entree));
        }
        return reponse_json(200, Json{{"friends", liste}});
    }
    if (chemin == "/friends" && methode == "DELETE") {
        const auto id = valeur_requete(paires, "id");
        std::int64_t numero = 0;
        if (!id || std::from_chars(id->data(), id->data() + id->size(), numero).ec != std::errc()) {
            return refus(400, "id requis");
        }
        const auto it = std::ranges::find_if(amities_, [&](const Amitie& a) {
            return a.id == numero && (a.a == moi.id || a.b == moi.id);
        });
        if (it == amities_.end()) return refus(404, "Amitié introuvable");
        amities_.erase(it);
        return sans_contenu();
    }
    if (chemin == "/friends") return refus(405, "Méthode non autorisée");
    if (chemin == "/friends/requests") {
        if (methode != "GET") return refus(405, "Méthode non autorisée");
        Json recues = Json::array();
        Json envoyees = Json::array();
        for (const auto& d : demandes_) {
            if (d.vers == moi.id) recues.push_back(demande_json(d));
            if (d.de == moi.id) envoyees.push_back(demande_json(d));
        }
        return reponse_json(200, Json{{"recues", recues}, {"envoyees", envoyees}});
    }
    const bool action = chemin == "/friends/request" || chemin == "/friends/accept" || chemin == "/friends/reject" ||
                        chemin == "/friends/cancel";
    if (!action) return refus(404, fmt::format("Route inconnue : {}", chemin));
    if (methode != "POST") return refus(405, "Méthode non autorisée");
    if (chemin == "/friends/request") {
        const auto vers = texte_de(corps, "toUserId");
        if (!vers) return refus(400, "toUserId requis");
        if (*vers == moi.id) return refus(400, "Impossible de s'ajouter soi-même");
        if (trouver(*vers) == nullptr) return refus(404, "Utilisateur introuvable");
        if (amitie_entre(moi.id, *vers) != nullptr) return refus(409, "Déjà amis");
        const bool en_cours = std::ranges::any_of(demandes_, [&](const Demande& d) {
            return (d.de == moi.id && d.vers == *vers) || (d.de == *vers && d.vers == moi.id);
        });
        if (en_cours) return refus(409, "Demande déjà en cours");
        demandes_.push_back(Demande{++dernier_id_, moi.id, *vers, horodatage()});
        return reponse_json(200, Json{{"ok", true}, {"requestId", demandes_.back().id}});
    }
    const auto id = entier_de(corps, "requestId");
    if (!id) return refus(400, "requestId requis");
    const auto demande = std::ranges::find_if(demandes_, [&](const Demande& d) { return d.id == *id; });
    if (demande == demandes_.end()) return refus(404, "Demande introuvable");
    const bool envoyee_par_moi = demande->de == moi.id;
    if (chemin == "/friends/cancel" ? !envoyee_par_moi : demande->vers != moi.id) {
        return refus(403, chemin == "/friends/cancel" ? "Seul l'auteur peut annuler sa demande"
                                                      : "Cette demande ne vous est pas adressée");
    }
    const Demande traitee = *demande;
    demandes_.erase(demande);
    if (chemin != "/friends/accept") return reponse_json(200, Json{{"ok", true}});
    amities_.push_back(Amitie{++dernier_id_, traitee.de, traitee.vers});
    return reponse_json(200, Json{{"ok", true}, {"friendshipId", amities_.back().id}});
}

ReponseFactice CommunauteFactice::salons(const RequeteFactice& requete, std::string_view chemin, Utilisateur& moi,
                                         const Json& corps) {
    const std::string& methode = requete.methode;
    const bool lecture = chemin == "/online" || chemin == "/salons/pending" ||
                         (chemin == "/signaling" && methode == "GET");
    if (!lecture && methode != "POST") return refus(405, "Méthode non autorisée");
    if (lecture && methode != "GET") return refus(405, "Méthode non autorisée");
    if (chemin == "/online") {
        Json en_ligne = Json::array();
        for (const auto& amitie : amities_) {
            if (amitie.a != moi.id && amitie.b != moi.id) continue;
            const Utilisateur& ami = *trouver(amitie.a == moi.id ? amitie.b : amitie.a);
            if (ami.statut == "online") en_ligne.push_back(profil_public(ami));
        }
        return reponse_json(200, Json{{"online", en_ligne}});
    }
    if (chemin == "/presence") {
        const auto type = texte_de(corps, "type");
        if (!type) return refus(400, "type requis");
        moi.statut = "online";
        moi.type_connexion = *type;
        moi.last_seen = horodatage();
        return sans_contenu();
    }
    if (chemin == "/salons") {
        const auto invite = texte_de(corps, "peerId");
        const Json* offer = membre(corps, "offer");
        if (!invite || offer == nullptr || offer->is_null()) return refus(400, "peerId et offer requis");
        if (trouver(*invite) == nullptr) return refus(404, "Utilisateur introuvable");
        if (amitie_entre(moi.id, *invite) == nullptr) return refus(403, "Vous n'êtes pas amis");
        Salon salon{.id = fmt::format("salon-{}", ++dernier_id_), .createur = moi.id, .invite = *invite, .offer = *offer};
        salons_.push_back(std::move(salon));
        return reponse_json(200, Json{{"ok", true}, {"salonId", salons_.back().id}});
    }
    if (chemin == "/salons/pending") {
        Json attente = Json::array();
        for (const auto& s : salons_) {
            if (s.invite != moi.id || s.etat != Salon::Etat::en_attente) continue;
            const Utilisateur& createur = *trouver(s.createur);
            attente.push_back(Json{{"salonId", s.id},
                                   {"createurId", createur.id},
                                   {"createurUsername", createur.username},
                                   {"createurAvatar", createur.avatar_url ? Json(*createur.avatar_url) : Json(nullptr)},
                                   {"createurCouleur", createur.couleur ? Json(*createur.couleur) : Json(nullptr)},
                                   {"offer", s.offer}});
        }
        return reponse_json(200, Json{{"salons", attente}});
    }
    const bool route = chemin == "/salons/join" || chemin == "/salons/close" || chemin == "/signaling";
    if (!route) return refus(404, fmt::format("Route inconnue : {}", chemin));
    // The room named by the body, or by the query of a read.
    const auto salon_id = lecture ? valeur_requete(paires_requete(requete.cible), "salonId") : texte_de(corps, "salonId");
    if (!salon_id) return refus(400, "salonId requis");
    const auto salon = std::ranges::find_if(salons_, [&](const Salon& s) { return s.id == *salon_id; });
    if (salon == salons_.end()) return refus(404, "Salon introuvable");
    if (salon->createur != moi.id && salon->invite != moi.id) return refus(403, "Vous ne participez pas à ce salon");
    const std::string& autre = salon->createur == moi.id ? salon->invite : salon->createur;
    if (chemin == "/salons/close") {
        if (salon->etat != Salon::Etat::ferme) pousser(autre, Json{{"type", "webrtc:closed"}, {"data", {{"salonId", salon->id}}}});
        salon->etat = Salon::Etat::ferme;
        salon->candidats.clear();
        return sans_contenu();
    }
    if (salon->etat == Salon::Etat::ferme) return refus(409, "Salon fermé");
    if (chemin == "/salons/join") {
        const Json* answer = membre(corps, "answer");
        if (answer == nullptr || answer->is_null()) return refus(400, "answer requis");
        if (salon->invite != moi.id) return refus(403, "Seul l'invité peut rejoindre ce salon");
        if (salon->etat != Salon::Etat::en_attente) return refus(409, "Salon déjà rejoint");
        salon->answer = *answer;
        salon->etat = Salon::Etat::rejoint;
        return sans_contenu();
    }
    if (methode == "POST") {
        const Json* candidat = membre(corps, "candidate");
        if (candidat == nullptr || candidat->is_null()) return refus(400, "candidate requis");
        salon->candidats[autre].push_back(*candidat);
        return sans_contenu();
    }
    // Each candidate is handed out once.
    auto& attente = salon->candidats[moi.id];
    Json candidats(std::move(attente));
    attente.clear();
    return reponse_json(200, Json{{"candidates", candidats}});
}

}  // namespace aides
