#pragma once
// The two HTTP clients shared by the network features, built once at start-up so that connections are
// reused across commands: one for everything that talks to Twitch, one for the other outside services.

#include "lib/resultat.hpp"
#include "lib/commandes/etats.hpp"
#include "reseau/client_http.hpp"

struct HttpClientPartage {
    reseau::ClientHttp client_twitch;   // 10 s total time-out; never follows a redirect (a bearer token
                                        // must not be replayed to another origin)
    reseau::ClientHttp client_general;  // 30 s total time-out

    // Errors: "Client HTTP Twitch : {}" or "Client HTTP général : {}".
    static Resultat<HttpClientPartage> nouveau();
};

// Commands receive it as their `http` state.
template <>
struct RoleEtat<HttpClientPartage> {
    static constexpr std::string_view cle = "http";
};
