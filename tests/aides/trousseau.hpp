#pragma once
// A real Secret Service for a test: a private session bus with an unlocked gnome-keyring
// (tests/peers/avec_trousseau.sh), its keyring files under a temporary HOME. While it lives, this
// process's DBUS_SESSION_BUS_ADDRESS points at that bus; run one per test process.

#include <memory>
#include <string>
#include <vector>

#include "aides/aides.hpp"
#include "aides/processus.hpp"

namespace aides {

class Trousseau {
public:
    Trousseau();
    ~Trousseau();
    Trousseau(const Trousseau&) = delete;
    Trousseau& operator=(const Trousseau&) = delete;

    const std::string& adresse_bus() const { return adresse_; }
    const DossierTemporaire& home() const { return home_; }
    // The environment entries that put another program on this bus and this HOME.
    std::vector<std::string> environnement() const;

private:
    DossierTemporaire home_;
    std::unique_ptr<Processus> session_;
    std::string adresse_;
    std::string ancienne_adresse_;
    int pid_garde_ = 0;
};

}  // namespace aides
