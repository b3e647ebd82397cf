// The "/etat" and "/costream" relays under load, side by side with a minimal reference broadcast server.
//
// One publisher pushes snapshots of 2 KB or 50 KB to 1, 10 or 50 WebSocket clients on loopback, either
// as fast as it can or at 30 pushes per second: into the state directly (ref=0), through POST "/etat"
// over a keep-alive connection as the dashboard's other senders do (ref=2, the body parsed, checked and
// written back with sorted keys on its way), or as text frames of a "/costream" client whose messages
// every "/costream" client receives (ref=3, the publisher's own copy read and dropped). Counters: messages delivered per second (all clients),
// push-to-receive latency (p50, p99), the publisher's slowest push, and the growth of the process's
// resident memory. A last case leaves one client connected that never reads.
//
// The reference is the plain design: every client has its own unbounded queue of shared messages,
// written in order by one writer per connection. It never drops anything, so a client that does not
// keep up makes it hold everything published since.
//
//   build-rel/bench/bench_relais_diffusion --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "lib/runtime.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using HorlogeStable = std::chrono::steady_clock;

namespace {

constexpr auto avec_tuple = asio::as_tuple(asio::use_awaitable);

std::int64_t maintenant_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(HorlogeStable::now().time_since_epoch()).count();
}

std::int64_t memoire_residente_ko() {
    std::ifstream statut("/proc/self/status");
    std::string ligne;
    while (std::getline(statut, ligne)) {
        if (ligne.starts_with("VmRSS:")) return std::stoll(ligne.substr(6));
    }
    return 0;
}

// ---- The reference broadcast server ----

class ServeurReference {
public:
    explicit ServeurReference(asio::any_io_executor executeur)
        : accepteur_(executeur, {asio::ip::address_v4::loopback(), 0}) {
        asio::co_spawn(executeur, accepter(this), asio::detached);
    }
    ~ServeurReference() {
        boost::system::error_code ignore;
        accepteur_.close(ignore);
    }
    std::uint16_t port() const { return accepteur_.local_endpoint().port(); }

    void publier(std::shared_ptr<const std::string> message) {
        std::vector<std::shared_ptr<Session>> sessions;
        {
            std::lock_guard verrou(mutex_);
            sessions = sessions_;
        }
        for (auto& s : sessions) {
            asio::post(s->ws.get_executor(), [s, message] {
                s->file.push_back(message);
                if (s->file.size() == 1) asio::co_spawn(s->ws.get_executor(), ecrire(s), asio::detached);
            });
        }
    }

    void fermer() {
        std::lock_guard verrou(mutex_);
        for (auto& s : sessions_) {
            asio::post(s->ws.get_executor(), [s] { beast::get_lowest_layer(s->ws).close(); });
        }
        sessions_.clear();
    }

private:
    struct Session {
        explicit Session(tcp::socket socket) : ws(std::move(socket)) {}
        websocket::stream<beast::tcp_stream> ws;
        std::deque<std::shared_ptr<const std::string>> file;
    };

    static asio::awaitable<void> ecrire(std::shared_ptr<Session> s) {
        while (!s->file.empty()) {
            s->ws.text(true);
            auto [ec, n] = co_await s->ws.async_write(asio::buffer(*s->file.front()), avec_tuple);
            if (ec) co_return;
            s->file.pop_front();
        }
    }

    static asio::awaitable<void> lire(std::shared_ptr<Session> s) {
        beast::flat_buffer tampon;
        for (;;) {
            auto [ec, n] = co_await s->ws.async_read(tampon, avec_tuple);
            if (ec) co_return;
            tampon.consume(n);
        }
    }

    static asio::awaitable<void> accueillir(ServeurReference* soi, std::shared_ptr<Session> s) {
        auto [ec] = co_await s->ws.async_accept(avec_tuple);
        if (ec) co_return;
        {
            std::lock_guard verrou(soi->mutex_);
            soi->sessions_.push_back(s);
        }
        co_await lire(s);
    }

    static asio::awaitable<void> accepter(ServeurReference* soi) {
        for (;;) {
            auto [ec, socket] =
                co_await soi->accepteur_.async_accept(asio::make_strand(soi->accepteur_.get_executor()), avec_tuple);
            if (ec) co_return;
            socket.set_option(tcp::no_delay(true));
            auto s = std::make_shared<Session>(std::move(socket));
            auto ex = s->ws.get_executor();
            asio::co_spawn(ex, accueillir(soi, std::move(s)), asio::detached);
        }
    }

    tcp::acceptor accepteur_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Session>> sessions_;
};

// ---- Clients ----

struct Mesures {
    std::atomic<std::int64_t> recus{0};
    // One list per client, each written by its client only and read once the clients have stopped.
    std::vector<std::vector<std::int64_t>> latences_ns;
};

// Reads every message and notes its latency from the time stamp the publisher put first: {"a":<ns>,...}.
asio::awaitable<void> client(std::uint16_t port, Mesures* mesures, int rang, std::atomic<int>* prets,
                             bool lire_messages, std::string chemin) {
    websocket::stream<beast::tcp_stream> ws(co_await asio::this_coro::executor);
    auto [ec] = co_await beast::get_lowest_layer(ws).async_connect(
        tcp::endpoint(asio::ip::address_v4::loopback(), port), avec_tuple);
    if (ec) co_return;
    const auto hote = "127.0.0.1:" + std::to_string(port);
    auto [ec2] = co_await ws.async_handshake(hote, chemin, avec_tuple);
    if (ec2) co_return;
    ++*prets;
    beast::flat_buffer tampon;
    auto& latences = mesures->latences_ns[static_cast<std::size_t>(rang)];
    if (!lire_messages) {
        // Connected, never reads: holds the connection until the benchmark closes it.
        asio::steady_timer attente(co_await asio::this_coro::executor, std::chrono::hours(1));
        co_await attente.async_wait(avec_tuple);
        co_return;
    }
    for (;;) {
        auto [e, n] = co_await ws.async_read(tampon, avec_tuple);
        if (e) break;
        const auto recu = maintenant_ns();
        const auto donnees = static_cast<const char*>(tampon.cdata().data());
        std::int64_t envoye = 0;
        if (n > 5 && std::string_view(donnees, 5) == R"({"a":)") {
            std::from_chars(donnees + 5, donnees + n, envoye);
            if (envoye > 0) latences.push_back(recu - envoye);
        }
        mesures->recus.fetch_add(1, std::memory_order_relaxed);
        tampon.consume(n);
    }
}

std::int64_t centile(std::vector<std::int64_t>& valeurs, double p) {
    if (valeurs.empty()) return 0;
    const auto rang = static_cast<std::size_t>(p * static_cast<double>(valeurs.size() - 1));
    std::nth_element(valeurs.begin(), valeurs.begin() + static_cast<std::ptrdiff_t>(rang), valeurs.end());
    return valeurs[rang];
}

enum Implementation { notre_relais = 0, reference = 1, notre_relais_http = 2, notre_costream = 3 };

// POST "/etat" over one keep-alive connection, one request at a time.
class PublieurHttp {
public:
    PublieurHttp(std::uint16_t port) : flux_(contexte_), hote_("127.0.0.1:" + std::to_string(port)) {
        flux_.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port));
        flux_.socket().set_option(tcp::no_delay(true));
    }
    void publier(std::string corps) {
        beast::http::request<beast::http::string_body> requete(beast::http::verb::post, "/etat", 11);
        requete.set(beast::http::field::host, hote_);
        requete.set(beast::http::field::content_type, "application/json");
        requete.body() = std::move(corps);
        requete.prepare_payload();
        beast::http::write(flux_, requete);
        beast::http::response<beast::http::string_body> reponse;
        beast::http::read(flux_, tampon_, reponse);
    }

private:
    asio::io_context contexte_;
    beast::tcp_stream flux_;
    beast::flat_buffer tampon_;
    std::string hote_;
};

// A "/costream" client that publishes: its frames are written in order by one writer, and at most 64 of
// its messages are on their way (the bench thread waits past that) until the relay sends them back to it,
// as it does to every client: without that window a publisher outruns the readers and the relay cuts
// them off. Once its connection has ended, pushes are dropped.
class PublieurCostream {
public:
    explicit PublieurCostream(std::uint16_t port) : ws_(contexte_) {
        beast::get_lowest_layer(ws_).connect(tcp::endpoint(asio::ip::address_v4::loopback(), port));
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true));
        ws_.handshake("127.0.0.1:" + std::to_string(port), "/costream");
        asio::co_spawn(contexte_, lire(), asio::detached);
        fil_ = std::thread([this] { contexte_.run(); });
    }
    ~PublieurCostream() {
        asio::post(contexte_, [this] { beast::get_lowest_layer(ws_).close(); });
        garde_.reset();
        fil_.join();
    }
    void publier(std::string texte) {
        while (en_attente_.load() >= 64 && !fini_.load()) std::this_thread::yield();
        if (fini_.load()) return;
        ++en_attente_;
        asio::post(contexte_, [this, t = std::make_shared<const std::string>(std::move(texte))] {
            file_.push_back(t);
            if (file_.size() == 1) asio::co_spawn(contexte_, ecrire(), asio::detached);
        });
    }

private:
    asio::awaitable<void> ecrire() {
        while (!file_.empty()) {
            ws_.text(true);
            auto [ec, n] = co_await ws_.async_write(asio::buffer(*file_.front()), avec_tuple);
            if (ec) {
                fini_ = true;
                co_return;
            }
            file_.pop_front();
        }
    }
    asio::awaitable<void> lire() {
        beast::flat_buffer tampon;
        for (;;) {
            auto [ec, n] = co_await ws_.async_read(tampon, avec_tuple);
            if (ec) {
                fini_ = true;
                co_return;
            }
            --en_attente_;
            tampon.consume(n);
        }
    }

    asio::io_context contexte_;
    asio::executor_work_guard<asio::io_context::executor_type> garde_ = asio::make_work_guard(contexte_);
    websocket::stream<beast::tcp_stream> ws_;
    std::deque<std::shared_ptr<const std::string>> file_;
    std::atomic<int> en_attente_{0};
    std::atomic<bool> fini_{false};
    std::thread fil_;
};

// One run: `clients` readers (plus `bloques` that never read), pushes of `taille` bytes for `duree`, at
// `cadence` pushes per second (0: as fast as possible).
void executer(benchmark::State& etat, Implementation impl, std::size_t taille, int clients, int bloques,
              int cadence, std::chrono::milliseconds duree) {
    Runtime serveur_runtime(4, 1);
    asio::io_context contexte_clients;
    auto garde = asio::make_work_guard(contexte_clients);
    std::vector<std::thread> fils_clients;
    for (int i = 0; i < 4; ++i) fils_clients.emplace_back([&] { contexte_clients.run(); });

    std::shared_ptr<ServeurDiffusion> notre;
    std::unique_ptr<ServeurReference> ref;
    std::uint16_t port = 0;
    if (impl != reference) {
        notre = ServeurDiffusion::nouveau(std::nullopt, "/tmp/bench-relais-medias");
        OptionsDemarrage options{.port_prefere = 0, .liberation = {}};
        port = asio::co_spawn(serveur_runtime.executeur(),
                              notre->demarrer(serveur_runtime.pool_bloquant(), options), asio::use_future)
                   .get()
                   .value_or(0);
    } else {
        ref = std::make_unique<ServeurReference>(serveur_runtime.executeur());
        port = ref->port();
    }

    Mesures mesures;
    mesures.latences_ns.resize(static_cast<std::size_t>(clients + bloques));
    for (auto& l : mesures.latences_ns) l.reserve(1 << 18);
    std::atomic<int> prets{0};
    for (int i = 0; i < clients + bloques; ++i) {
        asio::co_spawn(asio::make_strand(contexte_clients),
                       client(port, &mesures, i, &prets, i < clients, impl == notre_costream ? "/costream" : "/etat"),
                       asio::detached);
    }
    while (prets.load() < clients + bloques) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (impl == notre_relais || impl == notre_relais_http) {
        // Past the stored snapshot every client receives first.
        while (mesures.recus.load() < clients) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        mesures.recus = 0;
    }

    const std::string charge(taille, 'x');
    const auto memoire_depart = memoire_residente_ko();
    std::atomic<std::int64_t> memoire_max{memoire_depart};
    std::atomic<bool> fin_echantillons{false};
    std::thread echantillons([&] {
        while (!fin_echantillons.load()) {
            const auto m = memoire_residente_ko();
            if (m > memoire_max.load()) memoire_max = m;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    std::unique_ptr<PublieurHttp> publieur_http;
    std::unique_ptr<PublieurCostream> publieur_costream;
    if (impl == notre_relais_http) publieur_http = std::make_unique<PublieurHttp>(port);
    if (impl == notre_costream) publieur_costream = std::make_unique<PublieurCostream>(port);

    std::int64_t pousses = 0;
    std::vector<std::int64_t> poussees_ns;
    poussees_ns.reserve(1 << 20);
    const auto debut = HorlogeStable::now();
    for (auto _ : etat) {
        while (HorlogeStable::now() - debut < duree) {
            if (cadence > 0) {
                std::this_thread::sleep_until(debut + std::chrono::nanoseconds(1'000'000'000LL * pousses / cadence));
            }
            const auto avant = maintenant_ns();
            Json valeur = Json::object();
            valeur["a"] = avant;
            valeur["p"] = charge;
            if (impl == notre_relais) {
                notre->pousser_snapshot(valeur);
            } else if (impl == notre_relais_http) {
                publieur_http->publier(valeur.dump());
            } else if (impl == notre_costream) {
                publieur_costream->publier(valeur.dump());
            } else {
                ref->publier(std::make_shared<const std::string>(valeur.dump()));
            }
            poussees_ns.push_back(maintenant_ns() - avant);
            ++pousses;
        }
    }
    const double secondes = std::chrono::duration<double>(HorlogeStable::now() - debut).count();
    const auto recus = mesures.recus.load();
    fin_echantillons = true;
    echantillons.join();

    publieur_costream.reset();
    publieur_http.reset();
    if (notre) notre->arreter();
    if (ref) ref->fermer();
    garde.reset();
    contexte_clients.stop();
    for (auto& f : fils_clients) f.join();
    serveur_runtime.arreter();
    ref.reset();

    std::vector<std::int64_t> latences;
    for (const auto& l : mesures.latences_ns) latences.insert(latences.end(), l.begin(), l.end());
    etat.counters["pousses_s"] = static_cast<double>(pousses) / secondes;
    etat.counters["livres_s"] = static_cast<double>(recus) / secondes;
    etat.counters["p50_us"] = static_cast<double>(centile(latences, 0.50)) / 1000.0;
    etat.counters["p99_us"] = static_cast<double>(centile(latences, 0.99)) / 1000.0;
    etat.counters["poussee_p99_us"] = static_cast<double>(centile(poussees_ns, 0.99)) / 1000.0;
    etat.counters["poussee_max_us"] = static_cast<double>(*std::max_element(poussees_ns.begin(), poussees_ns.end())) / 1000.0;
    etat.counters["memoire_Mo"] = static_cast<double>(memoire_max.load() - memoire_depart) / 1024.0;
}

void BM_RelaisDebitMax(benchmark::State& etat) {
    executer(etat, static_cast<Implementation>(etat.range(0)), static_cast<std::size_t>(etat.range(1)),
             static_cast<int>(etat.range(2)), 0, 0, std::chrono::seconds(2));
}

void BM_Relais30ParSeconde(benchmark::State& etat) {
    executer(etat, static_cast<Implementation>(etat.range(0)), static_cast<std::size_t>(etat.range(1)),
             static_cast<int>(etat.range(2)), 0, 30, std::chrono::seconds(3));
}

// One reader and one client that never reads, 50 KB pushes as fast as possible.
void BM_RelaisClientBloque(benchmark::State& etat) {
    executer(etat, static_cast<Implementation>(etat.range(0)), 50'000, 1, 1, 0, std::chrono::seconds(2));
}

void arguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"ref", "octets", "clients"});
    for (const int impl : {notre_relais, notre_relais_http, notre_costream, reference}) {
        for (const int taille : {2'000, 50'000}) {
            for (const int clients : {1, 10, 50}) b->Args({impl, taille, clients});
        }
    }
    b->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_RelaisDebitMax)->Apply(arguments);
BENCHMARK(BM_Relais30ParSeconde)->Apply(arguments);
BENCHMARK(BM_RelaisClientBloque)->ArgName("ref")->Arg(notre_relais)->Arg(notre_costream)->Arg(reference)->Iterations(1)->UseRealTime()
    ->Unit(benchmark::kMillisecond);
