#pragma once
// The requests of one client that wait for OBS's reply: found by number when the reply comes, and kept in
// the order of their deadlines so that one timer serves them all (every request waits the same delay from
// its own send, so a new deadline nearly always goes last, and the timer only ever waits for the first).
// A plain structure of the client's thread: nothing here locks, waits or reads the clock.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>

#include "lib/resultat.hpp"
#include "obs/client/messages.hpp"

namespace obs {

// Resumes the request's caller with its outcome, on the caller's executor (kept beside the handler: the
// type-erased handler's own executor cannot be posted to).
struct Achevement {
    boost::asio::any_io_executor executeur;
    boost::asio::any_completion_handler<void(Resultat<DonneesReponseRequete>)> gestionnaire;
};

struct Attente {
    std::uint64_t numero = 0;  // of its id "qiv-{numero}"
    std::chrono::steady_clock::time_point echeance{};
    Achevement achever;

    Attente* precedent = nullptr;  // deadline order
    Attente* suivant = nullptr;
};

class RequetesEnVol {
public:
    using time_point = std::chrono::steady_clock::time_point;

    RequetesEnVol() = default;
    RequetesEnVol(const RequetesEnVol&) = delete;
    RequetesEnVol& operator=(const RequetesEnVol&) = delete;

    void ajouter(std::unique_ptr<Attente> attente);
    // None when no request has this number (it ended already, or never was).
    std::unique_ptr<Attente> retirer(std::uint64_t numero);
    // Those whose deadline is at or before `maintenant`, earliest first.
    std::vector<std::unique_ptr<Attente>> echues(time_point maintenant);
    std::vector<std::unique_ptr<Attente>> tout_retirer();

    std::optional<time_point> premiere_echeance() const;
    std::size_t taille() const { return table_.size(); }

private:
    void delier(Attente& attente);

    std::unordered_map<std::uint64_t, std::unique_ptr<Attente>> table_;
    Attente* premier_ = nullptr;
    Attente* dernier_ = nullptr;
};

// The number of a request id written by this client ("qiv-17" → 17); none for any other text.
std::optional<std::uint64_t> numero_requete(std::string_view id);

}  // namespace obs
