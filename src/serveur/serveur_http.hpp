#pragma once
// The overlay server's HTTP side: accepts on the bound listener and serves the routes (the two WebSocket
// relays, POST "/etat", "/medias" and the page files) on the listener's executor.

#include <chrono>
#include <cstdint>
#include <memory>

#include <boost/asio/ip/tcp.hpp>

#include "serveur/serveur_diffusion.hpp"

std::shared_ptr<TacheServeur> lancer_serveur_http(asio::ip::tcp::acceptor accepteur,
                                                  std::shared_ptr<ServeurDiffusion> etat, std::uint16_t port,
                                                  const OptionsDemarrage& options);
