// Starting the overlay server: binding the listener (freeing the preferred port from an older instance of
// this program when it holds it) and handing it to the HTTP side. Kept apart from the shared state so
// that the state does not depend on the server built on it.
#include <fcntl.h>

#include <cerrno>
#include <system_error>

#include <boost/asio/ip/tcp.hpp>
#include <fmt/format.h>

#include "lib/journal.hpp"
#include "lib/runtime.hpp"
#include "lib/texte_erreur.hpp"
#include "plateforme/mise_de_cote.hpp"
#include "serveur/serveur_diffusion.hpp"
#include "serveur/serveur_http.hpp"

namespace {

using asio::ip::tcp;

Resultat<tcp::acceptor> lier(const asio::any_io_executor& executeur, std::uint16_t port) {
    tcp::acceptor accepteur(executeur);
    const tcp::endpoint adresse(asio::ip::address_v4::loopback(), port);
    boost::system::error_code ec;
    accepteur.open(adresse.protocol(), ec);
    // Lets a restarted program take its port while old connections linger in TIME_WAIT; a socket that
    // still listens there keeps refusing the bind. SO_REUSEPORT is never set: two instances must not share.
    if (!ec) accepteur.set_option(tcp::acceptor::reuse_address(true), ec);
    // A child process (a restarted program, a launched application, yt-dlp) must not inherit the
    // listening socket: it would hold the port after we are gone.
    if (!ec && ::fcntl(accepteur.native_handle(), F_SETFD, FD_CLOEXEC) != 0) ec.assign(errno, boost::system::system_category());
    if (!ec) accepteur.bind(adresse, ec);
    if (!ec) accepteur.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return echec(texte_erreur(ec));
    return accepteur;
}

}  // namespace

asio::awaitable<Resultat<std::uint16_t>> ServeurDiffusion::demarrer(asio::thread_pool& bloquant,
                                                                    OptionsDemarrage options) {
    if (auto deja = port()) co_return *deja;

    // The streamer's media are theirs alone: the folder (and the data folder above it) is private.
    if (auto dossier = plateforme::creer_dossier_prive(dossier_medias_); !dossier) {
        co_return echec(fmt::format("Impossible de créer le dossier médias : {}", dossier.error()));
    }

    const auto executeur = co_await asio::this_coro::executor;
    const std::uint16_t prefere = options.port_prefere;
    auto accepteur = lier(executeur, prefere);
    if (accepteur) {
        journal::info(cible, "[Serveur] Bindé sur le port préféré {}", prefere);
    } else {
        journal::attention(cible, "[Serveur] Port {} occupé ({}), tentative de libération...", prefere,
                           accepteur.error());
        auto liberation = options.liberation;
        auto chercher = [&liberation, prefere] {
            return liberation.instance_sur_port ? liberation.instance_sur_port(prefere) : std::nullopt;
        };
        const auto instance = co_await executer_bloquant(bloquant, std::move(chercher));
        if (instance) {
            journal::info(cible, "[Serveur] Tuage du processus PID {} sur le port {}", *instance, prefere);
            auto terminer = [&liberation, pid = *instance] {
                if (liberation.terminer) liberation.terminer(pid);
                return 0;
            };
            co_await executer_bloquant(bloquant, std::move(terminer));
            // The system takes a moment to let the port go once its holder has ended.
            const auto horloge = options.horloge ? options.horloge : horloge_systeme();
            auto pause = horloge->minuterie(executeur);
            co_await attendre_jusqua(*pause, horloge->maintenant() + options.pause_apres_liberation);
        }
        accepteur = lier(executeur, prefere);
        if (accepteur) {
            journal::info(cible, "[Serveur] Bindé sur le port préféré {} (après libération)", prefere);
        } else {
            journal::attention(cible, "[Serveur] Port {} toujours occupé ({}), fallback sur port libre", prefere,
                               accepteur.error());
            accepteur = lier(executeur, 0);
            if (!accepteur) {
                co_return echec(fmt::format("Impossible de binder le serveur de diffusion : {}", accepteur.error()));
            }
        }
    }

    boost::system::error_code ec;
    const auto adresse = accepteur->local_endpoint(ec);
    if (ec) {
        accepteur->close(ec);
        co_return echec(fmt::format("Adresse locale illisible : {}", texte_erreur(ec)));
    }
    const std::uint16_t lie = adresse.port();
    {
        std::lock_guard verrou(mutex_port_);
        port_ = lie;
    }
    auto tache = lancer_serveur_http(std::move(*accepteur), shared_from_this(), lie, options);
    {
        std::lock_guard verrou(mutex_tache_);
        tache_ = tache;
        connexions_ = tache->connexions();
    }
    // A stop that came first (the token is never renewed) ends the new server at once.
    if (arret_.load()) tache->arreter();
    journal::info(cible, "[Serveur] Diffusion démarrée sur http://127.0.0.1:{}", lie);
    co_return lie;
}
