#pragma once
// The shared states the host keeps for the life of the process, looked up by type. Start-up registers
// the OBS client, the chat manager and the HTTP clients, the host its application handle; the setup step
// adds the overlay server.
//
// A command's body receives a state by naming its type among its parameters (`std::shared_ptr<T>`, `T&`
// or `const T&`); the type says how the host's error texts call it, next to its definition:
//   template <> struct RoleEtat<ObsClient> { static constexpr std::string_view cle = "state"; };
// and, when a main-thread command calls it otherwise, `cle_fil_principal`.

#include <concepts>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string_view>
#include <utility>
#include <vector>

template <class T>
struct RoleEtat;  // static constexpr std::string_view cle; optionally cle_fil_principal

// Whether `T` is a state a body may ask for.
template <class T>
concept EtatPartage = requires {
    { RoleEtat<T>::cle } -> std::convertible_to<std::string_view>;
};

// The role key of state `T` in the error texts of a task command, or of a main-thread one.
template <EtatPartage T>
constexpr std::string_view cle_role(bool fil_principal) noexcept {
    if constexpr (requires { RoleEtat<T>::cle_fil_principal; }) {
        if (fil_principal) return RoleEtat<T>::cle_fil_principal;
    }
    return RoleEtat<T>::cle;
}

class Etats {
public:
    template <class T>
    void enregistrer(std::shared_ptr<T> etat) {
        std::unique_lock verrou(mutex_);
        for (auto& [cle, valeur] : etats_) {
            if (cle == cle_de<T>()) {
                valeur = std::move(etat);
                return;
            }
        }
        etats_.emplace_back(cle_de<T>(), std::move(etat));
    }

    // Null when no state of that type is registered.
    template <class T>
    std::shared_ptr<T> obtenir() const {
        std::shared_lock verrou(mutex_);
        for (const auto& [cle, valeur] : etats_) {
            if (cle == cle_de<T>()) return std::static_pointer_cast<T>(valeur);
        }
        return nullptr;
    }

private:
    // One address per type, also for types that are only declared here.
    template <class T>
    static const void* cle_de() {
        static const char cle = 0;
        return &cle;
    }

    mutable std::shared_mutex mutex_;
    std::vector<std::pair<const void*, std::shared_ptr<void>>> etats_;
};
