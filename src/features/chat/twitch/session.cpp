#include "features/chat/twitch/session.hpp"

#include <chrono>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <fmt/format.h>

#include "features/chat/twitch/irc/evenements.hpp"
#include "features/chat/twitch/irc/lignes_irc.hpp"
#include "features/chat/twitch/irc/tampon_lignes.hpp"
#include "features/chat/twitch/irc/texte_sortant.hpp"
#include "features/chat/twitch/lignes.hpp"
#include "lib/journal.hpp"
#include "lib/utf8.hpp"
#include "plateforme/memoire_protegee.hpp"
#include "reseau/client_websocket.hpp"
#include "twitch/parametres.hpp"

namespace chat {
namespace {

using namespace asio::experimental::awaitable_operators;
using reseau::ConnexionWs;
using reseau::GenreErreurWs;
using reseau::GenreMessageWs;

enum class FinSession { perdue, deconnexion, refus };

// What the three loops of one connection share. They run on the same strand, one at a time.
struct EtatSession {
    EntreesSession entrees;
    ConnexionWs& connexion;
    std::string serveur_ping;
    ContexteLignes contexte;
    TamponLignes tampon;
    MutexAsync ecriture;  // one frame at a time on the socket
    Horloge::time_point derniere_reception = entrees.reglages.horloge->maintenant();
    std::optional<Horloge::time_point> echeance_pong;  // our PING waits for its PONG until then

    asio::awaitable<reseau::ResultatWs<void>> envoyer(std::string texte) {
        auto verrou = co_await ecriture.verrouiller();
        co_return co_await connexion.envoyer_texte(std::move(texte));
    }

    asio::awaitable<void> envoyer_message(const std::string& texte) {
        std::string ligne = ligne_privmsg(entrees.tokens.login, preparer_texte_chat(texte));
        auto envoi = co_await envoyer(std::move(ligne));
        if (!envoi) journal::attention(cible_chat, "[Chat/Twitch] Envoi PRIVMSG échoué : {}", envoi.error().message);
    }
};

void signaler_lignes_ignorees(std::size_t nombre) {
    if (nombre == 1) {
        journal::attention(cible_chat, "[Chat/Twitch] Ligne IRC de plus de {} octets ignorée", TamponLignes::longueur_max);
    } else if (nombre > 1) {
        journal::attention(cible_chat, "[Chat/Twitch] {} lignes IRC de plus de {} octets ignorées", nombre,
                           TamponLignes::longueur_max);
    }
}

asio::awaitable<FinSession> lire_trames(EtatSession& s) {
    for (;;) {
        auto recu = co_await s.connexion.recevoir();
        s.derniere_reception = s.entrees.reglages.horloge->maintenant();
        if (!recu) {
            const auto genre = recu.error().genre;
            if (genre == GenreErreurWs::fin_de_flux || genre == GenreErreurWs::fermee) {
                journal::info(cible_chat, "[Chat/Twitch] Flux WebSocket terminé");
            } else {
                journal::attention(cible_chat, "[Chat/Twitch] Erreur WebSocket : {}", recu.error().message);
            }
            co_return FinSession::perdue;
        }
        switch (recu->genre) {
        case GenreMessageWs::texte: s.tampon.ajouter_texte(std::move(recu->donnees)); break;
        case GenreMessageWs::binaire:
            if (!utf8_valide(recu->donnees)) continue;
            s.tampon.ajouter_binaire(std::move(recu->donnees));
            break;
        case GenreMessageWs::fermeture:
            journal::info(cible_chat, "[Chat/Twitch] Connexion fermée par le serveur");
            co_return FinSession::perdue;
        case GenreMessageWs::ping:  // answered by the WebSocket client itself, with the same payload
        case GenreMessageWs::pong: continue;
        }
        while (auto ligne = s.tampon.suivante()) {
            if (commande_de(*ligne) == "PONG") s.echeance_pong.reset();
            auto resultat = co_await traiter_ligne_irc(*ligne, s.contexte);
            if (resultat.reponse) co_await s.envoyer(std::move(*resultat.reponse));
            // The lines after a refused login are dropped with the connection.
            if (resultat.connexion_refusee) co_return FinSession::refus;
        }
        signaler_lignes_ignorees(s.tampon.prendre_ignorees());
    }
}

asio::awaitable<FinSession> servir_commandes(EtatSession& s) {
    auto& reportes = s.entrees.reportes;
    while (!reportes.empty()) {
        co_await s.envoyer_message(reportes.front());
        reportes.pop_front();
    }
    for (;;) {
        auto commande = co_await s.entrees.commandes.recevoir();
        // Every sender gone: the channel is no longer watched, the connection goes on.
        if (!commande) co_await attendre_sans_fin(*s.entrees.reglages.horloge);
        if (const auto* envoi = std::get_if<Envoyer>(&*commande)) {
            co_await s.envoyer_message(envoi->texte);
            continue;
        }
        // Raised at once: a stop must not be lost if another source ends the connection meanwhile.
        s.entrees.arret = true;
        journal::info(cible_chat, "[Chat/Twitch] Déconnexion demandée — fermeture WebSocket");
        co_return FinSession::deconnexion;
    }
}

// Our PING every period (a late tick is followed at once by the ones it missed), and the watch over a
// connection that no longer answers.
asio::awaitable<FinSession> entretenir(EtatSession& s) {
    const auto& reglages = s.entrees.reglages;
    auto& horloge = *reglages.horloge;
    auto minuterie = horloge.minuterie(co_await asio::this_coro::executor);
    auto prochain_ping = horloge.maintenant() + reglages.periode_ping;
    for (;;) {
        auto echeance = std::min(prochain_ping, s.derniere_reception + reglages.silence_max);
        if (s.echeance_pong) echeance = std::min(echeance, *s.echeance_pong);
        minuterie->expirer_a(echeance);
        co_await minuterie->async_wait(asio::use_awaitable);
        const auto maintenant = horloge.maintenant();
        if (s.echeance_pong && maintenant >= *s.echeance_pong) {
            journal::attention(cible_chat, "[Chat/Twitch] Aucun PONG du serveur en {} ms — connexion perdue",
                               reglages.delai_pong.count());
            co_return FinSession::perdue;
        }
        if (maintenant >= s.derniere_reception + reglages.silence_max) {
            journal::attention(cible_chat, "[Chat/Twitch] Rien reçu du serveur depuis {} ms — connexion perdue",
                               reglages.silence_max.count());
            co_return FinSession::perdue;
        }
        if (maintenant < prochain_ping) continue;
        prochain_ping += reglages.periode_ping;
        std::string ping = ligne_ping(s.serveur_ping);
        auto envoi = co_await s.envoyer(std::move(ping));
        if (!envoi) {
            journal::attention(cible_chat, "[Chat/Twitch] Envoi PING échoué : {}", envoi.error().message);
            co_return FinSession::perdue;
        }
        if (!s.echeance_pong) s.echeance_pong = horloge.maintenant() + reglages.delai_pong;
    }
}

asio::awaitable<void> ecrire_connecte(const CellulesChat& cellules, bool valeur) {
    auto connecte = co_await cellules.connecte->verrouiller();
    *connecte = valeur;
}

}  // namespace

asio::awaitable<Resultat<void>> session_irc_twitch(EntreesSession entrees) {
    const auto executeur = co_await asio::this_coro::executor;
    const auto parametres = twitch::parametres_twitch();
    reseau::OptionsWs options;
    options.delai_ouverture = entrees.reglages.delai_ouverture;
    auto ouverte = co_await ConnexionWs::ouvrir(executeur, parametres.adresse_chat, options);
    if (!ouverte) co_return echec("Connexion WebSocket IRC échouée : " + ouverte.error().message);
    ConnexionWs& connexion = **ouverte;
    journal::info(cible_chat, "[Chat/Twitch] WebSocket connecté à {}", parametres.adresse_chat);

    // Login lines are never logged: PASS carries the token.
    const auto& login = entrees.tokens.login;
    struct LigneConnexion {
        std::string_view etape;
        std::string texte;
    };
    LigneConnexion lignes[] = {
        {"CAP", "CAP REQ :twitch.tv/tags twitch.tv/commands\r\n"},
        {"PASS", "PASS oauth:" + entrees.tokens.access_token + "\r\n"},
        {"NICK", "NICK " + login + "\r\n"},
        {"JOIN", "JOIN #" + login + "\r\n"},
    };
    Resultat<void> connexion_faite;
    for (auto& ligne : lignes) {
        auto envoi = co_await connexion.envoyer_texte(ligne.texte);
        if (!envoi) {
            connexion_faite = echec(fmt::format("Envoi {} : {}", ligne.etape, envoi.error().message));
            break;
        }
    }
    plateforme::effacer_texte(lignes[1].texte);
    if (!connexion_faite) co_return connexion_faite;

    co_await ecrire_connecte(entrees.cellules, true);
    emettre(entrees.app, evenement_connexion, EtatConnexionChat{.etat = EtatChat::connecte});
    journal::info(cible_chat, "[Chat/Twitch] Connecté au channel #{}", login);

    EtatSession etat{entrees,
                     connexion,
                     parametres.serveur_chat,
                     ContexteLignes{entrees.app, entrees.cellules.cache_avatars, entrees.cellules.demandes_avatars,
                                    parametres.base_emotes},
                     {},
                     {}};
    const auto fin = co_await (lire_trames(etat) || servir_commandes(etat) || entretenir(etat));
    const FinSession issue = std::visit([](FinSession f) { return f; }, fin);
    if (issue != FinSession::perdue) co_await connexion.fermer();
    if (issue == FinSession::refus) co_return echec(std::string(erreur_authentification));
    co_await ecrire_connecte(entrees.cellules, false);
    co_return Resultat<void>{};
}

}  // namespace chat
