#include "serveur/proprietaire_port.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

#include <fmt/format.h>

namespace proprietaire_port {

namespace {

std::vector<std::string_view> champs(std::string_view ligne) {
    std::vector<std::string_view> resultat;
    std::size_t i = 0;
    while (i < ligne.size()) {
        while (i < ligne.size() && (ligne[i] == ' ' || ligne[i] == '\t')) ++i;
        const auto debut = i;
        while (i < ligne.size() && ligne[i] != ' ' && ligne[i] != '\t') ++i;
        if (i > debut) resultat.push_back(ligne.substr(debut, i - debut));
    }
    return resultat;
}

}  // namespace

std::vector<SocketEcoute> sockets_en_ecoute(std::string_view table, std::uint16_t port) {
    std::vector<SocketEcoute> sockets;
    while (!table.empty()) {
        const auto fin = table.find('\n');
        const auto ligne = table.substr(0, fin);
        table = fin == std::string_view::npos ? std::string_view() : table.substr(fin + 1);
        // "sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ..."
        const auto c = champs(ligne);
        if (c.size() < 10 || c[3] != "0A") continue;
        const auto deux_points = c[1].rfind(':');
        if (deux_points == std::string_view::npos) continue;
        const auto port_hexa = c[1].substr(deux_points + 1);
        unsigned valeur = 0;
        const auto [p, e] = std::from_chars(port_hexa.data(), port_hexa.data() + port_hexa.size(), valeur, 16);
        if (e != std::errc() || p != port_hexa.data() + port_hexa.size() || valeur != port) continue;
        std::uint64_t inode = 0;
        const auto [q, f] = std::from_chars(c[9].data(), c[9].data() + c[9].size(), inode);
        if (f != std::errc() || q != c[9].data() + c[9].size() || inode == 0) continue;
        std::uint32_t uid = 0;
        const auto [r, g] = std::from_chars(c[7].data(), c[7].data() + c[7].size(), uid);
        if (g != std::errc() || r != c[7].data() + c[7].size()) continue;
        sockets.push_back({inode, uid});
    }
    return sockets;
}

std::vector<std::uint64_t> inodes_en_ecoute(std::string_view table, std::uint16_t port) {
    std::vector<std::uint64_t> inodes;
    for (const auto& socket : sockets_en_ecoute(table, port)) inodes.push_back(socket.inode);
    return inodes;
}

bool detient_socket(pid_t pid, const std::vector<std::uint64_t>& inodes, const std::filesystem::path& racine) {
    if (inodes.empty()) return false;
    std::error_code ec;
    std::filesystem::directory_iterator it(racine / std::to_string(pid) / "fd", ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const auto cible = std::filesystem::read_symlink(it->path(), ec);
        if (ec) {
            ec.clear();
            continue;
        }
        const auto texte = cible.string();
        for (const auto inode : inodes) {
            if (texte == fmt::format("socket:[{}]", inode)) return true;
        }
    }
    return false;
}

}  // namespace proprietaire_port
