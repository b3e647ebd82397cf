#pragma once
// The Twitch commands called the way the page calls them, against the loopback fake of Twitch: the
// environment points the OAuth base, the Helix base and the Client-Id at the fake for the bench's life.

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "aides/banc_commandes.hpp"
#include "fakes/twitch_factice.hpp"
#include "features/twitch/commandes.hpp"
#include "features/twitch_config/commandes.hpp"
#include "reseau/http_client_partage.hpp"
#include "twitch/parametres.hpp"

namespace aides {

class BancTwitch {
public:
    // `delai`: the total time-out of `client_twitch` (10 s in the program; shorter to test it).
    explicit BancTwitch(std::chrono::milliseconds delai = std::chrono::seconds(10)) {
        setenv(std::string(twitch::variable_base_oauth).c_str(), twitch_.base_oauth().c_str(), 1);
        setenv(std::string(twitch::variable_base_helix).c_str(), twitch_.base_helix().c_str(), 1);
        setenv(std::string(twitch::variable_client_id).c_str(), std::string(TwitchFactice::client_id).c_str(), 1);
        auto http = HttpClientPartage::nouveau().value();
        auto options = http.client_twitch.options();
        options.delai_total = delai;
        http.client_twitch = http.client_twitch.avec_options(options);
        banc_.etats.enregistrer(std::make_shared<HttpClientPartage>(std::move(http)));
        twitch::enregistrer_commandes(banc_.registre);
        twitch_config::enregistrer_commandes(banc_.registre);
    }

    ~BancTwitch() {
        unsetenv(std::string(twitch::variable_base_oauth).c_str());
        unsetenv(std::string(twitch::variable_base_helix).c_str());
        unsetenv(std::string(twitch::variable_client_id).c_str());
    }

    TwitchFactice& twitch() { return twitch_; }
    BancCommandes& banc() { return banc_; }
    const HttpClientPartage& http() { return *banc_.etats.obtenir<HttpClientPartage>(); }

    Resultat<Json> appeler(const std::string& nom, const Json& arguments = Json::object()) {
        auto reponse = banc_.appeler(nom, Arguments(arguments));
        if (!reponse) return echec("commande non enregistrée : " + nom);
        return std::move(*reponse);
    }

    // The requests the fake received, as method and target ("GET /helix/users?id=1").
    std::vector<std::string> cibles() const {
        std::vector<std::string> sortie;
        for (const auto& r : twitch_.requetes()) sortie.push_back(r.methode + " " + r.cible);
        return sortie;
    }

private:
    TwitchFactice twitch_;  // outlives the commands that talk to it
    BancCommandes banc_;
};

// An answer of an `intercepter` handler.
inline std::optional<ReponseFactice> repondre(int statut, std::string corps) {
    return ReponseFactice{statut, std::move(corps)};
}

}  // namespace aides
