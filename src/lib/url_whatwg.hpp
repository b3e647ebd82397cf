#pragma once
// The basic URL parser of the WHATWG URL Standard, without a base URL: what the page's OBS address goes
// through. Any scheme parses; special schemes (http, https, ws, wss, ftp, file) get their host checked
// (domain to ASCII, IPv4, IPv6) and their default port dropped. The failure text is the parser's reason:
// "relative URL without a base", "empty host", "invalid port number", "invalid IPv4 address",
// "invalid IPv6 address", "invalid domain character", "invalid international domain name",
// "URLs more than 4 GB are not supported".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/resultat.hpp"

namespace url_whatwg {

struct UrlAnalysee {
    std::string schema;               // lower case
    std::optional<std::string> hote;  // serialised: lower-case domain, dotted IPv4, [IPv6]
    std::optional<std::uint16_t> port;  // none for the scheme's default port
    std::string href;                 // the whole address, normalised ("ws://127.0.0.1:4455/")
};

Resultat<UrlAnalysee> analyser_url(std::string_view entree);

}  // namespace url_whatwg
