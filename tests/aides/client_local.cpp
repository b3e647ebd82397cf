#include "aides/client_local.hpp"

#include <algorithm>
#include <cctype>

#include <future>

#include <boost/asio/connect.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "lib/runtime.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace aides {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using asio::ip::tcp;

std::uint16_t port_libre() {
    asio::io_context contexte;
    tcp::acceptor accepteur(contexte, {asio::ip::address_v4::loopback(), 0});
    return accepteur.local_endpoint().port();
}

Resultat<std::uint16_t> demarrer_sur_port_libre(Runtime& runtime, ServeurDiffusion& serveur) {
    return demarrer_sur_port(runtime, serveur, port_libre());
}

Resultat<std::uint16_t> demarrer_sur_port(Runtime& runtime, ServeurDiffusion& serveur, std::uint16_t port) {
    return demarrer_avec(runtime, serveur, {.port_prefere = port, .liberation = {}, .pause_apres_liberation = {}});
}

Resultat<std::uint16_t> demarrer_avec(Runtime& runtime, ServeurDiffusion& serveur, OptionsDemarrage options) {
    auto futur = asio::co_spawn(runtime.executeur(), serveur.demarrer(runtime.pool_bloquant(), std::move(options)),
                                asio::use_future);
    if (futur.wait_for(std::chrono::seconds(30)) != std::future_status::ready) return echec("démarrage sans fin");
    return futur.get();
}

std::optional<std::string> ReponseBrute::entete(std::string_view nom) const {
    for (const auto& [n, v] : entetes) {
        if (n == nom) return v;
    }
    return std::nullopt;
}

Resultat<ReponseBrute> requete_http(std::uint16_t port, std::string methode, std::string cible,
                                    std::vector<std::pair<std::string, std::string>> entetes, std::string corps) {
    asio::io_context contexte;
    beast::tcp_stream flux(contexte);
    flux.expires_after(std::chrono::seconds(10));
    boost::system::error_code ec;
    flux.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port), ec);
    if (ec) return echec(ec.message());
    beast::http::request<beast::http::string_body> requete;
    requete.method_string(methode);
    requete.target(cible);
    requete.version(11);
    requete.set(beast::http::field::host, "127.0.0.1:" + std::to_string(port));
    for (const auto& [nom, valeur] : entetes) requete.set(nom, valeur);
    requete.body() = std::move(corps);
    // A caller that names its own Content-Length sends a body of another size on purpose.
    if (requete.find(beast::http::field::content_length) == requete.end()) requete.prepare_payload();
    beast::http::write(flux, requete, ec);
    if (ec) return echec(ec.message());
    beast::flat_buffer tampon;
    beast::http::response_parser<beast::http::string_body> analyseur;
    analyseur.body_limit(1024 * 1024 * 1024);
    analyseur.skip(methode == "HEAD");
    beast::http::read(flux, tampon, analyseur, ec);
    if (ec) return echec(ec.message());
    ReponseBrute reponse;
    reponse.statut = analyseur.get().result_int();
    for (const auto& champ : analyseur.get()) {
        std::string nom(champ.name_string());
        std::ranges::transform(nom, nom.begin(), [](unsigned char c) { return std::tolower(c); });
        reponse.entetes.emplace_back(std::move(nom), std::string(champ.value()));
    }
    reponse.corps = analyseur.get().body();
    return reponse;
}

struct ClientWebSocket::Etat {
    asio::io_context contexte;
    websocket::stream<beast::tcp_stream> ws{contexte};
    beast::flat_buffer tampon;
    std::optional<std::string> pong;
    int pings = 0;
    bool lecture_en_cours = false;
    bool lecture_finie = false;
    boost::system::error_code erreur_lecture;

    void lancer_lecture() {
        if (lecture_en_cours) return;
        lecture_en_cours = true;
        lecture_finie = false;
        tampon.clear();
        ws.async_read(tampon, [this](boost::system::error_code ec, std::size_t) {
            erreur_lecture = ec;
            lecture_finie = true;
        });
    }

    // Runs the context until `fini` or the delay; false on time-out (pending operations are cancelled).
    template <class Fini>
    bool executer(std::chrono::milliseconds delai, Fini fini) {
        contexte.restart();
        const auto limite = std::chrono::steady_clock::now() + delai;
        while (!fini() && std::chrono::steady_clock::now() < limite) {
            contexte.run_one_until(limite);
        }
        if (fini()) return true;
        // A read that a cancellation does not reach (Beast may be between frames, answering a ping) ends
        // when its socket closes; either way the wait stays bounded.
        beast::get_lowest_layer(ws).cancel();
        contexte.restart();
        contexte.run_for(std::chrono::seconds(1));
        if (lecture_en_cours && !lecture_finie) {
            boost::system::error_code ignore;
            beast::get_lowest_layer(ws).socket().close(ignore);
            contexte.restart();
            contexte.run_for(std::chrono::seconds(1));
        }
        return false;
    }
};

ClientWebSocket::ClientWebSocket(std::unique_ptr<Etat> etat) : etat_(std::move(etat)) {}
ClientWebSocket::~ClientWebSocket() {
    boost::system::error_code ignore;
    beast::get_lowest_layer(etat_->ws).socket().close(ignore);
}

Resultat<std::unique_ptr<ClientWebSocket>> ClientWebSocket::connecter(std::uint16_t port, std::string chemin,
                                                                     Options options) {
    auto etat = std::make_unique<Etat>();
    boost::system::error_code ec;
    beast::get_lowest_layer(etat->ws).expires_after(std::chrono::seconds(10));
    beast::get_lowest_layer(etat->ws).connect(tcp::endpoint(asio::ip::address_v4::loopback(), port), ec);
    if (ec) return echec(ec.message());
    etat->ws.set_option(websocket::stream_base::decorator([origine = options.origine](websocket::request_type& r) {
        if (origine) r.set(beast::http::field::origin, *origine);
    }));
    websocket::response_type reponse;
    etat->ws.handshake(reponse, options.hote.value_or("127.0.0.1:" + std::to_string(port)), chemin, ec);
    if (ec) return echec("statut " + std::to_string(reponse.result_int()));
    beast::get_lowest_layer(etat->ws).expires_never();
    Etat* brut = etat.get();
    etat->ws.control_callback([brut](websocket::frame_type genre, beast::string_view charge) {
        if (genre == websocket::frame_type::pong) brut->pong = std::string(charge);
        if (genre == websocket::frame_type::ping) ++brut->pings;
    });
    return std::unique_ptr<ClientWebSocket>(new ClientWebSocket(std::move(etat)));
}

Resultat<void> ClientWebSocket::envoyer(const std::string& texte) {
    boost::system::error_code ec;
    etat_->ws.text(true);
    etat_->ws.write(asio::buffer(texte), ec);
    if (ec) return echec(ec.message());
    return {};
}

Resultat<void> ClientWebSocket::envoyer_binaire(const std::string& octets) {
    boost::system::error_code ec;
    etat_->ws.binary(true);
    etat_->ws.write(asio::buffer(octets), ec);
    if (ec) return echec(ec.message());
    return {};
}

std::optional<std::string> ClientWebSocket::lire(std::chrono::milliseconds delai) {
    etat_->lancer_lecture();
    if (!etat_->executer(delai, [&] { return etat_->lecture_finie; })) return std::nullopt;
    etat_->lecture_en_cours = false;
    if (etat_->erreur_lecture) return std::nullopt;
    return beast::buffers_to_string(etat_->tampon.data());
}

std::optional<std::string> ClientWebSocket::ping(const std::string& charge, std::chrono::milliseconds delai) {
    etat_->pong.reset();
    boost::system::error_code ec;
    etat_->ws.ping(websocket::ping_data(charge.c_str()), ec);
    if (ec) return std::nullopt;
    etat_->lancer_lecture();
    if (!etat_->executer(delai, [&] { return etat_->lecture_finie || etat_->pong.has_value(); })) return std::nullopt;
    return etat_->pong;
}

int ClientWebSocket::pings_recus() const { return etat_->pings; }

bool ClientWebSocket::attendre_pings(int n, std::chrono::milliseconds delai) {
    if (etat_->pings >= n) return true;
    etat_->lancer_lecture();
    return etat_->executer(delai, [&] { return etat_->pings >= n || etat_->lecture_finie; }) && etat_->pings >= n;
}

}  // namespace aides
