// The start's way to free its preferred port: among the older instances of this program (the platform
// layer finds them: same executable, same user, same data folder), the one that listens on the port.
#include <fstream>
#include <sstream>

#include "plateforme/instances.hpp"
#include "serveur/proprietaire_port.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace {

std::string lire_table(const char* chemin) {
    std::ifstream flux(chemin);
    std::ostringstream contenu;
    contenu << flux.rdbuf();
    return contenu.str();
}

std::optional<std::uint32_t> trouver_instance_sur_port(std::uint16_t port) {
    auto inodes = proprietaire_port::inodes_en_ecoute(lire_table("/proc/net/tcp"), port);
    const auto inodes6 = proprietaire_port::inodes_en_ecoute(lire_table("/proc/net/tcp6"), port);
    inodes.insert(inodes.end(), inodes6.begin(), inodes6.end());
    if (inodes.empty()) return std::nullopt;
    for (const pid_t pid : plateforme::autres_instances_de_ce_programme()) {
        if (proprietaire_port::detient_socket(pid, inodes)) return static_cast<std::uint32_t>(pid);
    }
    return std::nullopt;
}

}  // namespace

LiberationPort LiberationPort::du_systeme() {
    return {
        .instance_sur_port = &trouver_instance_sur_port,
        .terminer = [](std::uint32_t pid) { plateforme::terminer_processus(static_cast<pid_t>(pid)); },
    };
}
