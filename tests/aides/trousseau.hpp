#pragma once
// A real Secret Service for a test: a private session bus with an unlocked gnome-keyring
// (tests/peers/avec_trousseau.sh), its keyring files under a temporary HOME. While it lives, this
// process's DBUS_SESSION_BUS_ADDRESS points at that bus; run one per test process.

#include <memory>
#include <string>
#include <string_view>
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

    // The program's vault password entry (service "Tessaron", account "xlqypk-ngnaf-npm") in this keyring,
    // read, written and removed directly, not through the program's code. Read: "" when absent.
    std::string cle_coffre() const;
    // Stores these bytes as the entry's secret (any bytes: a test may store one that is not text).
    void poser_cle_coffre(std::string_view secret) const;
    void retirer_cle_coffre() const;

private:
    DossierTemporaire home_;
    std::unique_ptr<Processus> session_;
    std::string adresse_;
    std::string ancienne_adresse_;
    int pid_garde_ = 0;
};

}  // namespace aides
