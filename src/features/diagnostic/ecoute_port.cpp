#include "features/diagnostic/ecoute_port.hpp"

#include "plateforme/fichier_atomique.hpp"
#include "plateforme/sockets_processus.hpp"
#include "serveur/proprietaire_port.hpp"

namespace diagnostic {

std::vector<pid_t> pids_ecoute_port(std::uint16_t port) {
    std::vector<std::uint64_t> inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        const auto contenu = plateforme::lire_fichier_entier(table);
        if (!contenu) continue;
        const auto trouves = proprietaire_port::inodes_en_ecoute(*contenu, port);
        inodes.insert(inodes.end(), trouves.begin(), trouves.end());
    }
    return plateforme::processus_tenant_sockets(inodes);
}

}  // namespace diagnostic
