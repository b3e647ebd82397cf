#pragma once
// The shared states the host keeps for the life of the process, looked up by type. Start-up registers
// the OBS client, the chat manager and the HTTP clients; the setup step adds the overlay server.

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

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
