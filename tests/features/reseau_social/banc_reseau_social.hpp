#pragma once
// The community service commands called the way the page calls them, against the loopback fake of the
// service; every call gets the fake's base as `apiBase` unless it names another one.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "aides/banc_commandes.hpp"
#include "fakes/communaute_factice.hpp"
#include "features/reseau_social/commandes.hpp"
#include "reseau/http_client_partage.hpp"

namespace aides {

class BancReseauSocial {
public:
    BancReseauSocial() {
        banc_.etats.enregistrer(std::make_shared<HttpClientPartage>(HttpClientPartage::nouveau().value()));
        reseau_social::enregistrer_commandes(banc_.registre);
    }

    CommunauteFactice& service() { return service_; }

    Resultat<Json> appeler(const std::string& nom, Json arguments = Json::object()) {
        if (!arguments.contains("apiBase")) arguments["apiBase"] = service_.base();
        auto reponse = banc_.appeler(nom, Arguments(std::move(arguments)));
        if (!reponse) return echec("commande non enregistrée : " + nom);
        return std::move(*reponse);
    }

    // A signed-in account of the fake.
    struct Compte {
        std::string id;
        std::string token;
    };
    Compte inscrire(const std::string& username, const std::string& password = "motdepasse-123") {
        const auto reponse = appeler("qiv_inscrire", Json{{"username", username}, {"password", password}});
        if (!reponse || !reponse->contains("token")) {
            ADD_FAILURE() << "inscription de " << username << " : " << valeur_ou_erreur(reponse);
            return {};
        }
        return {(*reponse)["userId"].get<std::string>(), (*reponse)["token"].get<std::string>()};
    }

    // The arguments of a call made by `compte`, with `autres` added.
    static Json avec(const Compte& compte, Json autres = Json::object()) {
        autres["token"] = compte.token;
        return autres;
    }

    // The last request the fake received.
    RequeteFactice derniere() const {
        const auto requetes = service_.requetes();
        if (requetes.empty()) return {};
        return requetes.back();
    }
    std::size_t nombre_requetes() const { return service_.requetes().size(); }

private:
    CommunauteFactice service_;  // outlives the commands that talk to it
    BancCommandes banc_;
};

}  // namespace aides
