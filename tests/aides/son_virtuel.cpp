#include "aides/son_virtuel.hpp"

#include <chrono>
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

}  // namespace aides
