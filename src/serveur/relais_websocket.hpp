#pragma once
// Internal to the overlay server (included by its two Beast files only): hands an upgraded connection to
// its relay task.

#include <chrono>
#include <memory>

#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "serveur/serveur_diffusion.hpp"

enum class GenreRelais { etat, costream };

// Completes the WebSocket handshake of `requete` on `flux` and runs the relay until the connection ends.
// The relay runs on the stream's executor (the connection's strand) and is not tracked by the server:
// stopping the server leaves it running.
void lancer_relais(GenreRelais genre, boost::beast::tcp_stream flux,
                   boost::beast::http::request<boost::beast::http::string_body> requete,
                   std::shared_ptr<ServeurDiffusion> etat, std::chrono::milliseconds periode_ping);
