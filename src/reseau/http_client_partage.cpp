#include "reseau/http_client_partage.hpp"

Resultat<HttpClientPartage> HttpClientPartage::nouveau() {
    reseau::OptionsClientHttp options_twitch;
    options_twitch.delai_total = std::chrono::seconds(10);
    options_twitch.redirections_max = 0;
    auto twitch = reseau::ClientHttp::creer(std::move(options_twitch));
    if (!twitch) return echec("Client HTTP Twitch : " + twitch.error());

    reseau::OptionsClientHttp options_general;
    options_general.delai_total = std::chrono::seconds(30);
    auto general = reseau::ClientHttp::creer(std::move(options_general));
    if (!general) return echec("Client HTTP général : " + general.error());
    return HttpClientPartage{std::move(*twitch), std::move(*general)};
}
