#include "features/diagnostic/ecoute_port.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "plateforme/fichier_atomique.hpp"
#include "plateforme/sockets_processus.hpp"
#include "serveur/proprietaire_port.hpp"

namespace diagnostic {

std::vector<EcoutantPort> ecoutants_port(std::uint16_t port, const std::filesystem::path& proc) {
    std::vector<proprietaire_port::SocketEcoute> sockets;
    for (const char* table : {"tcp", "tcp6"}) {
        const auto contenu = plateforme::lire_fichier_entier(proc / "net" / table);
        if (!contenu) continue;
        const auto trouves = proprietaire_port::sockets_en_ecoute(*contenu, port);
        sockets.insert(sockets.end(), trouves.begin(), trouves.end());
    }
    std::vector<std::uint64_t> inodes;
    for (const auto& s : sockets) inodes.push_back(s.inode);
    const auto detenteurs = plateforme::detenteurs_sockets(inodes, proc);

    std::vector<EcoutantPort> ecoutants;
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        const EcoutantPort ecoutant{detenteurs[i], sockets[i].uid};
        const bool deja = std::ranges::any_of(ecoutants, [&](const EcoutantPort& e) {
            return e.pid == ecoutant.pid && (ecoutant.pid || e.uid == ecoutant.uid);
        });
        if (!deja) ecoutants.push_back(ecoutant);
    }
    return ecoutants;
}

ProcessusPort processus_port(const EcoutantPort& ecoutant, const std::filesystem::path& proc) {
    if (ecoutant.pid) return {static_cast<std::uint32_t>(*ecoutant.pid), plateforme::nom_processus(*ecoutant.pid, proc)};
    const auto utilisateur = plateforme::nom_utilisateur(ecoutant.uid);
    return {0, fmt::format("propriétaire inconnu, utilisateur {}", utilisateur.value_or(std::to_string(ecoutant.uid)))};
}

}  // namespace diagnostic
