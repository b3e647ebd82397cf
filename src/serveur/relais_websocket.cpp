#include "serveur/relais_websocket.hpp"

#include <atomic>
#include <chrono>

#include <boost/asio/as_tuple.hpp>
#include <boost/beast/http.hpp>

#include "lib/journal.hpp"
#include "serveur/regles_http.hpp"
#include "serveur/trames_websocket.hpp"

namespace beast = boost::beast;
namespace http = beast::http;

namespace {

constexpr auto avec_tuple = asio::as_tuple(asio::use_awaitable);
constexpr std::string_view cible = ServeurDiffusion::cible;

// Everything a pass of the writer sends, in one system call: control frames first, then the values in
// publication order, each a text frame sharing the published text. `tampons` is what is still to be
// written of it.
struct Envoi {
    std::vector<std::string> controles;
    std::vector<TexteDiffuse> valeurs;
    std::string fermeture;  // a close frame of ours, after the values it follows
    std::vector<trames_ws::Entete> entetes;
    std::vector<asio::const_buffer> tampons;

    bool vide() const { return controles.empty() && valeurs.empty() && fermeture.empty(); }
    void preparer() {
        entetes.clear();
        tampons.clear();
        entetes.reserve(valeurs.size());
        tampons.reserve(controles.size() + 2 * valeurs.size() + 1);
        for (const auto& c : controles) tampons.push_back(asio::buffer(c));
        for (const auto& v : valeurs) {
            entetes.push_back(trames_ws::entete(trames_ws::Opcode::texte, v->size()));
            tampons.push_back(asio::buffer(entetes.back().octets.data(), entetes.back().taille));
            tampons.push_back(asio::buffer(*v));
        }
        if (!fermeture.empty()) tampons.push_back(asio::buffer(fermeture));
    }
    // Drops the `n` bytes the socket took from the front of `tampons`.
    void consommer(std::size_t n) {
        std::size_t entiers = 0;
        while (entiers < tampons.size() && n >= tampons[entiers].size()) n -= tampons[entiers++].size();
        tampons.erase(tampons.begin(), tampons.begin() + static_cast<std::ptrdiff_t>(entiers));
        if (n > 0) tampons.front() += n;
    }
    void vider() {
        controles.clear();
        valeurs.clear();
        fermeture.clear();
        entetes.clear();
        tampons.clear();
    }
};

// One connection. The writer (the relay task itself) and the reader run on the connection's strand;
// the channels' publishers wake the writer from their own threads through `reveiller`.
struct SessionWs {
    SessionWs(beast::tcp_stream f, std::shared_ptr<ServeurDiffusion> e)
        : flux(std::move(f)), reveil(flux.get_executor()), etat(std::move(e)) {}

    beast::tcp_stream flux;
    asio::steady_timer reveil;
    const std::shared_ptr<ServeurDiffusion> etat;
    std::atomic<bool> signale{false};
    bool lecture_finie = false;
    // False only while the relay task sleeps on `reveil` with nothing left to write.
    bool tache_active = true;
    // "/etat" on a socket set not to block: the wake-up path may write.
    bool ecriture_directe = false;
    Envoi envoi;
    // Complete control frames (pongs, the answer to a close) the reader asks the writer to send first.
    std::vector<std::string> controles;
    std::unique_ptr<CanalDiffusion::Abonnement> abonnement;          // "/etat"
    std::unique_ptr<CanalCostream::Abonnement> abonnement_costream;  // "/costream"
    std::unique_ptr<RegistreConnexions::Inscription> inscription;
};

// What "/etat" has for this client: every value in order, or, for a client that fell behind the ring,
// the current state at once (snapshot, overlays, chat) in place of the values it missed.
void prendre_etat(SessionWs& s, std::vector<TexteDiffuse>& valeurs) {
    for (std::size_t i = 0; i < CanalDiffusion::capacite; ++i) {
        auto prise = s.abonnement->prendre();
        if (prise.perdus > 0) {
            valeurs = s.etat->rattraper_etat(*s.abonnement);
            return;
        }
        if (!prise.valeur) return;
        valeurs.push_back(std::move(prise.valeur));
    }
}

// On the connection's strand, after a publication. While the relay task sleeps with nothing to write,
// the values go out from here by a write that does not wait, as a single-threaded server would write
// them: one hop from the publisher, no resumption of the task. The task is woken for anything else:
// control frames, what the socket did not take, or when it is already at work (it then takes the values
// itself before it sleeps again).
void ecrire_ou_reveiller(SessionWs& s) {
    if (s.tache_active || !s.ecriture_directe || s.lecture_finie || !s.controles.empty()) {
        s.reveil.cancel();
        return;
    }
    s.signale.store(false);
    prendre_etat(s, s.envoi.valeurs);
    if (s.envoi.valeurs.empty()) return;
    s.envoi.preparer();
    boost::system::error_code ec;
    while (!s.envoi.tampons.empty()) {
        const auto n = s.flux.socket().write_some(s.envoi.tampons, ec);
        if (ec) break;
        s.envoi.consommer(n);
    }
    if (s.envoi.tampons.empty()) {
        s.envoi.vider();
        return;
    }
    // The task writes the rest (or meets the same error and ends).
    s.tache_active = true;
    s.reveil.cancel();
}

// Called by a publisher: at most one wake-up in flight per connection.
std::function<void()> reveiller(const std::shared_ptr<SessionWs>& session) {
    return [faible = std::weak_ptr<SessionWs>(session)] {
        auto s = faible.lock();
        if (!s || s->signale.exchange(true)) return;
        asio::dispatch(s->flux.get_executor(), [s] { ecrire_ou_reveiller(*s); });
    };
}

// Ends the connection from any thread: its reader and writer fail and the relay ends.
std::function<void()> fermeture(const std::shared_ptr<SessionWs>& session) {
    return [faible = std::weak_ptr<SessionWs>(session)] {
        auto s = faible.lock();
        if (!s) return;
        asio::post(s->flux.get_executor(), [s] {
            s->flux.close();
            s->reveil.cancel();
        });
    };
}

constexpr std::string_view raison_retard_costream = "Client co-stream trop lent : messages non remis, reconnexion nécessaire";

std::string trame_controle(trames_ws::Opcode opcode, std::string_view charge) {
    const auto e = trames_ws::entete(opcode, charge.size());
    std::string trame(reinterpret_cast<const char*>(e.octets.data()), e.taille);
    trame.append(charge);
    return trame;
}

void publier_costream(ServeurDiffusion& etat, std::string_view texte) {
    auto serialise = regles_http::json_client_normalise(texte);
    if (!serialise) return;
    etat.canal_costream().publier(std::make_shared<const std::string>(std::move(*serialise)));
}

// Reads the client's frames until the stream ends or the client closes. Pings are answered with a pong
// of the same payload; on "/costream" every valid JSON text is published to all clients, the sender
// included; everything else is dropped. A protocol error is answered with a close frame of its code.
asio::awaitable<void> lire(std::shared_ptr<SessionWs> s, GenreRelais genre) {
    trames_ws::LecteurTrames lecteur(regles_http::limite_corps);
    std::string recu;
    std::vector<char> bloc(64 * 1024);
    bool fin = false;
    while (!fin) {
        auto [ec, n] = co_await s->flux.async_read_some(asio::buffer(bloc), avec_tuple);
        if (ec) break;
        recu.append(bloc.data(), n);
        std::size_t lu = 0;
        while (!fin) {
            std::size_t consommes = 0;
            auto evenement = lecteur.lire(std::string_view(recu).substr(lu), consommes);
            lu += consommes;
            using Genre = trames_ws::Evenement::Genre;
            switch (evenement.genre) {
                case Genre::incomplet: break;
                case Genre::texte:
                    if (genre == GenreRelais::costream) publier_costream(*s->etat, evenement.donnees);
                    break;
                case Genre::ping:
                    s->controles.push_back(trame_controle(trames_ws::Opcode::pong, evenement.donnees));
                    break;
                case Genre::fermeture: {
                    const auto code = evenement.code == 0 ? trames_ws::fermeture_normale : evenement.code;
                    s->controles.push_back(trame_controle(trames_ws::Opcode::fermeture, trames_ws::charge_fermeture(code, "")));
                    fin = true;
                    break;
                }
                case Genre::erreur:
                    s->controles.push_back(
                        trame_controle(trames_ws::Opcode::fermeture, trames_ws::charge_fermeture(evenement.code, "")));
                    fin = true;
                    break;
                case Genre::binaire:
                case Genre::pong: break;
            }
            if (evenement.genre == Genre::incomplet && consommes == 0) break;
        }
        recu.erase(0, lu);
        s->reveil.cancel();
    }
    s->lecture_finie = true;
    s->reveil.cancel();
}

// The handshake's answer; false when the request is not a WebSocket handshake this server takes.
asio::awaitable<bool> accepter(SessionWs& s, const http::request<http::string_body>& requete) {
    const auto cle = requete.find(http::field::sec_websocket_key);
    const auto version = requete.find(http::field::sec_websocket_version);
    const auto acceptation = cle == requete.end() ? std::nullopt
                                                  : trames_ws::cle_acceptation(std::string_view(cle->value().data(), cle->value().size()));
    const bool version_13 = version != requete.end() && version->value() == "13";
    if (!acceptation || !version_13) {
        http::response<http::string_body> refus(http::status::bad_request, requete.version());
        if (!version_13) refus.set(http::field::sec_websocket_version, "13");
        refus.keep_alive(false);
        refus.prepare_payload();
        s.flux.expires_after(std::chrono::seconds(30));
        co_await http::async_write(s.flux, refus, avec_tuple);
        co_return false;
    }
    http::response<http::empty_body> reponse(http::status::switching_protocols, 11);
    reponse.set(http::field::upgrade, "websocket");
    reponse.set(http::field::connection, "Upgrade");
    reponse.set(http::field::sec_websocket_accept, *acceptation);
    s.flux.expires_after(std::chrono::seconds(30));
    auto [ec, n] = co_await http::async_write(s.flux, reponse, avec_tuple);
    s.flux.expires_never();
    co_return !ec;
}

asio::awaitable<void> relais(GenreRelais genre, std::shared_ptr<SessionWs> s,
                             http::request<http::string_body> requete, ParametresRelais parametres) {
    const std::string_view route = genre == GenreRelais::etat ? "/etat" : "/costream";
    // The subscription exists before the client sees the handshake answer: whatever is published once
    // its connection is open reaches it. Subscribing and reading the stored values happen in one step,
    // so no publication is missed or sent twice.
    Envoi& envoi = s->envoi;
    if (genre == GenreRelais::etat) {
        auto abonnement = s->etat->abonner_etat(reveiller(s));
        s->abonnement = std::move(abonnement.abonnement);
        envoi.valeurs = std::move(abonnement.initiaux);
    } else {
        s->abonnement_costream = s->etat->canal_costream().abonner(reveiller(s));
    }
    if (!co_await accepter(*s, requete)) co_return;
    // The wake-up path writes without waiting; the task's own writes are asynchronous whatever this says.
    boost::system::error_code sans_attente;
    s->flux.socket().non_blocking(true, sans_attente);
    s->ecriture_directe = !sans_attente && genre == GenreRelais::etat;
    if (genre == GenreRelais::costream) journal::info(cible, "[Serveur] Client WebSocket /costream connecté");

    asio::co_spawn(s->flux.get_executor(), lire(s, genre), asio::detached);

    // Pings go out on a fixed schedule (30 s); ticks missed while a send was stuck go out one per pass.
    auto prochain_ping = std::chrono::steady_clock::now() + parametres.periode_ping;
    asio::steady_timer limite_fermeture(s->flux.get_executor());
    for (;;) {
        if (!envoi.tampons.empty()) {
            // The rest of a write begun on the wake-up path, before anything newer.
            auto [ec, n] = co_await asio::async_write(s->flux, envoi.tampons, avec_tuple);
            envoi.vider();
            if (ec) break;
            continue;
        }
        s->signale.store(false);
        bool en_retard = false;
        envoi.controles = std::move(s->controles);
        s->controles.clear();
        if (!s->lecture_finie) {
            if (genre == GenreRelais::etat) {
                prendre_etat(*s, envoi.valeurs);
            } else {
                // Every co-stream message matters: all of them in order, or the connection ends.
                en_retard = s->abonnement_costream->prendre(envoi.valeurs);
            }
            if (std::chrono::steady_clock::now() >= prochain_ping) {
                prochain_ping += parametres.periode_ping;
                envoi.controles.push_back(trame_controle(trames_ws::Opcode::ping, {}));
            }
        }
        if (en_retard) {
            journal::attention(cible, "[Serveur] Client WebSocket /costream trop lent, déconnecté");
            envoi.fermeture = trame_controle(trames_ws::Opcode::fermeture,
                                             trames_ws::charge_fermeture(trames_ws::politique, raison_retard_costream));
            // A client that does not even take its close frame is cut off.
            limite_fermeture.expires_after(parametres.delai_ecriture);
            limite_fermeture.async_wait([s](boost::system::error_code ec) {
                if (!ec) s->flux.close();
            });
        }
        const bool actif = !envoi.vide();
        if (actif) {
            envoi.preparer();
            auto [ec, n] = co_await asio::async_write(s->flux, envoi.tampons, avec_tuple);
            envoi.vider();
            if (ec) break;
        }
        // A client's close is answered before the relay ends (it may have come during the write).
        if (en_retard || (s->lecture_finie && s->controles.empty())) break;
        if (actif) continue;
        s->tache_active = false;
        s->reveil.expires_at(prochain_ping);
        co_await s->reveil.async_wait(avec_tuple);
        s->tache_active = true;
    }
    journal::info(cible, "[Serveur] Client WebSocket {} déconnecté", route);
    s->abonnement.reset();
    s->abonnement_costream.reset();
    // After a close frame of ours, the client's answer (or the end of its stream) is awaited briefly so
    // that our frame is not lost to a reset; otherwise the connection simply ends.
    boost::system::error_code ignore;
    s->flux.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignore);
    if (!s->lecture_finie) {
        s->reveil.expires_after(std::min<std::chrono::milliseconds>(parametres.delai_ecriture, std::chrono::seconds(5)));
        co_await s->reveil.async_wait(avec_tuple);
    }
    limite_fermeture.cancel();
    s->flux.close();
}

}  // namespace

void lancer_relais(GenreRelais genre, beast::tcp_stream flux, http::request<http::string_body> requete,
                   std::shared_ptr<ServeurDiffusion> etat, ParametresRelais parametres,
                   std::unique_ptr<RegistreConnexions::Inscription> inscription) {
    auto session = std::make_shared<SessionWs>(std::move(flux), std::move(etat));
    session->inscription = std::move(inscription);
    session->inscription->changer_fermeture(fermeture(session));
    auto executeur = session->flux.get_executor();
    asio::co_spawn(executeur, relais(genre, std::move(session), std::move(requete), parametres),
                   asio::detached);
}
