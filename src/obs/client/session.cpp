#include "obs/client/session.hpp"

#include <variant>
#include <vector>

#include <boost/asio/defer.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>

#include "lib/journal.hpp"
#include "obs/client/evenements.hpp"
#include "obs/client/textes.hpp"
#include "plateforme/memoire_protegee.hpp"
#include "reseau/client_websocket.hpp"

namespace obs {

namespace {

using namespace asio::experimental::awaitable_operators;
using reseau::ConnexionWs;
using reseau::GenreMessageWs;
using textes::cible;

std::string compact(const Json& valeur) { return valeur.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The next message of the handshake, until a stop, the deadline or the end of the connection.
asio::awaitable<Resultat<ReponseObs>> lire_message_handshake(ConnexionWs& connexion, RecepteurArret& arret,
                                                             asio::steady_timer& echeance,
                                                             std::chrono::steady_clock::duration delai) {
    for (;;) {
        auto evenement = co_await (connexion.recevoir() || arret.changement() ||
                                   echeance.async_wait(asio::use_awaitable));
        if (evenement.index() == 1) {
            if (arret.lire() || !arret.emetteur_present()) co_return echec(std::string(textes::deconnexion_demandee));
            continue;
        }
        if (evenement.index() == 2) co_return echec(textes::timeout_identification(delai));

        auto& recu = std::get<0>(evenement);
        if (!recu) {
            if (recu.error().genre == reseau::GenreErreurWs::fin_de_flux ||
                recu.error().genre == reseau::GenreErreurWs::fermee) {
                journal::erreur(cible, "[OBS] Flux fermé (None)");
                co_return echec(std::string(textes::fermee_par_obs));
            }
            journal::erreur(cible, "[OBS] Erreur WebSocket : {}", recu.error().message);
            co_return echec(fmt::format("Erreur WebSocket : {}", recu.error().message));
        }
        auto& message = *recu;
        switch (message.genre) {
        case GenreMessageWs::texte: {
            journal::info(cible, "[OBS] Message texte reçu : {} octets", message.donnees.size());
            auto enveloppe = lire_enveloppe(message.donnees);
            if (!enveloppe) {
                co_return echec(fmt::format("Message OBS invalide : {} — texte : {}", enveloppe.error(), message.donnees));
            }
            co_return std::move(*enveloppe);
        }
        case GenreMessageWs::binaire:
            journal::attention(cible, "[OBS] Message binaire reçu : {} octets (inattendu)", message.donnees.size());
            break;
        case GenreMessageWs::ping: journal::debug(cible, "[OBS] Ping reçu pendant handshake"); break;
        case GenreMessageWs::pong: journal::attention(cible, "[OBS] Message non géré"); break;
        case GenreMessageWs::fermeture: {
            const auto description = textes::description_fermeture(message.code, message.donnees);
            journal::erreur(cible, "[OBS] Close frame reçu : {}", description);
            co_return echec(fmt::format("OBS a fermé la connexion ({})", description));
        }
        }
    }
}

// Completes the slot of a reply; nothing is awaited while the map is locked.
asio::awaitable<void> livrer_reponse(const CellulesSession& cellules, DonneesReponseRequete&& reponse) {
    journal::debug(cible, "Réponse requête {} (id={}) : result={}", reponse.requestType, reponse.requestId,
                   reponse.requestStatus.result);
    std::optional<EmetteurReponse<DonneesReponseRequete>> emplacement;
    {
        auto reponses = co_await prendre(*cellules.reponses_en_attente);
        auto trouve = reponses->find(reponse.requestId);
        if (trouve == reponses->end()) co_return;
        emplacement.emplace(std::move(trouve->second));
        reponses->erase(trouve);
        emplacement->completer(std::move(reponse));
    }
}

// One incoming frame; false when it ends the connection.
asio::awaitable<bool> traiter_trame(reseau::ResultatWs<reseau::MessageWs>& recu, AppHandle& app,
                                    const CellulesSession& cellules) {
    if (!recu) {
        if (recu.error().genre == reseau::GenreErreurWs::fin_de_flux || recu.error().genre == reseau::GenreErreurWs::fermee) {
            journal::info(cible, "[OBS] Connexion fermée par OBS");
        } else {
            journal::erreur(cible, "[OBS] Erreur WebSocket : {}", recu.error().message);
        }
        co_return false;
    }
    auto& message = *recu;
    if (message.genre == GenreMessageWs::fermeture) {
        journal::attention(cible, "[OBS] Close frame reçu : {}", textes::description_fermeture(message.code, message.donnees));
        co_return false;
    }
    // Pings are answered by the WebSocket client itself, with the same payload.
    if (message.genre != GenreMessageWs::texte) co_return true;
    auto enveloppe = lire_enveloppe(message.donnees);
    if (!enveloppe) co_return true;
    if (enveloppe->op == op_event) {
        traiter_evenement_obs(app, std::move(enveloppe->d));
    } else if (enveloppe->op == op_request_response) {
        auto reponse = decoder_reponse_requete(std::move(enveloppe->d));
        if (!reponse) co_return true;  // its request ends by time-out
        co_await livrer_reponse(cellules, std::move(*reponse));
    } else {
        journal::debug(cible, "Message OBS op {} ignoré", enveloppe->op);
    }
    co_return true;
}

// Incoming frames until the connection ends; the frames already queued are handled without waiting.
asio::awaitable<void> boucle_lecture(ConnexionWs& connexion, AppHandle& app, const CellulesSession& cellules) {
    for (;;) {
        auto recu = co_await connexion.recevoir();
        if (!co_await traiter_trame(recu, app, cellules)) co_return;
        while (auto suivant = connexion.essayer_recevoir()) {
            if (!co_await traiter_trame(*suivant, app, cellules)) co_return;
        }
    }
}

// Queued request texts, in order, until every sender is gone or a write fails. The texts queued while a
// write was under way leave together: one write to the socket for the batch.
asio::awaitable<void> boucle_ecriture(ConnexionWs& connexion, RecepteurCanal<std::string>& sortants) {
    constexpr std::size_t textes_par_lot = 128;
    constexpr std::size_t octets_par_lot = 256 * 1024;
    const auto executeur = co_await asio::this_coro::executor;
    for (;;) {
        auto texte = co_await sortants.recevoir();
        if (!texte) co_return;
        // Let the requests already runnable queue theirs first, so that they leave in the same write.
        co_await asio::defer(executeur, asio::use_awaitable);
        reseau::ResultatWs<void> envoi;
        if (auto suivant = sortants.essayer()) {
            std::vector<std::string> lot;
            std::size_t octets = texte->size() + suivant->size();
            lot.push_back(std::move(*texte));
            lot.push_back(std::move(*suivant));
            while (lot.size() < textes_par_lot && octets < octets_par_lot) {
                auto autre = sortants.essayer();
                if (!autre) break;
                octets += autre->size();
                lot.push_back(std::move(*autre));
            }
            envoi = co_await connexion.envoyer_textes(std::move(lot));
        } else {
            envoi = co_await connexion.envoyer_texte(std::move(*texte));
        }
        if (!envoi) {
            journal::erreur(cible, "[OBS] Erreur envoi message : {}", envoi.error().message);
            co_return;
        }
    }
}

asio::awaitable<void> attendre_arret(RecepteurArret& arret) {
    for (;;) {
        co_await arret.changement();
        // A sender that is gone can no longer change: it counts as a stop.
        if (arret.lire() || !arret.emetteur_present()) co_return;
    }
}

}  // namespace

asio::awaitable<void> reinitialiser_cellules(const CellulesSession& cellules) {
    {
        auto connecte = co_await prendre(*cellules.connecte);
        *connecte = false;
    }
    {
        auto emetteur = co_await prendre(*cellules.emetteur);
        emetteur->reset();
    }
    {
        auto reponses = co_await prendre(*cellules.reponses_en_attente);
        reponses->clear();
    }
}

asio::awaitable<Resultat<void>> session_websocket(std::string url, TexteSecret mot_de_passe, AppHandle& app,
                                                  RecepteurArret& arret, const CellulesSession& cellules,
                                                  const Reglages& reglages) {
    const auto executeur = co_await asio::this_coro::executor;
    journal::info(cible, "[OBS] Étape 1/4 : connexion TCP/WebSocket...");
    reseau::OptionsWs options;
    options.delai_ouverture = reglages.delai_identification;
    auto ouverte = co_await ConnexionWs::ouvrir(executeur, url, options);
    if (!ouverte) {
        journal::erreur(cible, "[OBS] Connexion WebSocket échouée : {}", ouverte.error().message);
        co_return echec(textes::injoignable(url));
    }
    ConnexionWs& connexion = **ouverte;
    journal::info(cible, "[OBS] Étape 1/4 : WebSocket connecté ✓");
    journal::info(cible, "[OBS] Étape 2/4 : attente du Hello...");

    // Hello and Identified must both come within this bound, or the attempt fails and is retried.
    asio::steady_timer echeance(executeur, reglages.delai_identification);
    auto hello = co_await lire_message_handshake(connexion, arret, echeance, reglages.delai_identification);
    if (!hello) co_return echec(std::move(hello.error()));
    journal::info(cible, "[OBS] Hello reçu (op={})", hello->op);
    auto donnees_hello = decoder_donnees_authentification(hello->d);
    if (!donnees_hello) {
        journal::erreur(cible, "[OBS] Hello invalide : {}", donnees_hello.error());
        co_return echec(fmt::format("Hello invalide : {}", donnees_hello.error()));
    }
    const bool auth_requise = donnees_hello->authentication.has_value();
    journal::info(cible, "[OBS] Authentification requise : {}", auth_requise);
    journal::info(cible, "[OBS] Étape 3/4 : identification...");

    std::string identify;
    if (!auth_requise) {
        if (!mot_de_passe.vide()) journal::attention(cible, "Mot de passe fourni mais OBS n'en requiert pas");
        identify = texte_identify(std::nullopt);
    } else {
        if (mot_de_passe.vide()) co_return echec(std::string(textes::mot_de_passe_requis));
        std::string authentification = calculer_authentification(
            mot_de_passe.vue(), donnees_hello->authentication->salt, donnees_hello->authentication->challenge);
        identify = texte_identify(authentification);
        plateforme::effacer_texte(authentification);
    }
    journal::info(cible, "[OBS] Envoi Identify (op={}, auth={})", 1, auth_requise ? "oui [REDACTÉ]" : "non");
    auto envoi = co_await connexion.envoyer_texte(identify);
    plateforme::effacer_texte(identify);
    if (!envoi) co_return echec(fmt::format("Envoi identifiant échoué : {}", envoi.error().message));

    journal::info(cible, "[OBS] Étape 4/4 : attente de Identified...");
    auto reponse = co_await lire_message_handshake(connexion, arret, echeance, reglages.delai_identification);
    if (!reponse) co_return echec(std::move(reponse.error()));
    journal::info(cible, "[OBS] Réponse reçue (op={})", reponse->op);
    if (reponse->op != op_identified) {
        std::string texte = reponse->op == op_hello
                                ? std::string(textes::hello_renvoye)
                                : fmt::format("Réponse inattendue (op {}), attendu op 2 (Identified). Données : {}",
                                              reponse->op, compact(reponse->d));
        journal::erreur(cible, "[OBS] Identification échouée : {}", texte);
        co_return echec(std::move(texte));
    }
    echeance.cancel();
    journal::info(cible, "[OBS] Identifié avec succès ✓");

    RecepteurCanal<std::string> sortants;
    {
        auto emetteur = co_await prendre(*cellules.emetteur);
        emetteur->emplace(sortants.emetteur());
    }
    {
        auto connecte = co_await prendre(*cellules.connecte);
        *connecte = true;
    }
    asio::steady_timer pause(executeur, reglages.pause_identifie);
    co_await pause.async_wait(asio::use_awaitable);
    app.emettre("obs:connexion", etat_connexion("connecte"));

    auto fin = co_await (boucle_lecture(connexion, app, cellules) || boucle_ecriture(connexion, sortants) ||
                         attendre_arret(arret));
    if (fin.index() == 2) {
        journal::info(cible, "[OBS] Déconnexion demandée");
        co_await connexion.fermer();
    }
    co_await reinitialiser_cellules(cellules);
    co_return Resultat<void>{};
}

}  // namespace obs
