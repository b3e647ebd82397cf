// Which addresses an outside request may reach: public unicast ones only.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

#include "reseau/adresses.hpp"

namespace {

sockaddr_storage adresse(const char* texte, std::uint16_t port) {
    sockaddr_storage stockage{};
    if (std::strchr(texte, ':') != nullptr) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&stockage);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(port);
        EXPECT_EQ(::inet_pton(AF_INET6, texte, &a->sin6_addr), 1) << texte;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&stockage);
        a->sin_family = AF_INET;
        a->sin_port = htons(port);
        EXPECT_EQ(::inet_pton(AF_INET, texte, &a->sin_addr), 1) << texte;
    }
    return stockage;
}

TEST(Adresses, SeulesLesAdressesPubliques) {
    struct Cas { const char* adresse; bool publique; };
    const Cas cas[] = {
        {"93.184.216.34", true},   {"8.8.8.8", true},          {"172.32.0.1", true},   {"100.128.0.1", true},
        {"127.0.0.1", false},      {"127.255.0.9", false},     {"10.1.2.3", false},    {"172.16.0.1", false},
        {"172.31.255.255", false}, {"192.168.1.1", false},     {"169.254.169.254", false}, {"0.0.0.0", false},
        {"100.64.0.1", false},     {"224.0.0.1", false},       {"255.255.255.255", false}, {"198.18.0.1", false},
        {"2606:4700::1111", true}, {"2a00:1450:4007::200e", true},
        {"::1", false},            {"::", false},              {"fe80::1", false},     {"fd12:3456::1", false},
        {"fc00::1", false},        {"ff02::1", false},         {"2001:db8::1", false}, {"fec0::1", false},
        {"::ffff:127.0.0.1", false}, {"::ffff:10.0.0.1", false}, {"::ffff:8.8.8.8", true},
        {"64:ff9b::a00:1", false}, {"64:ff9b::808:808", true}, {"2002:c0a8:101::1", false}, {"2002:808:808::1", true},
    };
    for (const auto& c : cas) {
        const auto a = adresse(c.adresse, 443);
        EXPECT_EQ(reseau::adresse_publique(*reinterpret_cast<const sockaddr*>(&a)), c.publique) << c.adresse;
    }
}

TEST(Adresses, Textes) {
    const auto v4 = adresse("127.0.0.1", 8443);
    const auto v6 = adresse("::1", 443);
    EXPECT_EQ(reseau::texte_adresse(*reinterpret_cast<const sockaddr*>(&v4)), "127.0.0.1:8443");
    EXPECT_EQ(reseau::texte_adresse(*reinterpret_cast<const sockaddr*>(&v6)), "[::1]:443");
}

}  // namespace
