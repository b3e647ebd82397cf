#include "aides/trousseau.hpp"

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include <libsecret/secret.h>

using namespace std::chrono_literals;

namespace aides {

Trousseau::Trousseau() {
    std::filesystem::create_directories(home_ / "run");
    const auto adresse = home_ / "bus";
    const auto garde = home_ / "garde";
    // The innermost command publishes the bus address and its own PID, then waits to be ended.
    const std::string attente = "printf %s \"$DBUS_SESSION_BUS_ADDRESS\" > '" + adresse.string() + ".tmp' && mv '" +
                                adresse.string() + ".tmp' '" + adresse.string() + "' && echo $$ > '" + garde.string() +
                                "' && exec sleep 600";
    session_ = std::make_unique<Processus>(
        std::vector<std::string>{"/bin/sh", std::string(QIV_SOURCES) + "/tests/peers/avec_trousseau.sh", "--session",
                                 "/bin/sh", "-c", attente},
        environnement());
    if (!attendre_que([&] { return std::filesystem::exists(adresse) && std::filesystem::exists(garde); }, 20s)) {
        throw std::runtime_error("trousseau : pas de bus de session : " + session_->erreurs());
    }
    adresse_ = lire_fichier(adresse);
    pid_garde_ = std::stoi(lire_fichier(garde));
    if (const char* v = std::getenv("DBUS_SESSION_BUS_ADDRESS")) ancienne_adresse_ = v;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", adresse_.c_str(), 1);
}

Trousseau::~Trousseau() {
    secret_service_disconnect();  // the next Secret Service client of this process finds the next bus
    if (ancienne_adresse_.empty()) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    else ::setenv("DBUS_SESSION_BUS_ADDRESS", ancienne_adresse_.c_str(), 1);
    if (pid_garde_ > 0) ::kill(pid_garde_, SIGTERM);  // the script then stops the keyring and the bus ends
    session_->attendre(10s);
}

std::vector<std::string> Trousseau::environnement() const {
    std::vector<std::string> env{"HOME=" + home_.chemin().string(), "XDG_DATA_HOME=" + (home_ / "data").string(),
                                 "XDG_STATE_HOME=" + (home_ / "state").string(),
                                 "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                                 "XDG_RUNTIME_DIR=" + (home_ / "run").string()};
    if (!adresse_.empty()) env.push_back("DBUS_SESSION_BUS_ADDRESS=" + adresse_);
    return env;
}

}  // namespace aides
