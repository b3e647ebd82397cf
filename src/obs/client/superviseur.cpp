#include "obs/client/superviseur.hpp"

#include <array>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/strand.hpp>

#include "lib/journal.hpp"
#include "obs/client/textes.hpp"

namespace obs {

namespace {

using namespace asio::experimental::awaitable_operators;
using textes::cible;

void emettre_etat(AppHandle& app, std::string_view etat, std::optional<std::string_view> erreur = std::nullopt) {
    app.emettre("obs:connexion", etat_connexion(etat, erreur));
}

// The task's strand. Over the worker pool's own executor type rather than its type-erased form: such a
// strand fits inside `any_io_executor`, so the socket's operations do not allocate a copy of it each time
// they take or hand over work.
asio::any_io_executor brin_de(const asio::any_io_executor& executeur) {
    if (const auto* pool = executeur.target<asio::io_context::executor_type>()) return asio::make_strand(*pool);
    return asio::make_strand(executeur);
}

// A stop, or a sender that is gone and can no longer change the signal.
bool arret_demande(const RecepteurArret& arret) { return arret.lire() || !arret.emetteur_present(); }

asio::awaitable<void> boucle_reconnexion(AppHandle& app, std::shared_ptr<Cellule<std::optional<ConfigConnexion>>> config,
                                         RecepteurArret arret, CellulesSession cellules, Reglages reglages,
                                         std::shared_ptr<asio::cancellation_signal> /*garde*/) {
    DelaiReconnexion delai;
    for (;;) {
        if (arret_demande(arret)) {
            journal::info(cible, "[OBS] Arrêt demandé — fin de la boucle de reconnexion");
            break;
        }
        std::string url;
        TexteSecret mot_de_passe;
        {
            auto cellule = co_await prendre(*config);
            if (!*cellule) {
                journal::erreur(cible, "[OBS] Config manquante — arrêt");
                break;
            }
            url = (*cellule)->url;
            mot_de_passe = (*cellule)->mot_de_passe;
        }
        emettre_etat(app, "en-cours");
        auto issue = co_await session_websocket(std::move(url), std::move(mot_de_passe), app, arret, cellules, reglages);
        if (issue) {
            if (arret_demande(arret)) break;
            journal::info(cible, "[OBS] Connexion perdue — reconnexion dans {}s", delai.actuel());
        } else {
            journal::erreur(cible, "[OBS] Erreur connexion : {} — reconnexion dans {}s", issue.error(), delai.actuel());
            if (!est_erreur_silencieuse(issue.error())) emettre_etat(app, "erreur", issue.error());
        }
        asio::steady_timer minuterie(co_await asio::this_coro::executor, reglages.unite_attente * delai.actuel());
        auto attente = co_await (minuterie.async_wait(asio::use_awaitable) || arret.changement());
        if (attente.index() == 1 && arret_demande(arret)) break;
        delai.doubler();
    }
    co_await reinitialiser_cellules(cellules);
    emettre_etat(app, "deconnecte");
}

}  // namespace

bool est_erreur_silencieuse(std::string_view texte) {
    static constexpr std::array<std::string_view, 5> marqueurs{
        "Impossible de joindre OBS", "Connexion WebSocket échouée", "Connexion fermée par OBS", "os error 10061",
        "connection refused"};
    for (const auto marqueur : marqueurs) {
        if (texte.find(marqueur) != std::string_view::npos) return true;
    }
    return false;
}

TacheSuperviseur lancer_superviseur(asio::any_io_executor executeur, AppHandle& app,
                                    std::shared_ptr<Cellule<std::optional<ConfigConnexion>>> config,
                                    RecepteurArret arret, CellulesSession cellules, Reglages reglages) {
    TacheSuperviseur tache{brin_de(executeur), std::make_shared<asio::cancellation_signal>()};
    asio::co_spawn(tache.executeur,
                   boucle_reconnexion(app, std::move(config), std::move(arret), std::move(cellules), reglages,
                                      tache.signal),
                   asio::bind_cancellation_slot(tache.signal->slot(), asio::detached));
    return tache;
}

}  // namespace obs
