#include "features/medias/commandes.hpp"

#include <thread>

#include <boost/asio/async_result.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>

#include "features/medias/import_media.hpp"
#include "lib/commandes/registre.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace medias {

namespace {

// The checks and the whole-file copy (up to 500 MiB) block: they run on a thread of their own and the
// command resumes on its executor with the result. Imports are rare user actions.
template <class Fonction>
auto sur_fil_dedie(Fonction fonction) {
    using R = std::invoke_result_t<Fonction&>;
    return asio::async_initiate<const asio::use_awaitable_t<>, void(R)>(
        [](auto gestionnaire, Fonction f) {
            auto travail = asio::make_work_guard(asio::get_associated_executor(gestionnaire));
            std::thread([g = std::move(gestionnaire), t = std::move(travail), f = std::move(f)]() mutable {
                R resultat = f();
                auto ex = t.get_executor();
                asio::dispatch(ex, [g = std::move(g), r = std::move(resultat)]() mutable {
                    std::move(g)(std::move(r));
                });
            }).detach();
        },
        asio::use_awaitable, std::move(fonction));
}

}  // namespace

asio::awaitable<Resultat<Json>> importer_media(std::shared_ptr<ServeurDiffusion> serveur, std::string chemin_source) {
    // A named function object: a capturing temporary inside a co_await expression is destroyed twice by
    // this compiler.
    auto import = [chemin = std::move(chemin_source), dossier = serveur->dossier_medias()] {
        return importer_fichier(chemin, dossier);
    };
    auto nom = co_await sur_fil_dedie(std::move(import));
    if (!nom) co_return echec(std::move(nom.error()));
    co_return Json(std::move(*nom));
}

void enregistrer_commandes(Registre& registre) { registre.tache("importer_media", &importer_media); }

}  // namespace medias
