#include "reseau/adresses.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>

namespace reseau {
namespace {

struct Bloc {
    std::uint32_t reseau;
    int longueur;
};

constexpr std::uint32_t v4(unsigned a, unsigned b, unsigned c, unsigned d) { return a << 24 | b << 16 | c << 8 | d; }

constexpr std::array<Bloc, 15> blocs_v4_non_publics{{
    {v4(0, 0, 0, 0), 8},        // "this network"
    {v4(10, 0, 0, 0), 8},       // private
    {v4(100, 64, 0, 0), 10},    // shared (carrier-grade NAT)
    {v4(127, 0, 0, 0), 8},      // loopback
    {v4(169, 254, 0, 0), 16},   // link-local
    {v4(172, 16, 0, 0), 12},    // private
    {v4(192, 0, 0, 0), 24},     // protocol assignments
    {v4(192, 0, 2, 0), 24},     // documentation
    {v4(192, 88, 99, 0), 24},   // 6to4 relay anycast
    {v4(192, 168, 0, 0), 16},   // private
    {v4(198, 18, 0, 0), 15},    // benchmarking
    {v4(198, 51, 100, 0), 24},  // documentation
    {v4(203, 0, 113, 0), 24},   // documentation
    {v4(224, 0, 0, 0), 4},      // multicast
    {v4(240, 0, 0, 0), 4},      // reserved, broadcast
}};

bool v4_public(std::uint32_t adresse) noexcept {
    for (const auto& bloc : blocs_v4_non_publics) {
        const std::uint32_t masque = ~std::uint32_t{0} << (32 - bloc.longueur);
        if ((adresse & masque) == bloc.reseau) return false;
    }
    return true;
}

std::uint32_t v4_a(const std::uint8_t* octets) noexcept {
    return std::uint32_t{octets[0]} << 24 | std::uint32_t{octets[1]} << 16 | std::uint32_t{octets[2]} << 8 | octets[3];
}

bool v6_public(const std::uint8_t (&o)[16]) noexcept {
    static constexpr std::uint8_t mappee[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    static constexpr std::uint8_t nat64[12] = {0, 0x64, 0xff, 0x9b, 0, 0, 0, 0, 0, 0, 0, 0};
    static constexpr std::uint8_t zeros[12] = {};
    if (std::memcmp(o, mappee, 12) == 0 || std::memcmp(o, nat64, 12) == 0) return v4_public(v4_a(o + 12));
    if (std::memcmp(o, zeros, 12) == 0) return false;  // unspecified, loopback, the old IPv4-compatible form
    if (o[0] == 0x20 && o[1] == 0x02) return v4_public(v4_a(o + 2));     // 6to4
    if (o[0] == 0xff) return false;                                       // multicast
    if ((o[0] & 0xfe) == 0xfc) return false;                              // unique local
    if (o[0] == 0xfe && (o[1] & 0x80) == 0x80) return false;              // link-local, old site-local
    if (o[0] == 0x20 && o[1] == 0x01 && o[2] == 0x0d && o[3] == 0xb8) return false;  // documentation
    if (o[0] == 0x01 && o[1] == 0 && o[2] == 0 && o[3] == 0 && o[4] == 0 && o[5] == 0 && o[6] == 0 && o[7] == 0) {
        return false;  // discard-only
    }
    return true;
}

}  // namespace

bool adresse_publique(const sockaddr& adresse) noexcept {
    if (adresse.sa_family == AF_INET) {
        sockaddr_in a{};
        std::memcpy(&a, &adresse, sizeof a);
        return v4_public(ntohl(a.sin_addr.s_addr));
    }
    if (adresse.sa_family == AF_INET6) {
        sockaddr_in6 a{};
        std::memcpy(&a, &adresse, sizeof a);
        return v6_public(a.sin6_addr.s6_addr);
    }
    return false;
}

std::string texte_adresse(const sockaddr& adresse) {
    char texte[INET6_ADDRSTRLEN] = {};
    if (adresse.sa_family == AF_INET) {
        sockaddr_in a{};
        std::memcpy(&a, &adresse, sizeof a);
        ::inet_ntop(AF_INET, &a.sin_addr, texte, sizeof texte);
        return fmt::format("{}:{}", texte, ntohs(a.sin_port));
    }
    if (adresse.sa_family == AF_INET6) {
        sockaddr_in6 a{};
        std::memcpy(&a, &adresse, sizeof a);
        ::inet_ntop(AF_INET6, &a.sin6_addr, texte, sizeof texte);
        return fmt::format("[{}]:{}", texte, ntohs(a.sin6_port));
    }
    return {};
}

}  // namespace reseau
