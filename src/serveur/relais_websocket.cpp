#include "serveur/relais_websocket.hpp"

#include <atomic>
#include <chrono>

#include <boost/asio/as_tuple.hpp>
#include <boost/beast/http.hpp>

#include "lib/horloge.hpp"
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

// One connection, on its strand. Its socket's write side has one owner, `ecrire`: a state machine that
// every event calls (a publication, a frame read, a ping due, the end of a write) and that alone decides
// what goes out and when. It writes at once without waiting, as a single-threaded server would (one hop
// from the publisher: most writes end there), and hands what the socket did not take to asynchronous
// writes, whose end calls it again.
//
// What a connection holds beyond the ring is the one pass it is writing, at most `octets_par_passe` (or
// a single larger value); a client that takes nothing of it for `delai_ecriture` is cut off, which lets
// it go.
struct SessionWs {
    SessionWs(beast::tcp_stream f, std::shared_ptr<ServeurDiffusion> e, GenreRelais g, ParametresRelais p)
        : flux(std::move(f)),
          etat(std::move(e)),
          genre(g),
          parametres(std::move(p)),
          minuterie_ping(parametres.horloge->minuterie(flux.get_executor())),
          minuterie_fin(parametres.horloge->minuterie(flux.get_executor())),
          minuterie_ecriture(parametres.horloge->minuterie(flux.get_executor())) {}

    enum class Ecriture {
        libre,     // nothing under way: the next event writes at once
        en_cours,  // an asynchronous write holds the socket; its end takes the rest
        finie,     // the writing is over: the relay closes the connection
    };

    beast::tcp_stream flux;
    const std::shared_ptr<ServeurDiffusion> etat;
    const GenreRelais genre;
    const ParametresRelais parametres;
    std::unique_ptr<Minuterie> minuterie_ping;
    std::unique_ptr<Minuterie> minuterie_fin;       // the relay waits on it for the end of the writing, then the reader's
    std::unique_ptr<Minuterie> minuterie_ecriture;  // a client that takes nothing of what waits for it
    // Publishers set it from their own threads: one wake-up in flight per connection.
    std::atomic<bool> signale{false};

    // Owned by the strand.
    Ecriture ecriture = Ecriture::libre;
    Horloge::time_point progression;  // while a write waits: when the socket last took something
    bool lecture_finie = false;
    bool ping_du = false;
    bool fermeture_envoyee = false;  // our close frame (a co-stream client that fell behind) went out
    Envoi envoi;
    // Complete control frames (pongs, the answer to a close) the reader asks to send first.
    std::vector<std::string> controles;
    std::unique_ptr<CanalDiffusion::Abonnement> abonnement;          // "/etat"
    std::unique_ptr<CanalCostream::Abonnement> abonnement_costream;  // "/costream"
    std::unique_ptr<RegistreConnexions::Inscription> inscription;
};

// One pass of the writer takes values up to this size, and at least one whatever its size: the ring's
// cursor keeps the rest, at no cost, for the next pass.
constexpr std::size_t octets_par_passe = 256 * 1024;

// What "/etat" has for this client: every value in order, or, for a client that fell behind the ring,
// the current state at once (snapshot, overlays, chat) in place of the values it missed.
void prendre_etat(SessionWs& s, std::vector<TexteDiffuse>& valeurs) {
    std::size_t octets = 0;
    for (std::size_t i = 0; i < CanalDiffusion::capacite && octets < octets_par_passe; ++i) {
        auto prise = s.abonnement->prendre();
        if (prise.perdus > 0) {
            valeurs = s.etat->rattraper_etat(*s.abonnement);
            return;
        }
        if (!prise.valeur) return;
        octets += prise.valeur->size();
        valeurs.push_back(std::move(prise.valeur));
    }
}

constexpr std::string_view raison_retard_costream = "Client co-stream trop lent : messages non remis, reconnexion nécessaire";

std::string trame_controle(trames_ws::Opcode opcode, std::string_view charge) {
    const auto e = trames_ws::entete(opcode, charge.size());
    std::string trame(reinterpret_cast<const char*>(e.octets.data()), e.taille);
    trame.append(charge);
    return trame;
}

void finir_ecriture(SessionWs& s) {
    s.ecriture = SessionWs::Ecriture::finie;
    s.envoi.vider();
    s.minuterie_ping->annuler();
    s.minuterie_fin->annuler();
    s.minuterie_ecriture->annuler();
}

// Gathers what is due into `envoi`: control frames first, then the values in publication order, a ping
// when one is due, our close frame after the values it follows.
void rassembler(SessionWs& s) {
    auto& envoi = s.envoi;
    for (auto& c : s.controles) envoi.controles.push_back(std::move(c));
    s.controles.clear();
    if (s.lecture_finie) return;
    if (s.genre == GenreRelais::etat) {
        prendre_etat(s, envoi.valeurs);
    } else if (s.abonnement_costream->prendre(envoi.valeurs)) {
        // Every co-stream message matters: all of them in order, or the connection ends.
        journal::attention(cible, "[Serveur] Client WebSocket /costream trop lent, déconnecté");
        envoi.fermeture = trame_controle(trames_ws::Opcode::fermeture,
                                         trames_ws::charge_fermeture(trames_ws::politique, raison_retard_costream));
        s.fermeture_envoyee = true;
    }
    if (std::exchange(s.ping_du, false)) envoi.controles.push_back(trame_controle(trames_ws::Opcode::ping, {}));
}

void ecrire(const std::shared_ptr<SessionWs>& s);

// What the socket did not take at once goes out as it takes it; every part it takes is progress.
void ecrire_reste(const std::shared_ptr<SessionWs>& s) {
    s->flux.async_write_some(s->envoi.tampons, [s](boost::system::error_code ec, std::size_t n) {
        if (s->ecriture != SessionWs::Ecriture::en_cours) return s->envoi.vider();
        if (ec) return finir_ecriture(*s);
        s->progression = s->parametres.horloge->maintenant();
        s->envoi.consommer(n);
        if (!s->envoi.tampons.empty()) return ecrire_reste(s);
        s->envoi.vider();
        s->ecriture = SessionWs::Ecriture::libre;
        ecrire(s);
    });
}

// The writer: on the strand, after any event. Does nothing while a write is under way (its end calls it
// again) or once the writing is over.
void ecrire(const std::shared_ptr<SessionWs>& s) {
    using enum SessionWs::Ecriture;
    while (s->ecriture == libre) {
        // Our close frame, once written, is the last thing the connection sends.
        if (s->fermeture_envoyee) return finir_ecriture(*s);
        s->signale.store(false);
        rassembler(*s);
        if (s->envoi.vide()) {
            // A client's close is answered before the relay ends.
            if (s->lecture_finie) finir_ecriture(*s);
            return;
        }
        s->envoi.preparer();
        boost::system::error_code ec;
        while (!s->envoi.tampons.empty()) {
            const auto n = s->flux.socket().write_some(s->envoi.tampons, ec);
            if (ec) break;
            s->envoi.consommer(n);
        }
        if (ec && ec != asio::error::would_block && ec != asio::error::try_again) return finir_ecriture(*s);
        if (!s->envoi.tampons.empty()) {
            s->ecriture = en_cours;
            s->progression = s->parametres.horloge->maintenant();
            s->minuterie_ecriture->annuler();  // the watch starts counting
            return ecrire_reste(s);
        }
        s->envoi.vider();
    }
}

// Called by a publisher: at most one wake-up in flight per connection.
std::function<void()> reveiller(const std::shared_ptr<SessionWs>& session) {
    return [faible = std::weak_ptr<SessionWs>(session)] {
        auto s = faible.lock();
        if (!s || s->signale.exchange(true)) return;
        asio::dispatch(s->flux.get_executor(), [s] { ecrire(s); });
    };
}

// Ends the connection from any thread: its reader and writer fail and the relay ends.
std::function<void()> fermeture(const std::shared_ptr<SessionWs>& session) {
    return [faible = std::weak_ptr<SessionWs>(session)] {
        auto s = faible.lock();
        if (!s) return;
        asio::post(s->flux.get_executor(), [s] { s->flux.close(); });
    };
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
        ecrire(s);
    }
    s->lecture_finie = true;
    s->minuterie_fin->annuler();
    ecrire(s);
}

// A client that takes nothing of what waits for it for `delai_ecriture` is cut off: a reader that stopped
// reading would otherwise hold what it was sent (values the ring has let go of, our close frame) for as
// long as it stays connected. A client that reads, however slowly, and one with nothing waiting for it
// are left alone.
asio::awaitable<void> surveiller_ecriture(std::shared_ptr<SessionWs> s, std::string_view route) {
    using enum SessionWs::Ecriture;
    const auto delai = s->parametres.delai_ecriture;
    while (s->ecriture != finie) {
        const auto echeance = s->ecriture == en_cours ? s->progression + delai : Minuterie::time_point::max();
        if (!co_await attendre_jusqua(*s->minuterie_ecriture, echeance)) continue;
        if (s->ecriture != en_cours || s->parametres.horloge->maintenant() < s->progression + delai) continue;
        journal::attention(cible, "[Serveur] Client WebSocket {} : rien lu en {} ms, déconnecté", route, delai.count());
        s->flux.close();
        co_return;
    }
}

// Pings go out on a fixed schedule (30 s), whatever the client sends; a tick missed while a write was
// stuck goes out with the next pass.
asio::awaitable<void> pinger(std::shared_ptr<SessionWs> s) {
    auto prochain = s->parametres.horloge->maintenant() + s->parametres.periode_ping;
    while (s->ecriture != SessionWs::Ecriture::finie) {
        if (!co_await attendre_jusqua(*s->minuterie_ping, prochain)) continue;
        prochain += s->parametres.periode_ping;
        s->ping_du = true;
        ecrire(s);
    }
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

asio::awaitable<void> relais(std::shared_ptr<SessionWs> s, http::request<http::string_body> requete) {
    const std::string_view route = s->genre == GenreRelais::etat ? "/etat" : "/costream";
    // The subscription exists before the client sees the handshake answer: whatever is published once
    // its connection is open reaches it. Subscribing and reading the stored values happen in one step,
    // so no publication is missed or sent twice.
    if (s->genre == GenreRelais::etat) {
        auto abonnement = s->etat->abonner_etat(reveiller(s));
        s->abonnement = std::move(abonnement.abonnement);
        s->envoi.valeurs = std::move(abonnement.initiaux);
    } else {
        s->abonnement_costream = s->etat->canal_costream().abonner(reveiller(s));
    }
    if (!co_await accepter(*s, requete)) co_return;
    // The writer writes without waiting; Asio's own writes are asynchronous whatever this says.
    boost::system::error_code sans_attente;
    s->flux.socket().non_blocking(true, sans_attente);
    if (sans_attente) {
        journal::attention(cible, "[Serveur] Client WebSocket {} : socket inutilisable ({})", route, sans_attente.message());
        s->flux.close();
        co_return;
    }
    if (s->genre == GenreRelais::costream) journal::info(cible, "[Serveur] Client WebSocket /costream connecté");

    const auto executeur = s->flux.get_executor();
    asio::co_spawn(executeur, lire(s, s->genre), asio::detached);
    asio::co_spawn(executeur, pinger(s), asio::detached);
    asio::co_spawn(executeur, surveiller_ecriture(s, route), asio::detached);
    ecrire(s);
    while (s->ecriture != SessionWs::Ecriture::finie) {
        co_await attendre_jusqua(*s->minuterie_fin, Minuterie::time_point::max());
    }
    journal::info(cible, "[Serveur] Client WebSocket {} déconnecté", route);
    s->abonnement.reset();
    s->abonnement_costream.reset();
    // After a close frame of ours, the client's answer (or the end of its stream) is awaited briefly so
    // that our frame is not lost to a reset; otherwise the connection simply ends.
    boost::system::error_code ignore;
    s->flux.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignore);
    if (!s->lecture_finie) {
        const auto attente = std::min<std::chrono::milliseconds>(s->parametres.delai_ecriture, std::chrono::seconds(5));
        co_await attendre_jusqua(*s->minuterie_fin, s->parametres.horloge->maintenant() + attente);
    }
    s->flux.close();
}

}  // namespace

void lancer_relais(GenreRelais genre, beast::tcp_stream flux, http::request<http::string_body> requete,
                   std::shared_ptr<ServeurDiffusion> etat, ParametresRelais parametres,
                   std::unique_ptr<RegistreConnexions::Inscription> inscription) {
    if (!parametres.horloge) parametres.horloge = horloge_systeme();
    auto session = std::make_shared<SessionWs>(std::move(flux), std::move(etat), genre, std::move(parametres));
    session->inscription = std::move(inscription);
    session->inscription->changer_fermeture(fermeture(session));
    auto executeur = session->flux.get_executor();
    asio::co_spawn(executeur, relais(std::move(session), std::move(requete)), asio::detached);
}
