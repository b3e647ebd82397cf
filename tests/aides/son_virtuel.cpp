#include "aides/son_virtuel.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>

namespace aides {

using namespace std::chrono_literals;

SonVirtuel::SonVirtuel(const std::filesystem::path& dossier_execution) : prise_(dossier_execution / "pulse" / "native") {
    std::filesystem::create_directories(prise_.parent_path());
    std::filesystem::permissions(dossier_execution, std::filesystem::perms::owner_all);
    const auto prise = prise_.string();
    serveur_ = std::make_unique<Processus>(
        std::vector<std::string>{"/usr/bin/pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                 "--disable-shm=yes", "--load=module-null-sink sink_name=qiv_nul",
                                 "--load=module-native-protocol-unix auth-anonymous=1 socket=" + prise},
        std::vector<std::string>{"HOME=" + dossier_.chemin().string(), "PULSE_RUNTIME_PATH=" + dossier_.chemin().string(),
                                 "XDG_RUNTIME_DIR=" + dossier_.chemin().string(), "DBUS_SESSION_BUS_ADDRESS=disabled:"});
    pret_ = attendre_que([&] { return std::filesystem::exists(prise) || !serveur_->vivant(); }, 10s) &&
            std::filesystem::exists(prise);
}

std::vector<std::string> SonVirtuel::environnement() const {
    return {"PULSE_SERVER=unix:" + prise_.string()};
}

Json SonVirtuel::pactl(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"/usr/bin/pactl", "--format=json"});
    Processus commande(std::move(arguments), environnement());
    if (commande.attendre(20s) != 0) return nullptr;
    return lire_json(commande.sortie());
}

std::vector<std::string> SonVirtuel::puits() const {
    std::vector<std::string> noms;
    for (const auto& p : pactl({"list", "sinks"})) noms.push_back(p.value("name", ""));
    return noms;
}

double SonVirtuel::crete(const std::string& source) const {
    constexpr std::size_t octets = 32000;  // two seconds of 16-bit samples: a loaded machine drops out for a while
    Processus enregistrement({"/usr/bin/parec", "--raw", "--format=s16le", "--channels=1", "--rate=8000", "--latency-msec=20",
                              "-d", source},
                             environnement());
    if (!attendre_que([&] { return enregistrement.sortie().size() >= octets || !enregistrement.vivant(); }, 20s)) return -1;
    const std::string brut = enregistrement.sortie();
    if (brut.size() < octets) return -1;
    double crete = 0;
    for (std::size_t i = 0; i + 1 < octets; i += 2) {
        const auto echantillon = static_cast<std::int16_t>(static_cast<std::uint8_t>(brut[i]) | (static_cast<std::uint8_t>(brut[i + 1]) << 8));
        crete = std::max(crete, std::abs(echantillon / 32768.0));
    }
    return crete;
}

}  // namespace aides
