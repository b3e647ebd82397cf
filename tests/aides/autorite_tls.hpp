#pragma once
// A certificate authority made for the test run, and a certificate it signed for 127.0.0.1 and
// localhost that TLS fakes present. Made once per test program with the openssl tool, in a temporary
// folder that goes away with the program. The code under test trusts it only through its client's
// test-only setting (`OptionsClientHttp::autorites_supplementaires`).

#include <filesystem>

#include "fakes/serveur_http_factice.hpp"

namespace aides {

struct AutoriteTls {
    std::filesystem::path certificat_autorite;  // PEM
    IdentiteTls serveur;
};

const AutoriteTls& autorite_tls();

}  // namespace aides
