#pragma once
// Which socket addresses an outside request may reach: public unicast ones only. Loopback, private
// (RFC 1918, unique local), shared (100.64/10), link-local, unspecified, multicast, broadcast and the
// reserved, documentation and benchmark blocks are this machine, its networks or nobody's; an address
// that carries an IPv4 one (mapped, NAT64, 6to4) is judged by that one.

#include <string>
#include <sys/socket.h>

namespace reseau {

bool adresse_publique(const sockaddr& adresse) noexcept;

// "127.0.0.1:443", "[::1]:443"; empty for a family other than IPv4 and IPv6.
std::string texte_adresse(const sockaddr& adresse);

}  // namespace reseau
