#pragma once
// A loopback Openverse over TLS, under the test's own certificate authority: the image search API and a
// picture host in one server, written from the API's documented replies. Search results point at
// pictures it serves itself, and its "/images/" routes play the pictures a client must take or refuse.
//   aides::OpenverseFactice openverse;
//   client = client.avec_options(openverse.options_client(client.options()));  // trust it, reach it
//   setenv("QIV_OPENVERSE_BASE", openverse.base().c_str(), 1);
//
// Search ("/v1/images/"): 3 results over 2 pages (2, then 1), 0 after; the query "erreur429" answers 429
// with a long HTML page, "pasjson" a 200 HTML page. Pictures ("/images/…"):
//   "<nom>.png"        a PNG of `octets_png()`, image/png
//   "sans-type"        the same bytes without a Content-Type
//   "page.html"        an HTML page
//   "annonce-5mio"     announces 5 MiB + 1 byte; "annonce-600mio" announces 600 MiB (neither sends it)
//   "flux-6mio"        6 MiB of image/png, chunked (no length announced)
//   "exact-5mio"       exactly 5 MiB of image/png
//   "vers-photo"       302 to "/images/photo.png"
//   "vers-http"        302 to the same picture over http
//   "vers-prive"       302 to https://10.0.0.1/photo.png
//   "coupe"            a picture whose body breaks off

#include <cstdint>
#include <string>
#include <vector>

#include "fakes/serveur_http_factice.hpp"
#include "reseau/client_http.hpp"

namespace aides {

class OpenverseFactice {
public:
    OpenverseFactice();

    std::string base() const { return serveur_.base(); }  // "https://127.0.0.1:{port}"
    std::uint16_t port() const { return serveur_.port(); }
    std::vector<RequeteFactice> requetes() const { return serveur_.requetes(); }

    // `options` with the test authority trusted and this server's address let through outside requests.
    reseau::OptionsClientHttp options_client(reseau::OptionsClientHttp options) const;

    static const std::string& octets_png();

private:
    ServeurHttpFactice serveur_;
};

}  // namespace aides
