#include "serveur/relais_websocket.hpp"

#include <atomic>
#include <chrono>

#include <boost/asio/as_tuple.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include "lib/journal.hpp"
#include "serveur/regles_http.hpp"

namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

constexpr auto avec_tuple = asio::as_tuple(asio::use_awaitable);

// One connection. The writer (the relay task itself) and the reader run on the connection's strand;
// the ring's publishers wake the writer from their own threads through `reveiller`.
struct SessionWs {
    explicit SessionWs(beast::tcp_stream flux) : ws(std::move(flux)), reveil(ws.get_executor()) {}

    websocket::stream<beast::tcp_stream> ws;
    asio::steady_timer reveil;
    std::atomic<bool> signale{false};
    bool lecture_finie = false;
    std::unique_ptr<CanalDiffusion::Abonnement> abonnement;           // "/etat"
    std::unique_ptr<CanalCostream::Abonnement> abonnement_costream;   // "/costream"
    std::unique_ptr<RegistreConnexions::Inscription> inscription;
};

// Ends the connection from any thread: its reader and writer fail and the relay ends.
std::function<void()> fermeture(const std::shared_ptr<SessionWs>& session) {
    return [faible = std::weak_ptr<SessionWs>(session)] {
        auto s = faible.lock();
        if (!s) return;
        asio::post(s->ws.get_executor(), [s] {
            boost::system::error_code ignore;
            beast::get_lowest_layer(s->ws).socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignore);
            beast::get_lowest_layer(s->ws).close();
            s->reveil.cancel();
        });
    };
}

constexpr std::string_view raison_retard_costream = "Client co-stream trop lent : messages non remis, reconnexion nécessaire";

// A "/costream" client that fell behind past its bound: told why in a close frame, and cut off if it
// does not take even that within the write time-out.
asio::awaitable<void> fermer_en_retard(SessionWs& s, std::chrono::milliseconds delai) {
    asio::steady_timer limite(s.ws.get_executor(), delai);
    limite.async_wait([&s](boost::system::error_code ec) {
        if (!ec) beast::get_lowest_layer(s.ws).close();
    });
    const websocket::close_reason raison(websocket::close_code::policy_error,
                                         beast::string_view(raison_retard_costream.data(), raison_retard_costream.size()));
    co_await s.ws.async_close(raison, avec_tuple);
    limite.cancel();
}

// Called by a publisher: at most one wake-up in flight per connection.
std::function<void()> reveiller(const std::shared_ptr<SessionWs>& session) {
    return [faible = std::weak_ptr<SessionWs>(session)] {
        auto s = faible.lock();
        if (!s || s->signale.exchange(true)) return;
        asio::post(s->ws.get_executor(), [s] { s->reveil.cancel(); });
    };
}

void publier_costream(ServeurDiffusion& etat, std::string_view texte) {
    auto serialise = regles_http::json_client_normalise(texte);
    if (!serialise) return;
    etat.canal_costream().publier(std::make_shared<const std::string>(std::move(*serialise)));
}

// Reads the client's frames until the stream ends. Pings are answered by the WebSocket layer (a pong
// with the same payload); on "/costream" every valid JSON text is published to all clients, the sender
// included; everything else is dropped.
asio::awaitable<void> lire(std::shared_ptr<SessionWs> s, GenreRelais genre, std::shared_ptr<ServeurDiffusion> etat) {
    beast::flat_buffer tampon;
    for (;;) {
        auto [ec, n] = co_await s->ws.async_read(tampon, avec_tuple);
        if (ec) break;
        if (genre == GenreRelais::costream && s->ws.got_text()) {
            const auto donnees = tampon.cdata();
            publier_costream(*etat, std::string_view(static_cast<const char*>(donnees.data()), donnees.size()));
        }
        tampon.consume(tampon.size());
    }
    s->lecture_finie = true;
    s->reveil.cancel();
    // A writer stuck on a client that no longer reads must not outlive the connection.
    beast::get_lowest_layer(s->ws).cancel();
}

asio::awaitable<bool> envoyer(SessionWs& s, const TexteDiffuse& texte) {
    s.ws.text(true);
    auto [ec, n] = co_await s.ws.async_write(asio::buffer(*texte), avec_tuple);
    co_return !ec;
}

asio::awaitable<void> relais(GenreRelais genre, std::shared_ptr<SessionWs> s,
                             boost::beast::http::request<boost::beast::http::string_body> requete,
                             std::shared_ptr<ServeurDiffusion> etat, ParametresRelais parametres) {
    const auto periode_ping = parametres.periode_ping;
    constexpr std::string_view cible = ServeurDiffusion::cible;
    const std::string_view route = genre == GenreRelais::etat ? "/etat" : "/costream";
    beast::get_lowest_layer(s->ws).expires_never();
    s->ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    s->ws.read_message_max(regles_http::limite_corps);
    // The subscription exists before the client sees the handshake answer: whatever is published once
    // its connection is open reaches it. Subscribing and reading the stored values happen in one step,
    // so no publication is missed or sent twice.
    std::vector<TexteDiffuse> initiaux;
    if (genre == GenreRelais::etat) {
        auto abonnement = etat->abonner_etat(reveiller(s));
        s->abonnement = std::move(abonnement.abonnement);
        initiaux = std::move(abonnement.initiaux);
    } else {
        s->abonnement_costream = etat->canal_costream().abonner(reveiller(s));
    }
    auto [ec_accept] = co_await s->ws.async_accept(requete, avec_tuple);
    if (ec_accept) co_return;

    if (genre == GenreRelais::costream) journal::info(cible, "[Serveur] Client WebSocket /costream connecté");
    for (const auto& initial : initiaux) {
        if (!co_await envoyer(*s, initial)) co_return;
    }

    asio::co_spawn(s->ws.get_executor(), lire(s, genre, etat), asio::detached);

    // Pings go out on a fixed schedule (30 s); ticks missed while a send was stuck go out one per pass.
    auto prochain_ping = std::chrono::steady_clock::now() + periode_ping;
    std::vector<TexteDiffuse> a_envoyer;
    while (!s->lecture_finie) {
        s->signale.store(false);
        bool en_retard = false;
        if (genre == GenreRelais::etat) {
            auto prise = s->abonnement->prendre();
            if (prise.perdus > 0) {
                // A client that fell behind goes on at once with the current state (snapshot, overlays,
                // chat) instead of older values; momentary ones in between are lost for it.
                a_envoyer = etat->rattraper_etat(*s->abonnement);
            } else if (prise.valeur) {
                a_envoyer.assign(1, std::move(prise.valeur));
            }
        } else {
            // Every co-stream message matters: all of them in order, or the connection ends.
            en_retard = s->abonnement_costream->prendre(a_envoyer);
        }
        bool envoye = true;
        for (const auto& valeur : a_envoyer) {
            if (!(envoye = co_await envoyer(*s, valeur))) break;
        }
        if (!envoye) break;
        if (en_retard) {
            journal::attention(cible, "[Serveur] Client WebSocket /costream trop lent, déconnecté");
            co_await fermer_en_retard(*s, parametres.delai_ecriture);
            break;
        }
        const bool actif = !a_envoyer.empty();
        a_envoyer.clear();
        if (std::chrono::steady_clock::now() >= prochain_ping) {
            prochain_ping += periode_ping;
            auto [ec] = co_await s->ws.async_ping({}, avec_tuple);
            if (ec) break;
            continue;
        }
        if (actif) continue;
        s->reveil.expires_at(prochain_ping);
        co_await s->reveil.async_wait(avec_tuple);
    }
    journal::info(cible, "[Serveur] Client WebSocket {} déconnecté", route);
    s->abonnement.reset();
    s->abonnement_costream.reset();
    boost::system::error_code ignore;
    beast::get_lowest_layer(s->ws).socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignore);
    beast::get_lowest_layer(s->ws).cancel();
}

}  // namespace

void lancer_relais(GenreRelais genre, beast::tcp_stream flux,
                   boost::beast::http::request<boost::beast::http::string_body> requete,
                   std::shared_ptr<ServeurDiffusion> etat, ParametresRelais parametres,
                   std::unique_ptr<RegistreConnexions::Inscription> inscription) {
    auto session = std::make_shared<SessionWs>(std::move(flux));
    session->inscription = std::move(inscription);
    session->inscription->changer_fermeture(fermeture(session));
    auto executeur = session->ws.get_executor();
    asio::co_spawn(executeur, relais(genre, std::move(session), std::move(requete), std::move(etat), parametres),
                   asio::detached);
}
