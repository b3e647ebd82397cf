#include "features/diagnostic/test_http.hpp"

#include <chrono>

namespace diagnostic {

std::string texte_erreur_test(const reseau::ErreurHttp& erreur) {
    using enum reseau::GenreErreurHttp;
    switch (erreur.genre) {
        case delai_depasse: return "Timeout (5s)";
        case connexion_impossible:
        case resolution:
        case tls: return "Connexion refusée";
        default: return erreur.message;
    }
}

asio::awaitable<Resultat<ResultatTestHttpCorps>> tester_http(std::string url, bool avec_corps) {
    reseau::OptionsClientHttp options;
    options.delai_total = std::chrono::seconds(5);
    const auto client = reseau::ClientHttp::creer(std::move(options));
    if (!client) co_return echec("Client HTTP : " + client.error());
    reseau::RequeteHttp requete{.url = std::move(url), .lire_corps = avec_corps};
    const auto reponse = co_await client->executer(std::move(requete));

    long statut = 0;
    ResultatTestHttpCorps resultat;
    if (reponse) {
        statut = reponse->statut;
        if (avec_corps) resultat.body = reponse->texte();
    } else if (reponse.error().statut_recu != 0) {
        statut = reponse.error().statut_recu;  // the response came; its body could not be read (or was too big)
    } else {
        resultat.erreur = texte_erreur_test(reponse.error());
    }
    resultat.ok = statut >= 200 && statut <= 299;
    resultat.status = static_cast<std::uint16_t>(statut);
    co_return resultat;
}

}  // namespace diagnostic
