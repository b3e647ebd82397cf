#include "obs/client/session.hpp"

#include <variant>
#include <vector>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>

#include "lib/journal.hpp"
#include "obs/client/evenements.hpp"
#include "plateforme/memoire_protegee.hpp"
#include "reseau/client_websocket.hpp"

namespace obs {

namespace {

using namespace asio::experimental::awaitable_operators;
using reseau::ConnexionWs;
using reseau::GenreMessageWs;
using textes::cible;
using Echec = std::unexpected<EchecSession>;


Echec echec_session(GenreEchecSession genre, std::string texte, std::string journal = {}) {
    return Echec(EchecSession{genre, std::move(texte), std::move(journal)});
}

// OBS out of reach: the page's text, and for the log's one line per attempt the client's own cause.
Echec injoignable(std::string_view url, std::string_view cause) {
    auto texte = textes::injoignable(url);
    auto journal = fmt::format("{} Connexion WebSocket échouée : {}", texte, cause);
    return echec_session(GenreEchecSession::injoignable, std::move(texte), std::move(journal));
}

Echec echec_version(std::string constat) {
    return echec_session(GenreEchecSession::version_protocole, textes::version_non_prise_en_charge(constat));
}

bool fin_de_flux(const reseau::ErreurWs& erreur) {
    return erreur.genre == reseau::GenreErreurWs::fin_de_flux || erreur.genre == reseau::GenreErreurWs::fermee;
}

// The next message of the handshake, until a stop, the deadline or the end of the connection.
asio::awaitable<std::expected<ReponseObs, EchecSession>> lire_message_handshake(ConnexionWs& connexion,
                                                                                Superviseur& superviseur,
                                                                                Horloge::time_point echeance,
                                                                                std::chrono::milliseconds delai) {
    for (;;) {
        if (superviseur.arret) co_return echec_session(GenreEchecSession::arret, std::string(textes::deconnexion_demandee));
        auto evenement = co_await (connexion.recevoir() || attendre_jusqua(*superviseur.minuterie, echeance));
        if (evenement.index() == 1) {
            if (superviseur.arret || !std::get<1>(evenement)) {
                co_return echec_session(GenreEchecSession::arret, std::string(textes::deconnexion_demandee));
            }
            co_return echec_session(GenreEchecSession::delai_identification, textes::timeout_identification(delai));
        }

        auto& recu = std::get<0>(evenement);
        if (!recu) {
            // Told once, by the supervisor's retry line.
            if (fin_de_flux(recu.error())) co_return echec_session(GenreEchecSession::flux_ferme, std::string(textes::fermee_par_obs));
            journal::erreur(cible, "[OBS] Erreur WebSocket : {}", recu.error().message);
            co_return echec_session(GenreEchecSession::transport,
                                    fmt::format("Erreur WebSocket : {}", recu.error().message));
        }
        auto& message = *recu;
        switch (message.genre) {
        case GenreMessageWs::texte: {
            journal::info(cible, "[OBS] Message texte reçu : {} octets", message.donnees.size());
            auto enveloppe = lire_enveloppe(message.donnees);
            if (!enveloppe) {
                // The page is told what was wrong and how much came, never OBS's bytes themselves.
                co_return echec_session(
                    GenreEchecSession::message_invalide,
                    fmt::format("Message OBS invalide : {} — texte : {}", enveloppe.error(),
                                textes::taille_recue(message.donnees.size())),
                    fmt::format("Message OBS invalide : {} — texte : {}", enveloppe.error(),
                                textes::extrait(message.donnees)));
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
            if (message.code == textes::fermeture_version_refusee) {
                co_return echec_version(fmt::format("OBS n'accepte pas la version {} ({})", version_rpc, description));
            }
            co_return echec_session(GenreEchecSession::fermee_par_obs,
                                    fmt::format("OBS a fermé la connexion ({})", description));
        }
        }
    }
}

// One incoming frame; false when it ends the connection.
bool traiter_trame(reseau::ResultatWs<reseau::MessageWs>& recu, EtatClient& etat, Session& session, AppHandle& app) {
    if (!recu) {
        if (fin_de_flux(recu.error())) journal::info(cible, "[OBS] Connexion fermée par OBS");
        else journal::erreur(cible, "[OBS] Erreur WebSocket : {}", recu.error().message);
        return false;
    }
    session.dernier_recu = etat.client.horloge().maintenant();
    session.ping_en_cours = false;
    auto& message = *recu;
    if (message.genre == GenreMessageWs::fermeture) {
        journal::attention(cible, "[OBS] Close frame reçu : {}", textes::description_fermeture(message.code, message.donnees));
        return false;
    }
    // Pings are answered by the WebSocket client itself, with the same payload.
    if (message.genre != GenreMessageWs::texte) return true;
    // Replies are most of the traffic: read in one pass, their data left as text until a caller reads it.
    if (auto reponse = lire_reponse_requete(message.donnees)) {
        etat.livrer(std::move(*reponse));
        return true;
    }
    auto enveloppe = lire_enveloppe(message.donnees);
    if (!enveloppe) return true;
    if (enveloppe->op == op_event) {
        traiter_evenement_obs(app, std::move(enveloppe->d));
    } else if (enveloppe->op == op_request_response) {
        auto reponse = decoder_reponse_requete(std::move(enveloppe->d));
        if (!reponse) return true;  // its request ends by time-out
        journal::debug(cible, "Réponse requête {} (id={}) : result={}", reponse->requestType, reponse->requestId,
                       reponse->requestStatus.result);
        etat.livrer(std::move(*reponse));
    } else {
        journal::debug(cible, "Message OBS op {} ignoré", enveloppe->op);
    }
    return true;
}

// Incoming frames until the connection ends; the frames already queued are handled without waiting.
asio::awaitable<void> boucle_lecture(ConnexionWs& connexion, EtatClient& etat, Session& session, AppHandle& app) {
    const auto executeur = co_await asio::this_coro::executor;
    for (;;) {
        auto recu = co_await connexion.recevoir();
        bool suite = traiter_trame(recu, etat, session, app);
        // While OBS answers a burst, the socket already holds the next replies: the reader gets turns to
        // parse them, and their callers are resumed together once a turn brought none.
        for (int tours_vides = 0; suite && tours_vides < 2;) {
            auto suivant = connexion.essayer_recevoir();
            if (!suivant) {
                ++tours_vides;
                co_await asio::post(executeur, asio::use_awaitable);
                continue;
            }
            tours_vides = 0;
            suite = traiter_trame(*suivant, etat, session, app);
        }
        // Before any wait: a reply is never held back while the loop sleeps.
        etat.remettre_reponses();
        if (!suite) co_return;
    }
}

// Queued request texts, in order, until a stop or a failed write. The texts queued while a write was under
// way leave together: one write to the socket for the batch.
asio::awaitable<void> boucle_ecriture(ConnexionWs& connexion, Session& session, const Superviseur& superviseur) {
    constexpr std::size_t textes_par_lot = 128;
    for (;;) {
        if (superviseur.arret) co_return;
        if (session.sortants.empty()) {
            session.ecrivain_attend = true;
            co_await session.reveil.async_wait(asio::as_tuple(asio::use_awaitable));
            continue;
        }
        std::vector<std::string> lot;
        if (session.sortants.size() <= textes_par_lot) {
            lot.swap(session.sortants);
        } else {
            const auto fin = session.sortants.begin() + textes_par_lot;
            lot.assign(std::make_move_iterator(session.sortants.begin()), std::make_move_iterator(fin));
            session.sortants.erase(session.sortants.begin(), fin);
        }
        reseau::ResultatWs<void> envoi;
        if (lot.size() == 1) envoi = co_await connexion.envoyer_texte(std::move(lot.front()));
        else envoi = co_await connexion.envoyer_textes(std::move(lot));
        if (!envoi) {
            journal::erreur(cible, "[OBS] Erreur envoi message : {}", envoi.error().message);
            co_return;
        }
    }
}

// Pings OBS after `intervalle_ping` of silence, and gives the connection up after `delai_inactivite`: a
// peer that vanished without closing (a sleeping laptop, a pulled cable) is noticed and retried.
asio::awaitable<void> boucle_veille(ConnexionWs& connexion, EtatClient& etat, Session& session,
                                    const Superviseur& superviseur) {
    auto& horloge = etat.client.horloge();
    const auto& reglages = etat.client.reglages();
    auto minuterie = horloge.minuterie(etat.client.brin());
    for (;;) {
        const auto echeance = session.dernier_recu + (session.ping_en_cours ? reglages.delai_inactivite
                                                                             : reglages.intervalle_ping);
        const bool due = co_await attendre_jusqua(*minuterie, echeance);
        if (superviseur.arret) co_return;
        if (!due) {
            auto etat_annulation = co_await asio::this_coro::cancellation_state;
            if (etat_annulation.cancelled() != asio::cancellation_type::none) co_return;
            continue;
        }
        const auto silence = horloge.maintenant() - session.dernier_recu;
        if (silence >= reglages.delai_inactivite) {
            journal::erreur(cible, "[OBS] Aucune nouvelle d'OBS depuis {} ms — connexion perdue",
                            std::chrono::duration_cast<std::chrono::milliseconds>(silence).count());
            co_return;
        }
        if (!session.ping_en_cours && silence >= reglages.intervalle_ping) {
            session.ping_en_cours = true;
            auto ping = connexion.envoyer_ping("qiv");
            auto envoi = co_await std::move(ping);
            if (!envoi) {
                journal::erreur(cible, "[OBS] Erreur envoi ping : {}", envoi.error().message);
                co_return;
            }
        }
    }
}

// The handshake, up to Identified; the connection is then ready for requests.
asio::awaitable<std::expected<void, EchecSession>> identifier(ConnexionWs& connexion, Superviseur& superviseur,
                                                              const Reglages& reglages, Horloge::time_point echeance,
                                                              TexteSecret& mot_de_passe) {
    journal::info(cible, "[OBS] Étape 2/4 : attente du Hello...");
    auto hello = co_await lire_message_handshake(connexion, superviseur, echeance, reglages.delai_identification);
    if (!hello) co_return Echec(std::move(hello.error()));
    journal::info(cible, "[OBS] Hello reçu (op={})", hello->op);
    auto donnees_hello = decoder_donnees_authentification(hello->d);
    if (!donnees_hello) {
        journal::erreur(cible, "[OBS] Hello invalide : {}", donnees_hello.error());
        co_return echec_session(GenreEchecSession::hello_invalide, fmt::format("Hello invalide : {}", donnees_hello.error()));
    }
    // OBS announces the newest version it speaks; it may still speak ours, as Identified will say.
    const auto version_hello = lire_version_rpc(hello->d, "rpcVersion");
    if (!version_hello || *version_hello < version_rpc) {
        auto echec = echec_version(version_hello ? fmt::format("OBS propose la version {}", *version_hello)
                                                 : std::string("OBS n'annonce aucune version"));
        journal::erreur(cible, "[OBS] Hello refusé : {}", echec.error().texte);
        co_return echec;
    }
    const bool auth_requise = donnees_hello->authentication.has_value();
    journal::info(cible, "[OBS] Authentification requise : {}", auth_requise);
    journal::info(cible, "[OBS] Étape 3/4 : identification...");

    std::string identify;
    if (!auth_requise) {
        if (!mot_de_passe.vide()) journal::attention(cible, "Mot de passe fourni mais OBS n'en requiert pas");
        identify = texte_identify(std::nullopt);
    } else {
        if (mot_de_passe.vide()) {
            co_return echec_session(GenreEchecSession::mot_de_passe_requis, std::string(textes::mot_de_passe_requis));
        }
        std::string authentification = calculer_authentification(
            mot_de_passe.vue(), donnees_hello->authentication->salt, donnees_hello->authentication->challenge);
        identify = texte_identify(authentification);
        plateforme::effacer_texte(authentification);
    }
    journal::info(cible, "[OBS] Envoi Identify (op={}, auth={})", 1, auth_requise ? "oui [REDACTÉ]" : "non");
    auto envoi = co_await connexion.envoyer_texte(identify);
    plateforme::effacer_texte(identify);
    if (!envoi) {
        co_return echec_session(GenreEchecSession::envoi_identifiant,
                                fmt::format("Envoi identifiant échoué : {}", envoi.error().message));
    }

    journal::info(cible, "[OBS] Étape 4/4 : attente de Identified...");
    auto reponse = co_await lire_message_handshake(connexion, superviseur, echeance, reglages.delai_identification);
    if (!reponse) co_return Echec(std::move(reponse.error()));
    journal::info(cible, "[OBS] Réponse reçue (op={})", reponse->op);
    EchecSession echec_identification;
    if (reponse->op == op_identified) {
        const auto negociee = lire_version_rpc(reponse->d, "negotiatedRpcVersion");
        if (negociee == version_rpc) co_return std::expected<void, EchecSession>{};
        echec_identification = echec_version(negociee ? fmt::format("OBS a retenu la version {}", *negociee)
                                                      : std::string("OBS n'a retenu aucune version"))
                                   .error();
    } else if (reponse->op == op_hello) {
        echec_identification = {GenreEchecSession::identification_rejetee, std::string(textes::hello_renvoye), {}};
    } else {
        const auto donnees = json_compact(reponse->d);
        echec_identification = {
            GenreEchecSession::reponse_inattendue,
            fmt::format("Réponse inattendue (op {}), attendu op 2 (Identified). Données : {}", reponse->op,
                        textes::taille_recue(donnees.size())),
            fmt::format("Réponse inattendue (op {}), attendu op 2 (Identified). Données : {}", reponse->op,
                        textes::extrait(donnees))};
    }
    journal::erreur(cible, "[OBS] Identification échouée : {}", echec_identification.pour_journal());
    co_return Echec(std::move(echec_identification));
}

}  // namespace

asio::awaitable<std::expected<void, EchecSession>> session_websocket(ObsClient& client, Superviseur& superviseur,
                                                                     AppHandle& app, std::string url,
                                                                     TexteSecret mot_de_passe) {
    auto& etat = client.etat();
    const auto& reglages = client.reglages();
    const auto& brin = client.brin();
    journal::info(cible, "[OBS] Étape 1/4 : connexion TCP/WebSocket...");
    reseau::OptionsWs options;
    options.delai_ouverture = reglages.delai_identification;
    auto preparee = ConnexionWs::preparer(brin, url, options);
    if (!preparee) co_return injoignable(url, preparee.error().message);
    ConnexionWs& connexion = **preparee;
    superviseur.connexion = &connexion;
    superviseur.phase = Superviseur::Phase::ouverture;
    struct Liberation {
        Superviseur& s;
        ~Liberation() {
            s.connexion = nullptr;
            s.session = nullptr;
            s.phase = Superviseur::Phase::attente;
        }
    } liberation{superviseur};

    if (superviseur.arret) co_return echec_session(GenreEchecSession::arret, std::string(textes::deconnexion_demandee));
    auto ouverte = co_await connexion.etablir();
    if (superviseur.arret) co_return echec_session(GenreEchecSession::arret, std::string(textes::deconnexion_demandee));
    if (!ouverte) co_return injoignable(url, ouverte.error().message);
    journal::info(cible, "[OBS] Étape 1/4 : WebSocket connecté ✓");
    superviseur.phase = Superviseur::Phase::handshake;

    // Hello and Identified must both come within this bound, or the attempt fails and is retried.
    const auto echeance = client.horloge().maintenant() + reglages.delai_identification;
    auto identifiee = co_await identifier(connexion, superviseur, reglages, echeance, mot_de_passe);
    if (!identifiee) co_return Echec(std::move(identifiee.error()));
    journal::info(cible, "[OBS] Identifié avec succès ✓");

    Session session(brin);
    session.dernier_recu = client.horloge().maintenant();
    superviseur.session = &session;
    superviseur.phase = Superviseur::Phase::installee;
    etat.installer(session);
    // Requests sent during the pause queue up and leave once the loops run.
    if (co_await attendre_jusqua(*superviseur.minuterie, client.horloge().maintenant() + reglages.pause_identifie) &&
        !superviseur.arret) {
        emettre(app, evenement_connexion, EtatConnexionObs{EtatObs::connecte, std::nullopt});
        co_await (boucle_lecture(connexion, etat, session, app) || boucle_ecriture(connexion, session, superviseur) ||
                  boucle_veille(connexion, etat, session, superviseur));
    }
    // Requests waiting end now: their replies can no longer come.
    etat.desinstaller(session);
    if (superviseur.arret) {
        journal::info(cible, "[OBS] Déconnexion demandée");
        co_await connexion.fermer();
    }
    co_return std::expected<void, EchecSession>{};
}

}  // namespace obs
