#pragma once
// Internal to the overlay server (included by its two Beast files only): hands an upgraded connection to
// its relay task.

#include <chrono>
#include <memory>

#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "lib/horloge.hpp"
#include "serveur/serveur_diffusion.hpp"

enum class GenreRelais { etat, costream };

struct ParametresRelais {
    std::chrono::milliseconds periode_ping{30'000};
    // How long a client may take nothing of what waits for it (values, pings, our close frame) before its
    // connection is cut.
    std::chrono::milliseconds delai_ecriture{30'000};
    std::shared_ptr<Horloge> horloge;  // the system's when none is given
};

// Completes the WebSocket handshake of `requete` on `flux` and runs the relay until the connection ends.
// The relay runs on the stream's executor (the connection's strand); `inscription` is its place among
// the server's connections, through which a stop of the server ends it.
void lancer_relais(GenreRelais genre, boost::beast::tcp_stream flux,
                   boost::beast::http::request<boost::beast::http::string_body> requete,
                   std::shared_ptr<ServeurDiffusion> etat, ParametresRelais parametres,
                   std::unique_ptr<RegistreConnexions::Inscription> inscription);
