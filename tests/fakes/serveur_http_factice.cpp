#include "fakes/serveur_http_factice.hpp"

#include <future>
#include <map>
#include <set>
#include <thread>
#include <type_traits>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <fmt/format.h>

#include "fakes/file_ws_factice.hpp"
#include "lib/asio.hpp"

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace aides {

struct SessionWsFactice::Etat : FileWsFactice {
    using FileWsFactice::FileWsFactice;
    bool fermeture_recue = false;
    std::string cible;  // set before any handler runs, then only read
};

namespace {

void poster(const std::weak_ptr<SessionWsFactice::Etat>& faible, SortieWs sortie) {
    auto etat = faible.lock();
    if (!etat) return;
    auto executeur = etat->ws.get_executor();
    asio::post(executeur, [etat = std::move(etat), sortie = std::move(sortie)]() mutable {
        if (!etat->finie) etat->poster(std::move(sortie));
    });
}

}  // namespace

void SessionWsFactice::envoyer_texte(std::string texte) { poster(etat_, {SortieWs::Genre::texte, std::move(texte)}); }
void SessionWsFactice::envoyer_binaire(std::string octets) {
    poster(etat_, {SortieWs::Genre::binaire, std::move(octets)});
}
void SessionWsFactice::pinger(std::string charge) { poster(etat_, {SortieWs::Genre::ping, std::move(charge)}); }
void SessionWsFactice::fermer() { poster(etat_, {SortieWs::Genre::fermeture, {}}); }
void SessionWsFactice::fermer(std::uint16_t code, std::string motif) {
    poster(etat_, {SortieWs::Genre::fermeture, std::move(motif), code});
}
std::string SessionWsFactice::cible() const {
    const auto etat = etat_.lock();
    return etat ? etat->cible : std::string();
}
void SessionWsFactice::couper() { poster(etat_, {SortieWs::Genre::coupure, {}}); }

struct ServeurHttpFactice::Etat {
    Gestionnaire gestionnaire;
    std::map<std::string, GestionnaireWs, std::less<>> websockets;  // by path
    std::optional<asio::ssl::context> tls;
    // The open connections, touched on the server's thread only. Declared before the context: destroying
    // the context ends the connections' coroutines, which take themselves out of it.
    std::set<tcp::socket*> sockets;
    std::set<SessionWsFactice::Etat*> sessions_ws;
    asio::io_context contexte;
    // Keeps the thread running while the service is interrupted (nothing to accept then).
    asio::executor_work_guard<asio::io_context::executor_type> garde = asio::make_work_guard(contexte);
    tcp::acceptor accepteur{contexte};
    std::uint16_t port = 0;
    std::thread fil;
    mutable std::mutex mutex;
    std::vector<RequeteFactice> requetes;
    std::atomic<std::uint64_t> connexions{0};
};

namespace {

asio::awaitable<void> servir_websocket(ServeurHttpFactice::Etat* etat, tcp::socket socket,
                                       http::request<http::string_body> requete, const GestionnaireWs& gestionnaire) {
    auto session = std::make_shared<SessionWsFactice::Etat>(std::move(socket));
    session->cible = std::string(requete.target());
    etat->sessions_ws.insert(session.get());
    const struct Retrait {
        ServeurHttpFactice::Etat* etat;
        SessionWsFactice::Etat* session;
        ~Retrait() { etat->sessions_ws.erase(session); }
    } retrait{etat, session.get()};
    session->ws.control_callback([s = session.get(), &gestionnaire,
                                  faible = std::weak_ptr<SessionWsFactice::Etat>(session)](websocket::frame_type genre,
                                                                                          beast::string_view charge) {
        if (genre == websocket::frame_type::close) s->fermeture_recue = true;
        if (genre == websocket::frame_type::pong && gestionnaire.pong) {
            gestionnaire.pong(SessionWsFactice(faible), std::string(charge.data(), charge.size()));
        }
    });
    auto [ec_accept] = co_await session->ws.async_accept(requete, asio::as_tuple(asio::use_awaitable));
    if (ec_accept) co_return;
    const SessionWsFactice poignee{std::weak_ptr<SessionWsFactice::Etat>(session)};
    asio::co_spawn(session->ws.get_executor(), ecrire_file_ws(session), asio::detached);
    if (gestionnaire.ouverture) gestionnaire.ouverture(poignee);
    for (;;) {
        beast::flat_buffer tampon;
        auto [ec, n] = co_await session->ws.async_read(tampon, asio::as_tuple(asio::use_awaitable));
        if (ec) break;
        if (gestionnaire.message) gestionnaire.message(poignee, beast::buffers_to_string(tampon.data()), session->ws.got_text());
    }
    session->finie = true;
    session->reveil.cancel();
    if (gestionnaire.fin) gestionnaire.fin(poignee, session->fermeture_recue);
}

template <class Flux>
asio::awaitable<void> servir(ServeurHttpFactice::Etat* etat, Flux& flux, std::uint64_t numero) {
    beast::flat_buffer tampon;
    for (;;) {
        http::request_parser<http::string_body> analyseur;
        analyseur.body_limit(64 * 1024 * 1024);
        auto [erreur, n] = co_await http::async_read(flux, tampon, analyseur, asio::as_tuple(asio::use_awaitable));
        if (erreur) co_return;
        auto& requete = analyseur.get();
        if constexpr (std::is_same_v<Flux, tcp::socket>) {  // WebSocket routes are served in clear only
            if (websocket::is_upgrade(requete)) {
                const auto chemin = std::string_view(requete.target()).substr(0, requete.target().find('?'));
                if (const auto ws = etat->websockets.find(chemin); ws != etat->websockets.end()) {
                    etat->sockets.erase(&flux);
                    co_await servir_websocket(etat, std::move(flux), analyseur.release(), ws->second);
                    co_return;
                }
            }
        }
        RequeteFactice vue{std::string(requete.method_string()), std::string(requete.target()), {}, requete.body(), numero};
        for (const auto& champ : requete) {
            std::string nom(champ.name_string());
            for (auto& c : nom) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            vue.entetes.emplace_back(std::move(nom), std::string(champ.value()));
        }
        {
            std::lock_guard verrou(etat->mutex);
            etat->requetes.push_back(vue);
        }
        const ReponseFactice reponse = etat->gestionnaire(vue);
        if (reponse.delai.count() > 0) {
            asio::steady_timer minuterie(flux.get_executor(), reponse.delai);
            co_await minuterie.async_wait(asio::as_tuple(asio::use_awaitable));
        }
        if (reponse.couper) co_return;
        http::response<http::string_body> sortie{static_cast<http::status>(reponse.statut), requete.version()};
        bool type_donne = false;
        for (const auto& [nom, valeur] : reponse.entetes) {
            sortie.set(nom, valeur);
            if (beast::iequals(nom, "content-type")) type_donne = true;
        }
        if (!type_donne) sortie.set(http::field::content_type, "application/json");
        if (sortie[http::field::content_type].empty()) sortie.erase(http::field::content_type);
        sortie.body() = reponse.corps;
        sortie.keep_alive(requete.keep_alive() && !reponse.longueur_annoncee);
        if (reponse.longueur_annoncee) {
            sortie.content_length(*reponse.longueur_annoncee);
        } else if (reponse.fragmente) {
            sortie.chunked(true);
        } else {
            sortie.prepare_payload();
        }
        http::response_serializer<http::string_body> serialiseur{sortie};
        if (reponse.delai_corps.count() > 0 || reponse.longueur_annoncee) {
            auto [erreur_entete, e] =
                co_await http::async_write_header(flux, serialiseur, asio::as_tuple(asio::use_awaitable));
            if (erreur_entete) co_return;
        }
        if (reponse.delai_corps.count() > 0) {
            asio::steady_timer minuterie(flux.get_executor(), reponse.delai_corps);
            co_await minuterie.async_wait(asio::as_tuple(asio::use_awaitable));
        }
        if (reponse.longueur_annoncee) {
            // Beast checks the body against the announced length: the body goes out on its own.
            co_await asio::async_write(flux, asio::buffer(reponse.corps), asio::as_tuple(asio::use_awaitable));
            co_return;
        }
        auto [erreur_ecriture, m] = co_await http::async_write(flux, serialiseur, asio::as_tuple(asio::use_awaitable));
        if (erreur_ecriture || !sortie.keep_alive()) co_return;
    }
}

// Registers the connection's socket for `interrompre` while it serves.
template <class Flux>
asio::awaitable<void> servir_inscrit(ServeurHttpFactice::Etat* etat, Flux& flux, tcp::socket& socket) {
    const std::uint64_t numero = ++etat->connexions;
    etat->sockets.insert(&socket);
    const struct Retrait {
        ServeurHttpFactice::Etat* etat;
        tcp::socket* socket;
        ~Retrait() { etat->sockets.erase(socket); }
    } retrait{etat, &socket};
    co_await servir(etat, flux, numero);
}

asio::awaitable<void> accueillir(ServeurHttpFactice::Etat* etat, tcp::socket socket) {
    if (!etat->tls) co_return co_await servir_inscrit(etat, socket, socket);
    asio::ssl::stream<tcp::socket> flux(std::move(socket), *etat->tls);
    auto [erreur] = co_await flux.async_handshake(asio::ssl::stream_base::server, asio::as_tuple(asio::use_awaitable));
    if (erreur) co_return;
    co_await servir_inscrit(etat, flux, flux.next_layer());
}

void ecouter(ServeurHttpFactice::Etat* etat) {
    const tcp::endpoint adresse(asio::ip::make_address("127.0.0.1"), etat->port);
    etat->accepteur.open(adresse.protocol());
    etat->accepteur.set_option(tcp::acceptor::reuse_address(true));
    etat->accepteur.bind(adresse);
    etat->accepteur.listen();
    etat->port = etat->accepteur.local_endpoint().port();
}

// Runs `travail` on the server's thread and waits for it.
template <class F>
void sur_le_fil(ServeurHttpFactice::Etat* etat, F travail) {
    std::promise<void> fait;
    asio::post(etat->contexte, [&] {
        travail();
        fait.set_value();
    });
    fait.get_future().wait();
}

asio::awaitable<void> accepter(ServeurHttpFactice::Etat* etat) {
    for (;;) {
        auto [erreur, socket] = co_await etat->accepteur.async_accept(asio::as_tuple(asio::use_awaitable));
        if (erreur) co_return;
        asio::co_spawn(etat->contexte, accueillir(etat, std::move(socket)), asio::detached);
    }
}

}  // namespace

void InterceptionFactice::fixer(Fonction fonction) {
    std::lock_guard verrou(mutex_);
    fonction_ = std::move(fonction);
}

std::optional<ReponseFactice> InterceptionFactice::essayer(const RequeteFactice& requete) const {
    Fonction fonction;
    {
        std::lock_guard verrou(mutex_);
        fonction = fonction_;
    }
    // Called without the lock: the test's function may take its own.
    return fonction ? fonction(requete) : std::nullopt;
}

ReponseFactice reponse_json(int statut, const Json& corps) { return ReponseFactice{statut, corps.dump()}; }

namespace {

std::string decoder_formulaire(std::string_view texte) {
    std::string sortie;
    for (std::size_t i = 0; i < texte.size(); ++i) {
        const char c = texte[i];
        if (c == '+') {
            sortie += ' ';
        } else if (c == '%' && i + 2 < texte.size()) {
            sortie += static_cast<char>(std::stoi(std::string(texte.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            sortie += c;
        }
    }
    return sortie;
}

}  // namespace

PairesRequete paires_requete(std::string_view cible) {
    PairesRequete paires;
    const auto debut = cible.find('?');
    if (debut == std::string_view::npos) return paires;
    std::string_view reste = cible.substr(debut + 1);
    while (!reste.empty()) {
        const auto fin = reste.find('&');
        const std::string_view paire = reste.substr(0, fin);
        const auto egal = paire.find('=');
        paires.emplace_back(decoder_formulaire(paire.substr(0, egal)),
                            egal == std::string_view::npos ? "" : decoder_formulaire(paire.substr(egal + 1)));
        if (fin == std::string_view::npos) break;
        reste.remove_prefix(fin + 1);
    }
    return paires;
}

std::optional<std::string> valeur_requete(const PairesRequete& paires, std::string_view cle) {
    for (const auto& [c, v] : paires) {
        if (c == cle) return v;
    }
    return std::nullopt;
}

std::string RequeteFactice::entete(std::string_view nom) const {
    for (const auto& [n, v] : entetes) {
        if (n == nom) return v;
    }
    return {};
}

ServeurHttpFactice::ServeurHttpFactice(Gestionnaire gestionnaire, std::optional<IdentiteTls> tls)
    : etat_(std::make_unique<Etat>()) {
    etat_->gestionnaire = std::move(gestionnaire);
    if (tls) {
        auto& contexte = etat_->tls.emplace(asio::ssl::context::tls_server);
        contexte.use_certificate_chain_file(tls->certificat);
        contexte.use_private_key_file(tls->cle, asio::ssl::context::pem);
    }
    ecouter(etat_.get());
    asio::co_spawn(etat_->contexte, accepter(etat_.get()), asio::detached);
    etat_->fil = std::thread([e = etat_.get()] { e->contexte.run(); });
}

ServeurHttpFactice::~ServeurHttpFactice() {
    etat_->contexte.stop();
    etat_->fil.join();
}

std::uint16_t ServeurHttpFactice::port() const { return etat_->port; }

std::string ServeurHttpFactice::base() const {
    return fmt::format("{}://127.0.0.1:{}", etat_->tls ? "https" : "http", port());
}

std::vector<RequeteFactice> ServeurHttpFactice::requetes() const {
    std::lock_guard verrou(etat_->mutex);
    return etat_->requetes;
}

std::uint64_t ServeurHttpFactice::connexions() const { return etat_->connexions.load(); }

void ServeurHttpFactice::accepter_websocket(std::string chemin, GestionnaireWs gestionnaire) {
    sur_le_fil(etat_.get(), [&, e = etat_.get()] { e->websockets.insert_or_assign(std::move(chemin), std::move(gestionnaire)); });
}

void ServeurHttpFactice::interrompre() {
    sur_le_fil(etat_.get(), [e = etat_.get()] {
        boost::system::error_code ignoree;
        e->accepteur.close(ignoree);
        for (tcp::socket* socket : e->sockets) socket->close(ignoree);
        for (auto* session : e->sessions_ws) beast::get_lowest_layer(session->ws).socket().close(ignoree);
    });
}

void ServeurHttpFactice::reprendre() {
    sur_le_fil(etat_.get(), [e = etat_.get()] {
        ecouter(e);
        asio::co_spawn(e->contexte, accepter(e), asio::detached);
    });
}

}  // namespace aides
