#pragma once
// The "/costream" channel: the co-stream signalling (offers, answers, ICE candidates) of the pages on
// this machine. A lost message is a call that never connects, so the policy differs from "/etat":
// every subscriber receives every message, in publication order, or is cut off. Each subscriber has its
// own queue of shared messages, bounded by the bytes it holds; a publication that would take a queue
// past its bound drops that queue and marks the subscriber as overflowed, and its connection then
// closes with a reason the page can read (its co-stream negotiation starts again on reconnection).
// Publishing never waits, and a stalled client holds at most its bound.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "serveur/canal_diffusion.hpp"

class CanalCostream : public std::enable_shared_from_this<CanalCostream> {
public:
    static constexpr std::size_t limite_par_abonne = 4 * 1024 * 1024;

    class Abonnement;

    // Queues the message for every subscriber, then calls the wake-up of each one it reached (outside
    // the lock). Without subscribers the message is dropped.
    void publier(TexteDiffuse valeur);

    // `reveil` is called on the publisher's thread; it must not block.
    std::unique_ptr<Abonnement> abonner(std::function<void()> reveil);

    std::size_t nombre_abonnes() const;

private:
    struct Abonne {
        std::function<void()> reveil;
        std::deque<TexteDiffuse> file;
        std::size_t octets = 0;
        bool deborde = false;
    };

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Abonne>> abonnes_;
    friend class Abonnement;
};

class CanalCostream::Abonnement {
public:
    Abonnement(std::shared_ptr<CanalCostream> canal, std::shared_ptr<Abonne> abonne);
    ~Abonnement();
    Abonnement(const Abonnement&) = delete;
    Abonnement& operator=(const Abonnement&) = delete;

    // Moves everything queued into `valeurs` (in order). True once the subscriber has overflowed: it
    // then receives nothing more.
    bool prendre(std::vector<TexteDiffuse>& valeurs);

private:
    std::shared_ptr<CanalCostream> canal_;
    std::shared_ptr<Abonne> abonne_;
};
