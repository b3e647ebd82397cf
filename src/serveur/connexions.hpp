#pragma once
// The overlay server's open connections (HTTP exchanges and WebSocket relays alike): how many there are,
// so that the server refuses new ones past its cap instead of running out of descriptors, and how to end
// each one when the server stops.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

class RegistreConnexions : public std::enable_shared_from_this<RegistreConnexions> {
public:
    explicit RegistreConnexions(std::size_t maximum) : maximum_(maximum) {}

    // Held by a connection for as long as it lives; its end frees the place.
    class Inscription {
    public:
        Inscription(std::shared_ptr<RegistreConnexions> registre, std::uint64_t id)
            : registre_(std::move(registre)), id_(id) {}
        ~Inscription();
        Inscription(const Inscription&) = delete;
        Inscription& operator=(const Inscription&) = delete;

        // What ends the connection from now on (an HTTP exchange upgraded to a relay changes it). Called
        // at once when the server has stopped in the meantime.
        void changer_fermeture(std::function<void()> fermer);

    private:
        std::shared_ptr<RegistreConnexions> registre_;
        std::uint64_t id_;
    };

    // A place for a new connection; nothing when the cap is reached or the server has stopped.
    // `fermer` must not block (it typically posts to the connection's strand).
    std::unique_ptr<Inscription> inscrire(std::function<void()> fermer);

    // Ends every connection, now and to come.
    void fermer_tout();

    std::size_t nombre() const;
    std::size_t maximum() const { return maximum_; }

private:
    const std::size_t maximum_;
    mutable std::mutex mutex_;
    bool ferme_ = false;
    std::uint64_t suivant_ = 0;
    std::unordered_map<std::uint64_t, std::function<void()>> fermetures_;
};

// Raises the process's soft limit of open files to its hard limit (the desktop's usual 1,024 is soon
// reached by a browser that opens many connections) and answers the soft limit now in force.
std::size_t relever_limite_descripteurs();

// How many connections the server takes at once under the current descriptor limit, keeping room for
// the program's other files (windows, OBS, logs, media).
std::size_t connexions_max_par_defaut();
