#include "fakes/twitch_factice.hpp"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "aides/aides.hpp"
#include "aides/autorite_tls.hpp"
#include "aides/processus.hpp"
#include "lib/json.hpp"

namespace aides {
namespace {

using namespace std::chrono_literals;

// Twitch's OAuth service writes its refusals as {"status": 400, "message": "..."}.
ReponseFactice refus_oauth(int statut, std::string_view message) {
    return reponse_json(statut, Json{{"status", statut}, {"message", message}});
}

// Helix writes them as {"error": "Bad Request", "status": 400, "message": "..."}.
ReponseFactice refus_helix(int statut, std::string_view erreur, std::string_view message) {
    return reponse_json(statut, Json{{"error", erreur}, {"status", statut}, {"message", message}});
}

std::vector<std::string> decouper(std::string_view texte) {
    std::vector<std::string> mots;
    while (!texte.empty()) {
        const auto espace = texte.find(' ');
        if (espace != 0) mots.emplace_back(texte.substr(0, espace));
        if (espace == std::string_view::npos) break;
        texte.remove_prefix(espace + 1);
    }
    return mots;
}

// Pictures drawn for the fake (SVG sources beside them), served by the fake itself.
std::string image(const std::string& base, std::string_view nom) { return fmt::format("{}/images/{}.png", base, nom); }

Json utilisateur(const std::string& base, std::string_view id, std::string_view login, std::string_view nom) {
    return Json{{"id", id},
                {"login", login},
                {"display_name", nom},
                {"type", ""},
                {"broadcaster_type", "affiliate"},
                {"description", fmt::format("Chaîne de {}", nom)},
                {"profile_image_url", image(base, "avatar") + "?id=" + std::string(id)},
                {"offline_image_url", ""},
                {"view_count", 0},
                {"created_at", "2020-02-02T20:20:20Z"}};
}

// The entries [debut, debut + taille) of `total`, with a cursor when more remain.
struct Page {
    int debut = 0;
    int fin = 0;
    std::optional<std::string> curseur;
};

Page paginer(const PairesRequete& paires, int total, std::string_view cle_taille) {
    const int taille = std::stoi(valeur_requete(paires, cle_taille).value_or("20"));
    const auto apres = valeur_requete(paires, "after");
    const int debut = apres ? std::stoi(apres->substr(std::string_view("curseur-").size())) : 0;
    Page page{debut, std::min(total, debut + taille), std::nullopt};
    if (page.fin < total) page.curseur = fmt::format("curseur-{}", page.fin);
    return page;
}

Json pagination(const Page& page) {
    return page.curseur ? Json{{"cursor", *page.curseur}} : Json::object();
}

Json clip_helix(const std::string& base, std::string_view slug, std::string_view chaine, std::string_view titre, double duree,
                int vues) {
    return Json{{"id", slug}, {"url", fmt::format("https://clips.twitch.tv/{}", slug)},
                {"embed_url", fmt::format("https://clips.twitch.tv/embed?clip={}", slug)},
                {"broadcaster_id", chaine}, {"creator_name", "Follower1"},
                {"title", titre}, {"view_count", vues}, {"created_at", "2025-03-03T03:03:03Z"},
                {"thumbnail_url", image(base, "vignette-clip") + "?clip=" + std::string(slug)},
                {"duration", duree}};
}

// The follower number of a channel id "f{n}", if it is one.
std::optional<int> numero_follower(std::string_view id) {
    if (id.size() < 2 || id[0] != 'f' || id.substr(1).find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return std::stoi(std::string(id.substr(1)));
}

// Every clip's video: three seconds of ffmpeg's test pattern with a tone, made once per test program.
const std::string& video_clip() {
    static const DossierTemporaire dossier;
    static const std::string octets = [] {
        const auto chemin = dossier / "clip.mp4";
        Processus ffmpeg({"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                          "testsrc=size=320x180:rate=30:duration=3", "-f", "lavfi", "-i", "sine=frequency=440:duration=3",
                          "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", "-movflags", "+faststart",
                          chemin.string()});
        ffmpeg.attendre(std::chrono::seconds(60));
        return lire_fichier(chemin);
    }();
    return octets;
}

}  // namespace

TwitchFactice::TwitchFactice() : serveur_([this](const RequeteFactice& requete) { return repondre(requete); }) {
    std::lock_guard verrou(mutex_);
    tokens_actifs_.emplace(std::string(token_initial),
                           Jetons{std::string(broadcaster_id), {"channel:manage:broadcast", "bits:read"}});
}

void TwitchFactice::changer_etat(std::string_view user_code, CodeAppareil::Etat etat) {
    std::lock_guard verrou(mutex_);
    for (auto& [device, code] : codes_) {
        if (code.user_code == user_code) code.etat = etat;
    }
}

void TwitchFactice::approuver(std::string_view user_code) { changer_etat(user_code, CodeAppareil::Etat::approuve); }
void TwitchFactice::refuser(std::string_view user_code) { changer_etat(user_code, CodeAppareil::Etat::refuse); }
void TwitchFactice::expirer(std::string_view user_code) { changer_etat(user_code, CodeAppareil::Etat::expire); }

void TwitchFactice::fixer_intervalle(std::chrono::seconds intervalle) {
    std::lock_guard verrou(mutex_);
    intervalle_ = intervalle;
}

void TwitchFactice::fixer_audience(int followers, int abonnes) {
    std::lock_guard verrou(mutex_);
    followers_ = followers;
    abonnes_ = abonnes;
}

void TwitchFactice::fixer_followers_avec_clip(int nombre) {
    std::lock_guard verrou(mutex_);
    followers_avec_clip_ = nombre;
}

std::string TwitchFactice::adresse_gql() {
    std::lock_guard verrou(mutex_gql_);
    if (!serveur_gql_) {
        serveur_gql_ = std::make_unique<ServeurHttpFactice>([this](const RequeteFactice& r) { return repondre_gql(r); },
                                                            autorite_tls().serveur);
    }
    return serveur_gql_->base() + "/gql";
}

std::vector<RequeteFactice> TwitchFactice::requetes_gql() const {
    std::lock_guard verrou(mutex_gql_);
    return serveur_gql_ ? serveur_gql_->requetes() : std::vector<RequeteFactice>{};
}

std::optional<Json> TwitchFactice::clip_connu(std::string_view slug, const std::string& base) const {
    for (int i = 0; i < 3; ++i) {
        if (slug == fmt::format("ClipSlug{}", i + 1)) {
            return clip_helix(base, slug, broadcaster_id, fmt::format("Clip {}", i + 1), 30 - i * 0.5, 10 * i);
        }
    }
    if (slug.starts_with("ClipF")) {
        const auto n = numero_follower("f" + std::string(slug.substr(5)));
        if (n && *n >= 1 && *n <= std::min(followers_avec_clip_, followers_)) {
            return clip_helix(base, slug, fmt::format("f{}", *n), fmt::format("Clip de Follower{}", *n), 20, 5);
        }
    }
    return std::nullopt;
}

// Twitch's GraphQL endpoint as a page's clip lookup meets it: a batch of operations, each answered with
// its clip (its video qualities and a signed access token) or a null clip, and the video host that checks
// the signature. Pages call it from their own origin: it answers the CORS preflight as Twitch does.
ReponseFactice TwitchFactice::repondre_gql(const RequeteFactice& requete) {
    const std::pair<std::string, std::string> origine{"Access-Control-Allow-Origin", "*"};
    if (requete.methode == "OPTIONS") {
        return ReponseFactice{204, "", {{"Content-Type", ""}, origine, {"Access-Control-Allow-Methods", "POST, OPTIONS"},
                                        {"Access-Control-Allow-Headers", "Client-Id, Content-Type"}}};
    }
    const std::string chemin = requete.chemin();
    std::lock_guard verrou(mutex_);
    const std::string base = serveur_.base();
    const std::string base_video = "https://" + requete.entete("host");
    if (chemin == "/gql" && requete.methode == "POST") {
        if (requete.entete("client-id") != client_id_gql) {
            auto refus = reponse_json(400, Json{{"error", "Bad Request"}, {"status", 400}, {"message", "The \"Client-ID\" header is invalid."}});
            refus.entetes.push_back(origine);
            return refus;
        }
        const Json operations = lire_json(requete.corps);
        if (!operations.is_array()) return ReponseFactice{400, R"({"errors":[{"message":"invalid body"}]})", {origine}};
        Json reponses = Json::array();
        for (const auto& operation : operations) {
            const bool avec_variables = operation.is_object() && operation.contains("variables") && operation["variables"].is_object();
            const std::string slug = avec_variables ? operation["variables"].value("slug", std::string()) : std::string();
            const auto clip = clip_connu(slug, base);
            if (!clip) {
                reponses.push_back(Json{{"data", {{"clip", nullptr}}}});
                continue;
            }
            reponses.push_back(Json{{"data",
                                     {{"clip",
                                       {{"id", slug}, {"slug", slug}, {"title", (*clip)["title"]},
                                        {"durationSeconds", (*clip)["duration"]}, {"url", (*clip)["url"]},
                                        {"videoQualities", Json::array({Json{{"quality", "720"}, {"frameRate", 30},
                                                                             {"sourceURL", fmt::format("{}/clips/{}.mp4", base_video, slug)}}})},
                                        {"playbackAccessToken",
                                         {{"signature", "sig" + slug}, {"value", fmt::format(R"({{"clip_slug":"{}"}})", slug)}}},
                                        {"thumbnailURL", (*clip)["thumbnail_url"]}}}}}});
        }
        auto reponse = reponse_json(200, reponses);
        reponse.entetes.push_back(origine);
        return reponse;
    }
    // The video host serves a clip only with the signature the endpoint gave for it.
    if (chemin.starts_with("/clips/") && chemin.ends_with(".mp4") && requete.methode == "GET") {
        const std::string slug = chemin.substr(7, chemin.size() - 11);
        if (!clip_connu(slug, base) || valeur_requete(paires_requete(requete.cible), "sig") != "sig" + slug) {
            return ReponseFactice{403, "Forbidden", {{"Content-Type", "text/plain"}, origine}};
        }
        return ReponseFactice{200, video_clip(), {{"Content-Type", "video/mp4"}, origine}};
    }
    return ReponseFactice{404, "", {origine}};
}

bool TwitchFactice::token_actif(std::string_view access_token) const {
    std::lock_guard verrou(mutex_);
    return tokens_actifs_.contains(access_token);
}

bool TwitchFactice::refresh_actif(std::string_view refresh_token) const {
    std::lock_guard verrou(mutex_);
    return refresh_actifs_.contains(refresh_token);
}

std::vector<std::string> TwitchFactice::secrets_emis() const {
    std::lock_guard verrou(mutex_);
    return secrets_emis_;
}

void TwitchFactice::expirer_acces() {
    std::lock_guard verrou(mutex_);
    tokens_actifs_.clear();
}

void TwitchFactice::oublier_jetons() {
    std::lock_guard verrou(mutex_);
    tokens_actifs_.clear();
    refresh_actifs_.clear();
}

ReponseFactice TwitchFactice::repondre(const RequeteFactice& requete) {
    if (auto reponse = interception_.essayer(requete)) return *reponse;
    std::lock_guard verrou(mutex_);
    const std::string chemin = requete.chemin();
    const auto paires = paires_requete(requete.cible);
    if (chemin.starts_with("/oauth2/")) return oauth(requete, std::string_view(chemin).substr(7), paires);
    if (chemin.starts_with("/helix/")) return helix(requete, std::string_view(chemin).substr(6), paires);
    if (chemin == "/images/avatar.png" || chemin == "/images/jaquette.png" || chemin == "/images/vignette-clip.png") {
        return ReponseFactice{200, lire_fichier(std::filesystem::path(QIV_SOURCES) / "tests/fakes" / chemin.substr(1)),
                              {{"Content-Type", "image/png"}, {"Access-Control-Allow-Origin", "*"}}};
    }
    return refus_helix(404, "Not Found", "");
}

ReponseFactice TwitchFactice::emettre_jetons(const std::string& user_id, const std::vector<std::string>& scopes) {
    ++compteur_;
    const std::string access = fmt::format("acces{:04}secretxyz", compteur_);
    const std::string refresh = fmt::format("rafraichir{:04}+secret=", compteur_);
    tokens_actifs_[access] = Jetons{user_id, scopes};
    refresh_actifs_[refresh] = Jetons{user_id, scopes};
    secrets_emis_.insert(secrets_emis_.end(), {access, refresh});
    return reponse_json(200, Json{{"access_token", access},
                          {"expires_in", 14124},
                          {"refresh_token", refresh},
                          {"scope", scopes},
                          {"token_type", "bearer"}});
}

ReponseFactice TwitchFactice::oauth(const RequeteFactice& requete, std::string_view chemin, const PairesRequete& paires) {
    if (chemin == "/validate") {
        if (requete.methode != "GET") return refus_oauth(404, "not found");
        const std::string autorisation = requete.entete("authorization");
        const auto espace = autorisation.find(' ');
        const std::string token = espace == std::string::npos ? "" : autorisation.substr(espace + 1);
        const auto it = tokens_actifs_.find(token);
        if (it == tokens_actifs_.end()) return refus_oauth(401, "invalid access token");
        return reponse_json(200, Json{{"client_id", client_id},
                              {"login", broadcaster_login},
                              {"scopes", it->second.scopes},
                              {"user_id", it->second.user_id},
                              {"expires_in", 5520838}});
    }
    if (requete.methode != "POST") return refus_oauth(404, "not found");
    // Every parameter travels in the query here; a body is not read.
    if (valeur_requete(paires, "client_id") != std::string(client_id)) return refus_oauth(400, "invalid client");
    if (chemin == "/device") {
        ++compteur_;
        const std::string device = fmt::format("appareil-{}-secretdevicecode", compteur_);
        const std::string user_code = fmt::format("CODE{:04}", compteur_);
        codes_[device] = CodeAppareil{user_code};
        secrets_emis_.push_back(device);
        codes_[device].scopes = decouper(valeur_requete(paires, "scopes").value_or(""));
        return reponse_json(200, Json{{"device_code", device},
                              {"expires_in", 1800},
                              {"interval", 5},
                              {"user_code", user_code},
                              {"verification_uri",
                               fmt::format("https://www.twitch.tv/activate?public=true&device-code={}", user_code)}});
    }
    if (chemin == "/token") {
        const auto type = valeur_requete(paires, "grant_type").value_or("");
        if (type == "refresh_token") {
            const auto it = refresh_actifs_.find(valeur_requete(paires, "refresh_token").value_or(""));
            if (it == refresh_actifs_.end()) return refus_oauth(400, "Invalid refresh token");
            const Jetons jetons = it->second;
            refresh_actifs_.erase(it);  // rotation: a refresh token serves once
            return emettre_jetons(jetons.user_id, jetons.scopes);
        }
        if (type != "urn:ietf:params:oauth:grant-type:device_code") return refus_oauth(400, "unsupported_grant_type");
        const auto it = codes_.find(valeur_requete(paires, "device_code").value_or(""));
        if (it == codes_.end()) return refus_oauth(400, "invalid device code");
        auto& code = it->second;
        const auto maintenant = std::chrono::steady_clock::now();
        const bool trop_tot = intervalle_.count() > 0 && code.dernier_poll && maintenant - *code.dernier_poll < intervalle_;
        code.dernier_poll = maintenant;
        switch (code.etat) {
            case CodeAppareil::Etat::en_attente:
                return refus_oauth(400, trop_tot ? "slow_down" : "authorization_pending");
            case CodeAppareil::Etat::refuse: return refus_oauth(400, "access_denied");
            case CodeAppareil::Etat::expire: return refus_oauth(400, "expired_token");
            case CodeAppareil::Etat::consomme: return refus_oauth(400, "invalid device code");
            case CodeAppareil::Etat::approuve:
                code.etat = CodeAppareil::Etat::consomme;
                return emettre_jetons(std::string(broadcaster_id), code.scopes);
        }
    }
    if (chemin == "/revoke") {
        const auto it = tokens_actifs_.find(valeur_requete(paires, "token").value_or(""));
        if (it == tokens_actifs_.end()) return refus_oauth(400, "Invalid token");
        tokens_actifs_.erase(it);
        return ReponseFactice{200, ""};
    }
    return refus_oauth(404, "not found");
}

ReponseFactice TwitchFactice::helix(const RequeteFactice& requete, std::string_view chemin, const PairesRequete& paires) {
    const std::string autorisation = requete.entete("authorization");
    if (!autorisation.starts_with("Bearer ") || !tokens_actifs_.contains(std::string_view(autorisation).substr(7))) {
        return refus_helix(401, "Unauthorized", "Invalid OAuth token");
    }
    if (requete.entete("client-id") != client_id) {
        return refus_helix(401, "Unauthorized", "Client ID and OAuth token do not match");
    }
    const std::string& methode = requete.methode;
    const auto parametre = [&](std::string_view cle) { return valeur_requete(paires, cle).value_or(""); };
    const auto manquant = [](std::string_view cle) {
        return refus_helix(400, "Bad Request", fmt::format("Missing required parameter \"{}\"", cle));
    };
    const bool chaine_connue = parametre("broadcaster_id") == broadcaster_id;

    const std::string base = serveur_.base();
    if (chemin == "/users" && methode == "GET") {
        Json data = Json::array();
        std::size_t ids = 0;
        for (const auto& [cle, valeur] : paires) {
            if (cle == "id") ++ids;
            const bool streameuse = (cle == "id" && valeur == broadcaster_id) || (cle == "login" && valeur == broadcaster_login);
            if (streameuse) {
                data.push_back(utilisateur(base, broadcaster_id, broadcaster_login, "Streameuse"));
            } else if (cle == "login" && valeur.starts_with("follower")) {
                const std::string n = valeur.substr(8);
                data.push_back(utilisateur(base, "f" + n, valeur, "Follower" + n));
            } else if (cle == "id" && valeur.starts_with('f')) {
                data.push_back(utilisateur(base, valeur, "follower" + valeur.substr(1), "Follower" + valeur.substr(1)));
            } else if (cle == "id" && !valeur.empty() && valeur.find_first_not_of("0123456789") == std::string::npos) {
                data.push_back(utilisateur(base, valeur, "viewer" + valeur, "Viewer" + valeur));  // a chatter
            }
        }
        if (ids > 100) return refus_helix(400, "Bad Request", "The parameter \"id\" may only be specified up to 100 times");
        return reponse_json(200, Json{{"data", data}});
    }
    if (chemin == "/channels" && methode == "GET") {
        if (!valeur_requete(paires, "broadcaster_id")) return manquant("broadcaster_id");
        Json data = Json::array();
        if (chaine_connue) {
            data.push_back(Json{{"broadcaster_id", broadcaster_id},
                                {"broadcaster_login", broadcaster_login},
                                {"broadcaster_name", "Streameuse"},
                                {"broadcaster_language", "fr"},
                                {"game_id", "509658"},
                                {"game_name", "Just Chatting"},
                                {"title", titre_},
                                {"delay", 0},
                                {"tags", Json::array({"Français"})},
                                {"content_classification_labels", Json::array()},
                                {"is_branded_content", false}});
        }
        return reponse_json(200, Json{{"data", data}});
    }
    if (chemin == "/channels" && methode == "PATCH") {
        if (!chaine_connue) return manquant("broadcaster_id");
        if (!requete.entete("content-type").starts_with("application/json")) {
            return refus_helix(400, "Bad Request", "Content-Type must be application/json");
        }
        const Json corps = lire_json(requete.corps);
        if (!corps.is_object()) return refus_helix(400, "Bad Request", "Invalid JSON body");
        if (corps.contains("title")) titre_ = corps["title"].get<std::string>();
        return ReponseFactice{204, ""};
    }
    if (chemin == "/streams" && methode == "GET") return reponse_json(200, Json{{"data", Json::array()}, {"pagination", Json::object()}});
    if (chemin == "/search/categories" && methode == "GET") {
        Json data = Json::array();
        for (const auto& [id, nom] : {std::pair{"509658", "Just Chatting"}, std::pair{"27471", "Minecraft"},
                                      std::pair{"110758", "Celeste"}}) {
            if (std::string_view(nom).find(parametre("query")) == std::string_view::npos) continue;
            data.push_back(Json{{"box_art_url", image(base, "jaquette") + "?taille={width}x{height}"},
                                {"name", nom},
                                {"id", id}});
        }
        return reponse_json(200, Json{{"data", data}, {"pagination", Json::object()}});
    }
    if (chemin == "/channels/followers" && methode == "GET") {
        if (!chaine_connue) return manquant("broadcaster_id");
        const Page page = paginer(paires, followers_, "first");
        Json data = Json::array();
        for (int i = page.debut; i < page.fin; ++i) {
            const std::string n = std::to_string(i + 1);
            data.push_back(Json{{"user_id", "f" + n}, {"user_login", "follower" + n}, {"user_name", "Follower" + n},
                                {"followed_at", "2025-01-01T00:00:00Z"}});
        }
        return reponse_json(200, Json{{"total", followers_}, {"data", data}, {"pagination", pagination(page)}});
    }
    if (chemin == "/subscriptions" && methode == "GET") {
        if (!chaine_connue) return manquant("broadcaster_id");
        const Page page = paginer(paires, abonnes_, "first");
        Json data = Json::array();
        for (int i = page.debut; i < page.fin; ++i) {
            const std::string n = std::to_string(i + 1);
            const bool cadeau = i % 3 == 2;
            data.push_back(Json{{"broadcaster_id", broadcaster_id}, {"broadcaster_login", broadcaster_login},
                                {"broadcaster_name", "Streameuse"}, {"gifter_id", cadeau ? "f1" : ""},
                                {"gifter_login", cadeau ? "follower1" : ""}, {"gifter_name", cadeau ? "Follower1" : ""},
                                {"is_gift", cadeau}, {"plan_name", "Abonnement"}, {"tier", "1000"},
                                {"user_id", "s" + n}, {"user_login", "abonne" + n}, {"user_name", "Abonne" + n}});
        }
        return reponse_json(200, Json{{"data", data}, {"pagination", pagination(page)}, {"points", abonnes_}, {"total", abonnes_}});
    }
    if (chemin == "/bits/leaderboard" && methode == "GET") {
        Json data = Json::array();
        const int scores[] = {500, 120, 7};
        const int nombre = std::min(3, std::stoi(parametre("count")));
        for (int i = 0; i < nombre; ++i) {
            const std::string n = std::to_string(i + 1);
            data.push_back(Json{{"user_id", "f" + n}, {"user_login", "follower" + n}, {"user_name", "Follower" + n},
                                {"rank", i + 1}, {"score", scores[i]}});
        }
        return reponse_json(200, Json{{"data", data},
                              {"date_range", {{"started_at", ""}, {"ended_at", ""}}},
                              {"total", nombre}});
    }
    if (chemin == "/clips" && methode == "GET") {
        if (!valeur_requete(paires, "broadcaster_id")) return manquant("broadcaster_id");
        Json data = Json::array();
        const int premiers = std::stoi(parametre("first"));
        if (chaine_connue) {
            for (int i = 0; i < std::min(3, premiers); ++i) data.push_back(*clip_connu(fmt::format("ClipSlug{}", i + 1), base));
        } else if (const auto n = numero_follower(parametre("broadcaster_id")); n && premiers >= 1) {
            if (auto clip = clip_connu(fmt::format("ClipF{}", *n), base)) data.push_back(std::move(*clip));
        }
        return reponse_json(200, Json{{"data", data}, {"pagination", {{"cursor", "curseur-clips"}}}});
    }
    if (chemin == "/moderation/bans") {
        if (!chaine_connue || !valeur_requete(paires, "moderator_id")) return manquant("broadcaster_id");
        if (methode == "POST") {
            const Json corps = lire_json(requete.corps);
            if (!corps.is_object() || !corps.contains("data") || !corps["data"].contains("user_id")) {
                return refus_helix(400, "Bad Request", "Missing required parameter \"data.user_id\"");
            }
            const std::string cible = corps["data"]["user_id"].get<std::string>();
            if (bannis_.contains(cible)) {
                return refus_helix(400, "Bad Request", "The user specified in the user_id field is already banned.");
            }
            bannis_[cible] = corps["data"].value("reason", "");
            return reponse_json(200, Json{{"data", Json::array({Json{{"broadcaster_id", broadcaster_id},
                                                              {"moderator_id", parametre("moderator_id")},
                                                              {"user_id", cible},
                                                              {"created_at", "2025-04-04T04:04:04Z"},
                                                              {"end_time", nullptr}}})}});
        }
        if (methode == "DELETE") {
            if (bannis_.erase(parametre("user_id")) == 0) {
                return refus_helix(400, "Bad Request", "The user specified in the user_id field is not banned.");
            }
            return ReponseFactice{204, ""};
        }
    }
    const auto membres = [&](std::set<std::string, std::less<>>& ensemble, std::string_view absent) -> ReponseFactice {
        if (!chaine_connue) return manquant("broadcaster_id");
        if (methode == "POST") {
            ensemble.insert(parametre("user_id"));
            return ReponseFactice{204, ""};
        }
        if (methode == "DELETE") {
            if (ensemble.erase(parametre("user_id")) == 0) return refus_helix(422, "Unprocessable Entity", absent);
            return ReponseFactice{204, ""};
        }
        Json data = Json::array();
        for (const auto& id : ensemble) {
            data.push_back(Json{{"user_id", id}, {"user_name", "Nom" + id}, {"user_login", "login" + id}});
        }
        return reponse_json(200, Json{{"data", data}, {"pagination", Json::object()}});
    };
    if (chemin == "/channels/vips") return membres(vips_, "The user in the user_id query parameter is not a VIP.");
    if (chemin == "/moderation/moderators") {
        return membres(moderateurs_, "The user in the user_id query parameter is not a moderator.");
    }
    if (chemin == "/moderation/banned" && methode == "GET") {
        if (!chaine_connue) return manquant("broadcaster_id");
        Json data = Json::array();
        for (const auto& [id, raison] : bannis_) {
            data.push_back(Json{{"user_id", id}, {"user_login", "login" + id}, {"user_name", "Nom" + id},
                                {"expires_at", ""}, {"created_at", "2025-04-04T04:04:04Z"}, {"reason", raison},
                                {"moderator_id", broadcaster_id}});
        }
        return reponse_json(200, Json{{"data", data}, {"pagination", Json::object()}});
    }
    return refus_helix(404, "Not Found", "");
}

EnvironnementTwitch::EnvironnementTwitch(const TwitchFactice& twitch) {
    ::setenv("QIV_TWITCH_OAUTH_BASE", twitch.base_oauth().c_str(), 1);
    ::setenv("QIV_TWITCH_HELIX_BASE", twitch.base_helix().c_str(), 1);
    ::setenv("QIV_TWITCH_CLIENT_ID", std::string(TwitchFactice::client_id).c_str(), 1);
}

EnvironnementTwitch::~EnvironnementTwitch() {
    for (const char* nom : {"QIV_TWITCH_OAUTH_BASE", "QIV_TWITCH_HELIX_BASE", "QIV_TWITCH_CLIENT_ID"}) ::unsetenv(nom);
}

}  // namespace aides
