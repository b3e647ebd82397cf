#pragma once
// A broadcast ring of serialised values: the overlay server's "/etat" channel, where only the latest state
// matters ("/costream", where every message does, has a queue per client: canal_costream.hpp).
//
// Policy: the ring keeps the 64 latest values; publishing never waits and never allocates per
// subscriber. Each subscriber only holds a cursor into the ring, so a client that stops reading costs
// nothing more than its cursor. A subscriber whose cursor fell behind the oldest value still held has
// lost the overwritten values: its next `prendre` resumes at once from the oldest one still held (or
// the subscriber skips to the newest with `rattraper`).
// Each value is formatted once by its publisher and shared by every subscriber.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using TexteDiffuse = std::shared_ptr<const std::string>;

class CanalDiffusion : public std::enable_shared_from_this<CanalDiffusion> {
public:
    static constexpr std::size_t capacite = 64;

    class Abonnement;

    // Appends a value, overwriting the oldest when the ring is full, then calls each subscriber's wake-up
    // (outside the ring's lock). Without subscribers the value is only kept in the ring.
    void publier(TexteDiffuse valeur);

    // A new subscriber receives what is published from now on. `reveil` is called on the publisher's
    // thread after each publication; it must not block (it typically posts to the subscriber's strand).
    std::unique_ptr<Abonnement> abonner(std::function<void()> reveil);

    // The same, atomically with `avant`, which runs under the ring's lock: a publisher that holds this
    // lock while storing and publishing is then seen either in what `avant` reads or through the ring.
    std::unique_ptr<Abonnement> abonner(std::function<void()> reveil, const std::function<void()>& avant);

    // Runs `action` then publishes `valeur`, both under the ring's lock (stores that must keep the order
    // of the publications).
    void publier_avec(TexteDiffuse valeur, const std::function<void()>& action);

    // Runs `action` under the ring's lock (reads of values stored with `publier_avec`).
    void executer_verrouille(const std::function<void()>& action) const;

    std::size_t nombre_abonnes() const;

private:
    struct Abonne {
        std::function<void()> reveil;
    };

    void publier_verrouille(TexteDiffuse valeur);
    void reveiller_tous();

    mutable std::mutex mutex_;
    std::vector<TexteDiffuse> anneau_ = std::vector<TexteDiffuse>(capacite);
    std::uint64_t suivant_ = 0;  // sequence number of the next publication
    std::vector<std::shared_ptr<Abonne>> abonnes_;
    friend class Abonnement;
};

class CanalDiffusion::Abonnement {
public:
    Abonnement(std::shared_ptr<CanalDiffusion> canal, std::shared_ptr<Abonne> abonne, std::uint64_t curseur);
    ~Abonnement();
    Abonnement(const Abonnement&) = delete;
    Abonnement& operator=(const Abonnement&) = delete;

    struct Prise {
        TexteDiffuse valeur;       // null when nothing new was published
        std::uint64_t perdus = 0;  // values overwritten before this subscriber took them
    };
    // The next value in publication order. One at a time: a subscriber stuck in a send holds at most
    // the value it is sending.
    Prise prendre();

    // Skips to the newest publication; `sous_verrou` runs under the ring's lock (to read, in the same
    // step, the values stored by `publier_avec`).
    void rattraper(const std::function<void()>& sous_verrou);

private:
    std::shared_ptr<CanalDiffusion> canal_;
    std::shared_ptr<Abonne> abonne_;
    std::uint64_t curseur_;
};
