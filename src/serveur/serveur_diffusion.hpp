#pragma once
// The overlay server's shared state: its two folders, the last snapshot, overlays and chat values the
// dashboard pushed, the "/etat" and "/costream" channels, the running server and its port.
//
// Pushes store and publish under the "/etat" channel's lock, so the stored values always follow the
// order of the publications (a push never skips its store), and a new "/etat" client reads the stored
// values and subscribes in one step: it neither misses nor repeats a publication. The lock is held only
// to swap pointers: a push never waits for a client.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/thread_pool.hpp>

#include "lib/horloge.hpp"
#include "lib/asio.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"
#include "lib/commandes/etats.hpp"
#include "serveur/canal_costream.hpp"
#include "serveur/connexions.hpp"
#include "serveur/canal_diffusion.hpp"

// The running HTTP server as the state sees it (serveur_http.hpp builds it, demarrage_serveur.cpp
// starts it).
class TacheServeur {
public:
    virtual ~TacheServeur() = default;
    // Stops accepting; idle HTTP connections and WebSocket relays close at once, exchanges under way
    // finish (within the write time-out) and close.
    virtual void arreter() = 0;
    // Its open connections (HTTP and WebSocket).
    virtual std::shared_ptr<RegistreConnexions> connexions() const = 0;
};

// How the start frees the preferred port: only an older instance of this very program (same executable,
// same user) may be ended; any other holder keeps its port and the server takes another one.
struct LiberationPort {
    // The PID of our older instance that listens on this port, if one does.
    std::function<std::optional<std::uint32_t>(std::uint16_t)> instance_sur_port;
    // Ends that process (may block: it runs on the blocking pool).
    std::function<void(std::uint32_t)> terminer;

    static LiberationPort du_systeme();
};

struct OptionsDemarrage {
    std::uint16_t port_prefere = 4321;
    LiberationPort liberation = LiberationPort::du_systeme();
    std::chrono::milliseconds pause_apres_liberation{500};
    // Keeps idle WebSocket connections open and finds dead peers through the failing send.
    std::chrono::milliseconds periode_ping{30'000};
    // A new connection must send its request line and headers within `delai_entetes`; between two
    // requests a connection may stay idle for `delai_inactivite`. A slow or silent client then cannot
    // hold a descriptor for long.
    std::chrono::milliseconds delai_entetes{5'000};
    std::chrono::milliseconds delai_inactivite{30'000};
    // A client that does not take what the server writes within this time is cut off.
    std::chrono::milliseconds delai_ecriture{30'000};
    // Connections served at once; past it a new one gets 503. 0: from the descriptor limit.
    std::size_t connexions_max = 0;
    // What the server's waits read (pings, pauses, a client's time to take its close frame); the
    // system's when none is given.
    std::shared_ptr<Horloge> horloge;
};

class ServeurDiffusion : public std::enable_shared_from_this<ServeurDiffusion> {
public:
    static constexpr std::string_view cible = "qiv_deck_2026_lib::serveur";

    ServeurDiffusion(std::optional<std::filesystem::path> dossier_pages, std::filesystem::path dossier_medias);
    static std::shared_ptr<ServeurDiffusion> nouveau(std::optional<std::filesystem::path> dossier_pages,
                                                     std::filesystem::path dossier_medias);
    ~ServeurDiffusion();

    std::optional<std::uint16_t> port() const;
    // "http://127.0.0.1:{port}/medias" once a port is bound.
    std::optional<std::string> url_medias() const;
    // "{base}/diffusion.html?role=diffusion&wsPort={port}", base empty and port 0 without a port.
    std::string url_diffusion() const;

    // Binds 127.0.0.1 (the preferred port, else one the system picks) and starts serving on the calling
    // coroutine's executor. Answers the bound port or the French error text. Blocking work (finding and
    // ending an older instance) runs on `bloquant`. Lives in demarrage_serveur.cpp, with the HTTP side.
    asio::awaitable<Resultat<std::uint16_t>> demarrer(asio::thread_pool& bloquant, OptionsDemarrage options = {});

    // Connections the running server holds open (0 when it does not run).
    std::size_t connexions_ouvertes() const;

    // Stops the server without waiting for its task, and forgets the port. One start and one stop per
    // process: after this a start stops at once.
    void arreter();

    // Store (snapshot, overlays, chat) and publish on "/etat". Object members come out sorted by key.
    void pousser_snapshot(const Json& valeur);
    void pousser_overlays(const Json& valeur);
    void pousser_chat(const Json& valeur);
    void pousser_snapshot_texte(TexteDiffuse texte);  // already serialised with sorted keys
    // Publish on "/etat" without storing (input viewer, mascot).
    void publier_etat(const Json& valeur);

    // The stored values as serialised ("null" when none was pushed).
    TexteDiffuse snapshot() const;
    TexteDiffuse overlays() const;
    TexteDiffuse chat() const;

    // A new "/etat" subscriber and what it must send first: the stored snapshot, then the overlays and
    // chat values when they are not null.
    struct AbonnementEtat {
        std::unique_ptr<CanalDiffusion::Abonnement> abonnement;
        std::vector<TexteDiffuse> initiaux;
    };
    AbonnementEtat abonner_etat(std::function<void()> reveil);
    // For a subscriber that fell behind: the stored values as a new client gets them, and the
    // subscription moved past everything published so far (in one step).
    std::vector<TexteDiffuse> rattraper_etat(CanalDiffusion::Abonnement& abonnement);

    CanalCostream& canal_costream() { return *canal_costream_; }
    CanalDiffusion& canal_etat() { return *canal_etat_; }

    const std::optional<std::filesystem::path>& dossier_pages() const { return dossier_pages_; }
    const std::filesystem::path& dossier_medias() const { return dossier_medias_; }

private:
    void stocker_et_publier(TexteDiffuse ServeurDiffusion::*champ, TexteDiffuse texte);
    std::vector<TexteDiffuse> valeurs_stockees() const;  // under the "/etat" channel's lock

    std::optional<std::filesystem::path> dossier_pages_;
    std::filesystem::path dossier_medias_;
    std::atomic<bool> arret_{false};

    // Guarded by the "/etat" channel's lock.
    TexteDiffuse snapshot_;
    TexteDiffuse overlays_;
    TexteDiffuse chat_;
    std::shared_ptr<CanalDiffusion> canal_etat_ = std::make_shared<CanalDiffusion>();
    std::shared_ptr<CanalCostream> canal_costream_ = std::make_shared<CanalCostream>();

    mutable std::mutex mutex_tache_;
    std::shared_ptr<TacheServeur> tache_;
    std::shared_ptr<RegistreConnexions> connexions_;  // kept after the stop: counts those still closing
    mutable std::mutex mutex_port_;
    std::optional<std::uint16_t> port_;
};

template <>
struct RoleEtat<ServeurDiffusion> {
    static constexpr std::string_view cle = "serveur";
};

// Compact JSON with object members sorted by key; "{}" when the value cannot be written (bad UTF-8).
std::string serialiser_trie(const Json& valeur);
