// What a streamer reads when a service could not be reached: one sentence of cause naming the host and
// port, never the path or the query, instead of the HTTP client's own words.

#include <cerrno>

#include <gtest/gtest.h>

#include "reseau/cause_echec.hpp"

using reseau::ErreurHttp;
using reseau::GenreErreurHttp;

TEST(CauseEchec, UnePhraseParCauseSansCheminNiRequete) {
    struct Cas {
        ErreurHttp erreur;
        std::string_view adresse;
        std::string_view attendu;
    };
    const Cas cas[] = {
        {{GenreErreurHttp::resolution, "Could not resolve host: id.twitch.tv"}, "https://id.twitch.tv/oauth2/device?client_id=abc&scopes=x",
         "le nom « id.twitch.tv » est introuvable : pas de connexion à Internet, ou adresse mal écrite"},
        {{GenreErreurHttp::connexion_impossible, "Failed to connect to localhost port 80 after 0 ms: Couldn't connect to server", 0, 0,
          ECONNREFUSED},
         "http://localhost/qiv/api.php/login", "connexion refusée par localhost:80 : aucun service n'écoute à cette adresse"},
        {{GenreErreurHttp::connexion_impossible, "Failed to connect", 0, 0, ENETUNREACH}, "https://10.1.2.3:8443/qiv/api.php",
         "10.1.2.3:8443 est injoignable : réseau indisponible ou machine éteinte"},
        {{GenreErreurHttp::delai_depasse, "Operation timed out after 10001 milliseconds"}, "https://api.twitch.tv/helix/streams?user_id=1",
         "api.twitch.tv n'a pas répondu à temps (délai dépassé)"},
        {{GenreErreurHttp::tls, "SSL certificate problem"}, "https://[::1]:9443/x?token=secret",
         "la connexion sécurisée avec [::1] a échoué (certificat ou chiffrement refusé)"},
        // A reply larger than the request allowed, announced or streamed: the cap it passed.
        {{GenreErreurHttp::longueur_trop_grande, "longueur annoncée trop grande", 200, 52428800, 0, 2 * 1024 * 1024},
         "https://api.twitch.tv/helix/users?login=secret", "la réponse de api.twitch.tv dépasse 2 Mio, la taille permise : refusée"},
        {{GenreErreurHttp::corps_trop_grand, "corps de réponse trop grand", 200, 65600, 0, 64 * 1024},
         "https://id.twitch.tv/oauth2/token?client_id=x", "la réponse de id.twitch.tv dépasse 64 Kio, la taille permise : refusée"},
        // What a streamer can do nothing about keeps the client's description.
        {{GenreErreurHttp::autre, "Empty reply from server"}, "https://id.twitch.tv/oauth2/token", "Empty reply from server"},
        // An address that does not parse is not quoted.
        {{GenreErreurHttp::resolution, "x"}, "pas une adresse", "le nom « le service » est introuvable : pas de connexion à Internet, ou adresse mal écrite"},
    };
    for (const auto& c : cas) {
        const std::string texte = reseau::cause_echec(c.erreur, c.adresse);
        EXPECT_EQ(texte, c.attendu) << c.adresse;
        EXPECT_EQ(texte.find("secret"), std::string::npos);
        EXPECT_EQ(texte.find("client_id"), std::string::npos);
    }
}
