#include "fakes/serveur_obs_factice.hpp"

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <list>
#include <mutex>
#include <thread>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include "aides/processus.hpp"
#include "fakes/file_ws_factice.hpp"
#include "lib/asio.hpp"

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace aides {

namespace {

std::string base64(const unsigned char* octets, int taille) {
    std::string sortie(4 * ((taille + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(sortie.data()), octets, taille);
    sortie.resize(static_cast<std::size_t>(n));
    return sortie;
}

std::string sha256_base64(const std::string& texte) {
    unsigned char empreinte[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(texte.data()), texte.size(), empreinte);
    return base64(empreinte, SHA256_DIGEST_LENGTH);
}

// What a client should send for this password, salt and challenge.
std::string authentification_attendue(const ScenarioObs& s) {
    return sha256_base64(sha256_base64(*s.mot_de_passe + s.sel) + s.defi);
}

struct Session : FileWsFactice {
    using FileWsFactice::FileWsFactice;
    bool identifiee = false;
};

Json reponse_requete(const std::string& type, const std::string& id, const ActionFactice& action) {
    Json d = Json::object();
    d["requestType"] = type;
    d["requestId"] = id;
    Json statut = Json::object();
    statut["result"] = action.resultat;
    statut["code"] = action.code;
    if (action.commentaire) statut["comment"] = *action.commentaire;
    d["requestStatus"] = statut;
    if (!action.donnees.is_null()) d["responseData"] = action.donnees;
    return Json{{"op", 7}, {"d", d}};
}

}  // namespace

struct ServeurObsFactice::Etat {
    ScenarioObs scenario;
    asio::io_context contexte{1};
    tcp::acceptor accepteur{contexte};
    std::thread fil;
    std::list<std::shared_ptr<Session>> sessions;  // only touched on the server's thread
    std::vector<tcp::socket> sans_upgrade;

    mutable std::mutex mutex;
    std::vector<std::string> textes;
    std::vector<std::string> pongs;
    std::atomic<std::uint64_t> connexions{0}, identifications{0}, ouvertes{0}, fermetures{0};

    // The default OBS: two scenes, the program scene switchable.
    std::vector<std::string> scenes{"Scène A", "Scène B"};
    std::string scene_courante = "Scène A";

    ActionFactice par_defaut(const std::string& type, const Json& donnees) {
        ActionFactice action;
        if (type == "GetVersion") {
            action.donnees = Json{{"obsVersion", "29.0.2"}, {"obsWebSocketVersion", "5.1.0"}, {"rpcVersion", 1},
                                  {"platform", "linux"}};
        } else if (type == "GetSceneList") {
            Json liste = Json::array();
            for (std::size_t i = 0; i < scenes.size(); ++i) {
                liste.push_back(Json{{"sceneIndex", scenes.size() - 1 - i}, {"sceneName", scenes[i]}});
            }
            action.donnees = Json{{"currentPreviewSceneName", nullptr},
                                  {"currentProgramSceneName", scene_courante},
                                  {"scenes", liste}};
        } else if (type == "SetCurrentProgramScene") {
            const std::string nom = donnees.is_object() ? donnees.value("sceneName", "") : "";
            if (std::find(scenes.begin(), scenes.end(), nom) == scenes.end()) {
                action.resultat = false;
                action.code = 600;
                action.commentaire = "No source was found by the name of `" + nom + "`.";
            } else {
                scene_courante = nom;
                action.evenements.push_back(
                    Json{{"eventType", "CurrentProgramSceneChanged"}, {"eventData", Json{{"sceneName", nom}}}});
            }
        } else {
            action.resultat = false;
            action.code = 204;
            action.commentaire = "Your request type is not valid.";
        }
        return action;
    }

    void a_toutes(SortieWs sortie) {
        asio::post(contexte, [this, sortie = std::move(sortie)] {
            for (auto& s : sessions) {
                if (s->identifiee && !s->finie) s->poster(sortie);
            }
        });
    }
};

namespace {

using Etat = ServeurObsFactice::Etat;

asio::awaitable<void> repondre_plus_tard(std::shared_ptr<Session> session, std::chrono::milliseconds delai,
                                         std::vector<SortieWs> sorties) {
    asio::steady_timer minuterie(session->ws.get_executor(), delai);
    co_await minuterie.async_wait(asio::as_tuple(asio::use_awaitable));
    if (session->finie) co_return;
    for (auto& s : sorties) session->poster(std::move(s));
}

void traiter_requete(Etat* etat, const std::shared_ptr<Session>& session, const Json& d) {
    const std::string type = d.value("requestType", "");
    const std::string id = d.value("requestId", "");
    const Json donnees = d.contains("requestData") ? d["requestData"] : Json::object();
    ActionFactice action = etat->scenario.gestionnaire ? etat->scenario.gestionnaire(type, donnees)
                                                       : etat->par_defaut(type, donnees);
    if (action.ignorer) return;
    std::vector<SortieWs> sorties;
    if (action.fermer) {
        sorties.push_back({SortieWs::Genre::fermeture, action.fermer->second, action.fermer->first});
    } else {
        sorties.push_back({SortieWs::Genre::texte,
                           action.texte_brut ? *action.texte_brut : reponse_requete(type, id, action).dump(), 0});
        for (const auto& evenement : action.evenements) {
            sorties.push_back({SortieWs::Genre::texte, Json{{"op", 5}, {"d", evenement}}.dump(), 0});
        }
    }
    if (action.delai.count() > 0) {
        asio::co_spawn(etat->contexte, repondre_plus_tard(session, action.delai, std::move(sorties)), asio::detached);
    } else {
        for (auto& s : sorties) session->poster(std::move(s));
    }
}

asio::awaitable<void> servir(Etat* etat, tcp::socket socket) {
    ++etat->connexions;
    if (etat->scenario.sans_upgrade) {
        etat->sans_upgrade.push_back(std::move(socket));
        co_return;
    }
    auto session = std::make_shared<Session>(std::move(socket));
    session->ws.control_callback([etat](websocket::frame_type genre, beast::string_view charge) {
        if (genre == websocket::frame_type::pong) {
            std::lock_guard v(etat->mutex);
            etat->pongs.emplace_back(charge.data(), charge.size());
        } else if (genre == websocket::frame_type::close) {
            ++etat->fermetures;
        }
    });
    auto [ec_accept] = co_await session->ws.async_accept(asio::as_tuple(asio::use_awaitable));
    if (ec_accept) co_return;
    etat->sessions.push_back(session);
    ++etat->ouvertes;
    asio::co_spawn(etat->contexte, ecrire_file_ws(session), asio::detached);

    const auto& scenario = etat->scenario;
    if (scenario.hello_brut) {
        session->poster({SortieWs::Genre::texte, *scenario.hello_brut, 0});
    } else if (!scenario.hello_jamais) {
        Json d{{"obsWebSocketVersion", "5.1.0"}, {"rpcVersion", 1}};
        if (scenario.mot_de_passe) d["authentication"] = Json{{"challenge", scenario.defi}, {"salt", scenario.sel}};
        session->poster({SortieWs::Genre::texte, Json{{"op", 0}, {"d", d}}.dump(), 0});
    }

    for (;;) {
        beast::flat_buffer tampon;
        auto [ec, n] = co_await session->ws.async_read(tampon, asio::as_tuple(asio::use_awaitable));
        if (ec) break;
        std::string texte = beast::buffers_to_string(tampon.data());
        {
            std::lock_guard v(etat->mutex);
            etat->textes.push_back(texte);
        }
        const Json message = Json::parse(texte, nullptr, false);
        if (!message.is_object()) continue;
        const int op = message.value("op", -1);
        const Json& d = message.contains("d") ? message["d"] : Json();
        if (op == 1) {
            if (scenario.mot_de_passe) {
                const bool juste = d.is_object() && d.contains("authentication") && d["authentication"].is_string() &&
                                   d["authentication"].get<std::string>() == authentification_attendue(scenario);
                if (!juste) {
                    session->poster({SortieWs::Genre::fermeture, "Authentication failed.", 4009});
                    continue;
                }
            }
            if (scenario.fermer_identify) {
                session->poster({SortieWs::Genre::fermeture, scenario.fermer_identify->second, scenario.fermer_identify->first});
            } else if (scenario.identify_brut) {
                session->poster({SortieWs::Genre::texte, *scenario.identify_brut, 0});
            } else if (!scenario.identified_jamais) {
                session->identifiee = true;
                ++etat->identifications;
                session->poster({SortieWs::Genre::texte,
                                 Json{{"op", 2}, {"d", Json{{"negotiatedRpcVersion", 1}}}}.dump(), 0});
            }
            if (scenario.muet_apres_identification) {
                // The socket stays open and unread until the server itself stops.
                asio::steady_timer gel(etat->contexte, asio::steady_timer::time_point::max());
                co_await gel.async_wait(asio::as_tuple(asio::use_awaitable));
                break;
            }
        } else if (op == 6 && session->identifiee && d.is_object()) {
            traiter_requete(etat, session, d);
        }
    }
    session->finie = true;
    session->reveil.cancel();
    etat->sessions.remove(session);
    --etat->ouvertes;
}

asio::awaitable<void> accepter(Etat* etat) {
    for (;;) {
        auto [ec, socket] = co_await etat->accepteur.async_accept(asio::as_tuple(asio::use_awaitable));
        if (ec) co_return;
        asio::co_spawn(etat->contexte, servir(etat, std::move(socket)), asio::detached);
    }
}

}  // namespace

ServeurObsFactice::ServeurObsFactice(ScenarioObs scenario) : etat_(std::make_shared<Etat>()) {
    etat_->scenario = std::move(scenario);
    const tcp::endpoint point(asio::ip::make_address("127.0.0.1"), 0);
    etat_->accepteur.open(point.protocol());
    etat_->accepteur.set_option(tcp::acceptor::reuse_address(true));
    etat_->accepteur.bind(point);
    etat_->accepteur.listen();
    asio::co_spawn(etat_->contexte, accepter(etat_.get()), asio::detached);
    etat_->fil = std::thread([e = etat_.get()] { e->contexte.run(); });
}

ServeurObsFactice::~ServeurObsFactice() {
    asio::post(etat_->contexte, [e = etat_.get()] {
        boost::system::error_code ignore;
        e->accepteur.close(ignore);
        for (auto& s : e->sessions) beast::get_lowest_layer(s->ws).socket().close(ignore);
        for (auto& s : e->sans_upgrade) s.close(ignore);
        e->contexte.stop();
    });
    etat_->fil.join();
}

std::uint16_t ServeurObsFactice::port() const { return etat_->accepteur.local_endpoint().port(); }
std::string ServeurObsFactice::url() const { return "ws://127.0.0.1:" + std::to_string(port()) + "/"; }

void ServeurObsFactice::envoyer_texte(std::string texte) { etat_->a_toutes({SortieWs::Genre::texte, std::move(texte), 0}); }
void ServeurObsFactice::envoyer_evenement(std::string type, Json donnees) {
    Json d{{"eventType", std::move(type)}, {"eventIntent", 1}};
    if (!donnees.is_null()) d["eventData"] = std::move(donnees);
    envoyer_texte(Json{{"op", 5}, {"d", d}}.dump());
}
void ServeurObsFactice::pinger(std::string charge) { etat_->a_toutes({SortieWs::Genre::ping, std::move(charge), 0}); }
void ServeurObsFactice::fermer_tous(std::uint16_t code, std::string raison) {
    etat_->a_toutes({SortieWs::Genre::fermeture, std::move(raison), code});
}
void ServeurObsFactice::couper_tous() { etat_->a_toutes({SortieWs::Genre::coupure, {}, 0}); }

std::vector<std::string> ServeurObsFactice::textes_recus() const {
    std::lock_guard v(etat_->mutex);
    return etat_->textes;
}
std::vector<std::string> ServeurObsFactice::pongs_recus() const {
    std::lock_guard v(etat_->mutex);
    return etat_->pongs;
}
std::uint64_t ServeurObsFactice::connexions() const { return etat_->connexions; }
std::uint64_t ServeurObsFactice::identifications() const { return etat_->identifications; }
std::uint64_t ServeurObsFactice::sessions_ouvertes() const { return etat_->ouvertes; }
std::uint64_t ServeurObsFactice::fermetures_recues() const { return etat_->fermetures; }

std::chrono::nanoseconds ServeurObsFactice::temps_cpu() const {
    clockid_t horloge;
    if (pthread_getcpuclockid(const_cast<std::thread&>(etat_->fil).native_handle(), &horloge) != 0) return {};
    timespec ts{};
    clock_gettime(horloge, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

bool ServeurObsFactice::attendre(const std::function<bool()>& condition, std::chrono::milliseconds limite) {
    return attendre_que(condition, limite);
}

}  // namespace aides
