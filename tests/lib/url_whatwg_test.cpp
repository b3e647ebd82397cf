// The address check of obs_connecter: the parser's reasons and the normalised form kept in the settings.

#include <gtest/gtest.h>

#include "lib/url_whatwg.hpp"

using url_whatwg::analyser_url;

TEST(UrlWhatwg, AdressesAcceptees) {
    const std::pair<std::string, std::string> cas[] = {
        {"ws://127.0.0.1:4455", "ws://127.0.0.1:4455/"},
        {"  WS://LocalHost:4455/chemin?q=1#f ", "ws://localhost:4455/chemin?q=1#f"},
        {"ws://127.0.0.1:80", "ws://127.0.0.1/"},
        {"wss://exemple.org:443/a/./b/../c", "wss://exemple.org/a/c"},
        {"ws://[::1]:4455", "ws://[::1]:4455/"},
        {"ws://[0:0:0:0:0:0:0:1]/", "ws://[::1]/"},
        {"ws://0x7f.1:4455", "ws://127.0.0.1:4455/"},
        {"ws://bücher.example", "ws://xn--bcher-kva.example/"},
        {"ws://h/a b", "ws://h/a%20b"},
        {"localhost:4455", "localhost:4455"},
        {"ws:\\\\h\\x", "ws://h/x"},
    };
    for (const auto& [entree, attendu] : cas) {
        auto r = analyser_url(entree);
        ASSERT_TRUE(r) << entree << " → " << r.error();
        EXPECT_EQ(r->href, attendu) << entree;
    }
    EXPECT_EQ(analyser_url("localhost:4455")->schema, "localhost");
}

TEST(UrlWhatwg, RaisonsDuRefus) {
    const std::pair<std::string, std::string> cas[] = {
        {"", "relative URL without a base"},
        {"127.0.0.1:4455", "relative URL without a base"},
        {"/obs", "relative URL without a base"},
        {"ws://127.0.0.1:65536", "invalid port number"},
        {"ws://127.0.0.1:44a5", "invalid port number"},
        {"ws://", "empty host"},
        {"ws://:4455", "empty host"},
        {"ws://user@/", "empty host"},
        {"ws://256.0.0.1", "invalid IPv4 address"},
        {"ws://1.2.3.4.5", "invalid IPv4 address"},
        {"ws://[::1", "invalid IPv6 address"},
        {"ws://[::g]", "invalid IPv6 address"},
        {"ws://a<b", "invalid domain character"},
        {"ws://a%25b", "invalid domain character"},
        {"ws://xn--a.example", "invalid international domain name"},
    };
    for (const auto& [entree, raison] : cas) {
        auto r = analyser_url(entree);
        ASSERT_FALSE(r) << entree << " → " << r->href;
        EXPECT_EQ(r.error(), raison) << entree;
    }
}
